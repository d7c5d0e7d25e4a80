// The tutorial: a chain of hint panels under "최상위 / 튜토리얼", each closed by its own
// buttons, and a few battle events that move it on. The step lives in playerdata.tutorial:
//
//   0 T1 -> BT1 -> 1 T2 -> BT2-1/BT2 -> 2 T3 -> BT3 -> 3 T4 -> BT4 (battle starts) -> 4 T5
//   -> BT5 -> 5 drive onto the goal -> 6 summon -> 7 upgrade -> 8 T6, the battle, T9
//   -> BT9 -> 9 T10 -> BT10 -> 10 T11 -> BT11 -> 11 T12 -> BT12 -> 9999 finished (first save)
//
// Nothing checks that the player follows the hints: every other button works as usual and the
// step changes only at these transitions.
#include <algorithm>
#include <string>

#include "battle/battle_director.h"
#include "core/core_system.h"
#include "engine/audio.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/routine.h"
#include "ui/popups.h"
#include "ui/sound.h"

namespace game {

namespace {

constexpr const char* kHints = "최상위 / 튜토리얼";
constexpr const char* kGoal = "맵모음 / 맵1 / 목표지점";
constexpr const char* kUpgradeBar = "게임컨트롤러 / 조작버튼 / 아래메뉴 / 업그레이드";
constexpr const char* kSummonMark =
    "게임컨트롤러 / 조작버튼 / 아래메뉴 / 업그레이드 / 업그레이드탱크2 / 탱크정보가림 / 탱크소환 / 클릭";
constexpr const char* kLevelUpMarks[] = {"상태바 / 레벨업확인 / 클릭", "상태바 / 클릭"};
constexpr const char* kTankManagement = "탱크관리";
constexpr double kMarkDelay = 3;    // real seconds from the goal to the summon mark
constexpr double kCameraDelay = 1;  // real seconds before the camera moves up (Tutorial6)
constexpr float kCameraRise = 2100;
constexpr int kTutorialTank = 2;    // the tank the hints deploy, into slot 2
constexpr int kShopTank = 4;        // the tank the hints offer for sale
constexpr int kDone = 9999;
constexpr int kFirstBattleStep = 4;  // the steps of the tutorial's battle, 4 to 8
constexpr int kLastBattleStep = 8;


eng::Object* FindOrWarn(eng::Object* from, const std::string& path) {
    if (!from) return nullptr;
    eng::Object* o = from->find(path);
    if (!o) eng::logWarn("tutorial: no \"%s\" under \"%s\"", path.c_str(), from->name().c_str());
    return o;
}

void SetActiveAt(eng::Object* from, const std::string& path, bool on) {
    if (eng::Object* o = FindOrWarn(from, path)) o->setActive(on);
}

}  // namespace

void CoreSystem::TutorialPress(TutorialButton button) {
    eng::Object* hints = FindOrWarn(Allobj, kHints);
    auto hint = [&](const char* panel, bool on) { SetActiveAt(hints, panel, on); };
    // A two-part hint: its first half on, its second off.
    auto open = [&](const char* panel, const char* first, const char* second) {
        hint(panel, true);
        SetActiveAt(hints, std::string(panel) + " / " + first, true);
        SetActiveAt(hints, std::string(panel) + " / " + second, false);
    };
    auto swap = [&](const char* panel, const char* first, const char* second) {
        SetActiveAt(hints, std::string(panel) + " / " + first, false);
        SetActiveAt(hints, std::string(panel) + " / " + second, true);
    };
    using B = TutorialButton;
    switch (button) {
    case B::BT1_1:
        swap("T1", "BT1-1", "BT1");
        break;
    case B::BT1:
        GameStartMenu(0);
        hint("T1", false);
        open("T2", "BT2-1", "BT2");
        playerdata.tutorial = 1;
        break;
    case B::BT2_1:
        swap("T2", "BT2-1", "BT2");
        playerdata.tutorial = 2;
        break;
    case B::BT2:
        SelectBatchTank(kTutorialTank);
        hint("T2", false);
        hint("T3", true);
        playerdata.tutorial = 2;
        break;
    case B::BT3:
        SetBatchTank(kTutorialTank);
        hint("T3", false);
        open("T4", "BT4-1", "BT4");
        playerdata.tutorial = 3;
        break;
    case B::BT4_1:
        swap("T4", "BT4-1", "BT4");
        break;
    case B::BT4: {
        battle().SetMonsterSkip(kFrozen);
        SetActiveAt(ingame, kGoal, true);
        SetActiveAt(Allobj, kUpgradeBar, false);
        hint("T4", false);
        open("T5", "BT5-1", "BT5");
        const int before = playerdata.tutorial;
        playerdata.tutorial = 4;
        tutorialopening = true;
        const bool started = CheckStartSelectTank() && battle().GameStart();
        tutorialopening = false;
        if (!started) {
            // No battle: the hint stays where it was, to be pressed again.
            playerdata.tutorial = before;
            SetActiveAt(ingame, kGoal, false);
            SetActiveAt(Allobj, kUpgradeBar, true);
            hint("T5", false);
            open("T4", "BT4", "BT4-1");
        }
        break;
    }
    case B::BT5_1:
        swap("T5", "BT5-1", "BT5");
        break;
    case B::BT5:
        hint("T5", false);
        playerdata.tutorial = 5;
        break;
    case B::BT6:
        hint("T6", false);
        battle().StartMB();
        break;
    case B::BT9_1:
        swap("T9", "BT9-1", "BT9");
        break;
    case B::BT9:
        MenuOpen(kTankManagement);
        if (eng::Object* menus = FindOrWarn(Allobj, "메뉴모음")) {
            SetActiveAt(menus, "탱크관리 / 장착준비창", false);
            SetActiveAt(menus, "탱크관리 / 장착창", false);
        }
        playerdata.tutorial = 9;
        hint("T9", false);
        hint("T10", true);
        break;
    case B::BT10:
        EqSlotChange(kShopTank);
        playerdata.tutorial = 10;
        hint("T10", false);
        hint("T11", true);
        break;
    case B::BT11:
        // Its save request is refused: the tutorial is still running.
        TankBuyAccept();
        playerdata.tutorial = 11;
        hint("T11", false);
        hint("T12", true);
        break;
    case B::BT12:
        playerdata.tutorial = kDone;
        hint("T12", false);
        DataSave();
        break;
    }
}

void CoreSystem::TutorialBackFromBattle() {
    const int step = playerdata.tutorial;
    if (step < kFirstBattleStep || step > kLastBattleStep) return;
    // Left before the goal or the marks: the bar and the goal come back as a battle shows them,
    // and the marks and hints of the battle go.
    SetActiveAt(Allobj, kUpgradeBar, true);
    SetActiveAt(ingame, kGoal, false);
    SetActiveAt(Allobj, kSummonMark, false);
    if (eng::Object* tank = playingtank[0])
        for (const char* mark : kLevelUpMarks) SetActiveAt(tank, mark, false);
    eng::Object* hints = FindOrWarn(Allobj, kHints);
    for (const char* panel : {"T5", "T6", "T6.5"}) SetActiveAt(hints, panel, false);
    playerdata.tutorial = kLastBattleStep;
    SetActiveAt(hints, "T9", true);
    SetActiveAt(hints, "T9 / BT9-1", true);
    SetActiveAt(hints, "T9 / BT9", false);
}

void CoreSystem::TutorialUpgraded() {
    if (playerdata.tutorial != 7) return;
    if (eng::Object* tank = playingtank[0])
        for (const char* mark : kLevelUpMarks) SetActiveAt(tank, mark, false);
    playerdata.tutorial = 8;
    SetActiveAt(Allobj, std::string(kHints) + " / T6", true);
}

eng::Routine CoreSystem::Tutorial7() {
    co_await eng::WaitRealtime{kMarkDelay};
    CoreSystem* cs = SharedSystem();
    if (!cs) co_return;
    SetActiveAt(cs->Allobj, kSummonMark, true);
    SetActiveAt(cs->Allobj, kUpgradeBar, true);
}

eng::Routine CoreSystem::Tutorial6() {
    co_await eng::WaitRealtime{kCameraDelay};
    CoreSystem* cs = SharedSystem();
    if (!cs) co_return;
    if (cs->camera_s) {
        eng::Vec3 p = cs->camera_s->localPosition();
        p.y += kCameraRise;
        cs->camera_s->setLocalPosition(p);
        cs->battle().CameraCheck();
    }
    SetActiveAt(cs->Allobj, std::string(kHints) + " / T6.5", true);
}

}  // namespace game
