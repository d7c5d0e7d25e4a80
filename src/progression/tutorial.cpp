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
#include "progression/stage_screen.h"
#include "progression/tutorial.h"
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

void Tutorial::TutorialPress(TutorialButton button) {
    eng::Object* hints = FindOrWarn(cs->Allobj, kHints);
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
        cs->stages().GameStartMenu(0);
        hint("T1", false);
        open("T2", "BT2-1", "BT2");
        cs->playerdata.tutorial = 1;
        break;
    case B::BT2_1:
        swap("T2", "BT2-1", "BT2");
        cs->playerdata.tutorial = 2;
        break;
    case B::BT2:
        cs->SelectBatchTank(kTutorialTank);
        hint("T2", false);
        hint("T3", true);
        cs->playerdata.tutorial = 2;
        break;
    case B::BT3:
        cs->SetBatchTank(kTutorialTank);
        hint("T3", false);
        open("T4", "BT4-1", "BT4");
        cs->playerdata.tutorial = 3;
        break;
    case B::BT4_1:
        swap("T4", "BT4-1", "BT4");
        break;
    case B::BT4: {
        cs->battle().SetMonsterSkip(kFrozen);
        SetActiveAt(cs->ingame, kGoal, true);
        SetActiveAt(cs->Allobj, kUpgradeBar, false);
        hint("T4", false);
        open("T5", "BT5-1", "BT5");
        const int before = cs->playerdata.tutorial;
        cs->playerdata.tutorial = 4;
        cs->tutorialopening = true;
        const bool started = cs->stages().CheckStartSelectTank() && cs->battle().GameStart();
        cs->tutorialopening = false;
        if (!started) {
            // No battle: the hint stays where it was, to be pressed again.
            cs->playerdata.tutorial = before;
            SetActiveAt(cs->ingame, kGoal, false);
            SetActiveAt(cs->Allobj, kUpgradeBar, true);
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
        cs->playerdata.tutorial = 5;
        break;
    case B::BT6:
        hint("T6", false);
        cs->battle().StartMB();
        break;
    case B::BT9_1:
        swap("T9", "BT9-1", "BT9");
        break;
    case B::BT9:
        cs->MenuOpen(kTankManagement);
        if (eng::Object* menus = FindOrWarn(cs->Allobj, "메뉴모음")) {
            SetActiveAt(menus, "탱크관리 / 장착준비창", false);
            SetActiveAt(menus, "탱크관리 / 장착창", false);
        }
        cs->playerdata.tutorial = 9;
        hint("T9", false);
        hint("T10", true);
        break;
    case B::BT10:
        cs->EqSlotChange(kShopTank);
        cs->playerdata.tutorial = 10;
        hint("T10", false);
        hint("T11", true);
        break;
    case B::BT11:
        // Its save request is refused: the tutorial is still running.
        cs->TankBuyAccept();
        cs->playerdata.tutorial = 11;
        hint("T11", false);
        hint("T12", true);
        break;
    case B::BT12:
        cs->playerdata.tutorial = kDone;
        hint("T12", false);
        cs->DataSave();
        break;
    }
}

void Tutorial::TutorialBackFromBattle() {
    const int step = cs->playerdata.tutorial;
    if (step < kFirstBattleStep || step > kLastBattleStep) return;
    // Left before the goal or the marks: the bar and the goal come back as a battle shows them,
    // and the marks and hints of the battle go.
    SetActiveAt(cs->Allobj, kUpgradeBar, true);
    SetActiveAt(cs->ingame, kGoal, false);
    SetActiveAt(cs->Allobj, kSummonMark, false);
    if (eng::Object* tank = cs->playingtank[0])
        for (const char* mark : kLevelUpMarks) SetActiveAt(tank, mark, false);
    eng::Object* hints = FindOrWarn(cs->Allobj, kHints);
    for (const char* panel : {"T5", "T6", "T6.5"}) SetActiveAt(hints, panel, false);
    cs->playerdata.tutorial = kLastBattleStep;
    SetActiveAt(hints, "T9", true);
    SetActiveAt(hints, "T9 / BT9-1", true);
    SetActiveAt(hints, "T9 / BT9", false);
}

void Tutorial::TutorialUpgraded() {
    if (cs->playerdata.tutorial != 7) return;
    if (eng::Object* tank = cs->playingtank[0])
        for (const char* mark : kLevelUpMarks) SetActiveAt(tank, mark, false);
    cs->playerdata.tutorial = 8;
    SetActiveAt(cs->Allobj, std::string(kHints) + " / T6", true);
}

eng::Routine Tutorial::Tutorial7() {
    co_await eng::WaitRealtime{kMarkDelay};
    CoreSystem* cs = CoreSystem::SharedSystem();
    if (!cs) co_return;
    SetActiveAt(cs->Allobj, kSummonMark, true);
    SetActiveAt(cs->Allobj, kUpgradeBar, true);
}

eng::Routine Tutorial::Tutorial6() {
    co_await eng::WaitRealtime{kCameraDelay};
    CoreSystem* cs = CoreSystem::SharedSystem();
    if (!cs) co_return;
    if (cs->camera_s) {
        eng::Vec3 p = cs->camera_s->localPosition();
        p.y += kCameraRise;
        cs->camera_s->setLocalPosition(p);
        cs->battle().CameraCheck();
    }
    SetActiveAt(cs->Allobj, std::string(kHints) + " / T6.5", true);
}

// Every way to the part passes here, so it always works on the controller it belongs to.
Tutorial& CoreSystem::tutorial() const {
    tutorial_->cs = const_cast<CoreSystem*>(this);
    return *tutorial_;
}

}  // namespace game
