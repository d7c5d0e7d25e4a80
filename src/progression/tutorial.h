#pragma once
// The tutorial: its hint buttons and the steps the battle and the menus move it through. A part
// of the controller, handed out by CoreSystem::tutorial(); its operations work on the
// controller's records through the controller it belongs to.
#include "engine/routine.h"

namespace game {

class CoreSystem;

class Tutorial {
public:
    // The hint buttons under "최상위 / 튜토리얼": a "-1" button swaps to the second half of
    // its hint, the others close their hint and move the chain on.
    enum class TutorialButton { BT1_1, BT1, BT2_1, BT2, BT3, BT4_1, BT4, BT5_1, BT5, BT6, BT9_1, BT9, BT10, BT11, BT12 };
    void TutorialPress(TutorialButton button);
    // The in-battle upgrade's step-7 hook, paid or not, for a slot holding a tank: the two
    // level-up marks of battle tank 1 go off and the hint "T6" comes up (step 8).
    void TutorialUpgraded();
    // Back in the menus from a battle: after the tutorial's battle, at whatever step it was
    // left, the purchase part follows (hint "T9"), so the tutorial can still end and save.
    void TutorialBackFromBattle();
    // 3 s of real time after the goal contact: the summon mark of slot 2 and the upgrade bar
    // light up. Started on the tank that reached the goal, so hiding it drops the marks.
    static eng::Routine Tutorial7();
    // 1 s of real time, then the camera moves up the map and "T6.5" shows. Nothing starts it.
    static eng::Routine Tutorial6();

private:
    friend class CoreSystem;
    CoreSystem* cs = nullptr;  // the controller this part belongs to: set by CoreSystem::tutorial()
};

}  // namespace game
