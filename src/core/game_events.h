#pragma once
// The calls that go up the folders: a unit or the battle tells the game that something happened
// and the part that answers lives above it (the battle for the units, the menus and the
// tutorial for both). The application knows every part and carries each call to its part; the
// caller passes the controller, so the carrier keeps no state and a copied controller works.
#include <string>

#include "engine/math.h"
#include "engine/routine.h"

namespace eng {
class Object;
}

namespace game {

class CoreSystem;

struct GameEvents {
    virtual ~GameEvents() = default;
    // --- the battle, for the units --------------------------------------------------------------
    virtual void SetMovePoint(CoreSystem& cs, int slot, eng::Vec2 to) const = 0;
    virtual void RefTankUpText(CoreSystem& cs) const = 0;
    virtual void CheckGameClear(CoreSystem& cs) const = 0;
    virtual void PlayerEffectPlay(CoreSystem& cs, const std::string& effect, eng::Object* at) const = 0;
    virtual void ChangeIngameTankIcon(CoreSystem& cs) const = 0;
    virtual void GameOver(CoreSystem& cs) const = 0;
    // --- the menus and the tutorial, for the units and the battle --------------------------------
    virtual eng::Routine Tutorial7() const = 0;
    virtual void EqImgReflash(CoreSystem& cs, int kind) const = 0;
    virtual void MapClearCheck(CoreSystem& cs) const = 0;
    virtual void TutorialUpgraded(CoreSystem& cs) const = 0;
    virtual void TutorialBackFromBattle(CoreSystem& cs) const = 0;
};

}  // namespace game
