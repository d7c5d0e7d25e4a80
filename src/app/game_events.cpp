// The upward calls carried to the parts that answer them.
#include "core/game_events.h"

#include "core/core_system.h"

namespace game {
namespace {

struct AppEvents final : GameEvents {
    void SetMovePoint(CoreSystem& cs, int slot, eng::Vec2 to) const override { cs.SetMovePoint(slot, to); }
    void RefTankUpText(CoreSystem& cs) const override { cs.RefTankUpText(); }
    void CheckGameClear(CoreSystem& cs) const override { cs.CheckGameClear(); }
    void PlayerEffectPlay(CoreSystem& cs, const std::string& effect, eng::Object* at) const override {
        cs.PlayerEffectPlay(effect, at);
    }
    void ChangeIngameTankIcon(CoreSystem& cs) const override { cs.ChangeIngameTankIcon(); }
    void GameOver(CoreSystem& cs) const override { cs.GameOver(); }
    eng::Routine Tutorial7() const override { return CoreSystem::Tutorial7(); }
    void EqImgReflash(CoreSystem& cs, int kind) const override { cs.EqImgReflash(kind); }
    void MapClearCheck(CoreSystem& cs) const override { cs.MapClearCheck(); }
    void TutorialUpgraded(CoreSystem& cs) const override { cs.TutorialUpgraded(); }
    void TutorialBackFromBattle(CoreSystem& cs) const override { cs.TutorialBackFromBattle(); }
};

}  // namespace

const GameEvents& AppGameEvents() {
    static const AppEvents events;
    return events;
}

}  // namespace game
