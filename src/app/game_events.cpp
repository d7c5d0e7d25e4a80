// The upward calls carried to the parts that answer them.
#include "core/game_events.h"

#include "battle/battle_director.h"
#include "core/core_system.h"
#include "progression/stage_screen.h"
#include "progression/tutorial.h"

namespace game {
namespace {

// Holds no state: the caller's CoreSystem picks the target on each call and is not passed on.
// SetMovePoint(cs, 2, p), for example, becomes cs.battle().SetMovePoint(2, p).
struct AppEvents final : GameEvents {
    void SetMovePoint(CoreSystem& cs, int slot, eng::Vec2 to) const override { cs.battle().SetMovePoint(slot, to); }
    void RefTankUpText(CoreSystem& cs) const override { cs.battle().RefTankUpText(); }
    void CheckGameClear(CoreSystem& cs) const override { cs.battle().CheckGameClear(); }
    void PlayerEffectPlay(CoreSystem& cs, const std::string& effect, eng::Object* at) const override {
        cs.battle().PlayerEffectPlay(effect, at);
    }
    void ChangeIngameTankIcon(CoreSystem& cs) const override { cs.battle().ChangeIngameTankIcon(); }
    void GameOver(CoreSystem& cs) const override { cs.battle().GameOver(); }
    // Needs no CoreSystem because Tutorial7 is static; the routine goes back to the caller, and
    // nothing here runs it further.
    eng::Routine Tutorial7() const override { return Tutorial::Tutorial7(); }
    void EqImgReflash(CoreSystem& cs, int kind) const override { cs.EqImgReflash(kind); }
    void MapClearCheck(CoreSystem& cs) const override { cs.stages().MapClearCheck(); }
    void TutorialUpgraded(CoreSystem& cs) const override { cs.tutorial().TutorialUpgraded(); }
    void TutorialBackFromBattle(CoreSystem& cs) const override { cs.tutorial().TutorialBackFromBattle(); }
};

}  // namespace

// The object is built on the first call and lasts until program exit, so callers may keep the
// reference.
const GameEvents& AppGameEvents() {
    static const AppEvents events;
    return events;
}

}  // namespace game
