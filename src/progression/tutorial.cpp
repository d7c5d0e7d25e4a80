// The tutorial: a chain of hint panels under "최상위 / 튜토리얼", each closed by its own
// buttons, and a few battle events that move it on. The step lives in playerdata.tutorial:
//
//   0 T1 -> BT1 -> 1 T2 -> BT2-1/BT2 -> 2 T3 -> BT3 -> 3 T4 -> BT4 (battle starts) -> 4 T5
//   -> BT5 -> 5 drive onto the goal -> 6 summon -> 7 upgrade -> 8 T6, the battle, T9
//   -> BT9 -> 9 T10 -> BT10 -> 10 T11 -> BT11 -> 11 T12 -> BT12 -> 9999 finished (first save)
//
// Nothing checks that the player follows the hints: every other button works as usual and the
// step changes only at these transitions. Also here: the deployment and tank-management
// operations the hints press on the player's behalf.
#include <algorithm>
#include <string>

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

// Reward tanks are granted by stages, not sold: the message names the stage.
constexpr const char* kRewardTank5 = "2라운드 클리어시 지급";
constexpr const char* kRewardTank6 = "3라운드 클리어시 지급";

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
    case B::BT4:
        SetMonsterSkip(kFrozen);
        SetActiveAt(ingame, kGoal, true);
        SetActiveAt(Allobj, kUpgradeBar, false);
        hint("T4", false);
        open("T5", "BT5-1", "BT5");
        playerdata.tutorial = 4;
        if (CheckStartSelectTank()) GameStart();
        break;
    case B::BT5_1:
        swap("T5", "BT5-1", "BT5");
        break;
    case B::BT5:
        hint("T5", false);
        playerdata.tutorial = 5;
        break;
    case B::BT6:
        hint("T6", false);
        StartMB();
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
        cs->CameraCheck();
    }
    SetActiveAt(cs->Allobj, std::string(kHints) + " / T6.5", true);
}

// --- deployment and tank management -------------------------------------------------------------

void CoreSystem::OfferUnownedTank(int k) {
    // Tanks 5 and 6 are stage rewards and cannot be bought: say where they come from.
    if (k == 5 || k == 6) {
        Popups::PrintMent(LanguageNRenew(k == 6 ? kRewardTank6 : kRewardTank5), mentobj, *this);
        return;
    }
    PopupSources src;
    src.playerdata = &playerdata;
    src.inventory = &inventory;
    src.items = this;
    popups().PopupWindows("탱크구매확인", src);
}

void CoreSystem::SelectBatchTank(int n) {
    g_selectbatchnum = n;
    SetActiveAt(Allobj, "메뉴모음 / 게임시작 / 탱크선택", true);
    SelectTankSlotRef();
}

void CoreSystem::SetBatchTank(int k) {
    if (k < 0 || static_cast<size_t>(k) >= playerdata.tank.size()) {
        eng::logWarn("deployment: no tank kind %d", k);
        return;
    }
    EqSlotCheck(k);
    playerdata.selecteqnum = 0;
    playerdata.selecteqplon = k;
    const PlonData& tank = playerdata.tank[static_cast<size_t>(k)];
    if (tank.tgrade < 1) {
        OfferUnownedTank(k);
        return;
    }
    auto& slots = playerdata.batchtank;
    const bool fielded = k != 0 && std::find(slots.begin(), slots.end(), k) != slots.end();
    slots[0] = 1;
    if (!fielded) {
        if (g_selectbatchnum >= 1 && g_selectbatchnum <= static_cast<int>(slots.size()))
            slots[static_cast<size_t>(g_selectbatchnum - 1)] = k;
        else
            eng::logWarn("deployment: no slot %d picked for tank %d", g_selectbatchnum, k);
        if (sound)
            if (eng::AudioSource* fit = sound->eft.tieq) {
                fit->setTime(0);
                fit->Play();
            }
    }
    BatchTankRef();
    SetActiveAt(Allobj, "메뉴모음 / 게임시작 / 탱크선택", false);
    RenewBatch();
}

void CoreSystem::MenuOpen(const std::string& name) {
    SetActiveAt(Allobj, "메뉴모음 / " + name, true);
    SelectTankSlotRef();
}

void CoreSystem::EqSlotChange(int k) {
    if (k < 0 || static_cast<size_t>(k) >= playerdata.tank.size()) {
        eng::logWarn("tank management: no tank kind %d", k);
        return;
    }
    playerdata.selecteqnum = 0;
    playerdata.selecteqplon = k;
    if (playerdata.tank[static_cast<size_t>(k)].tgrade < 1) {
        OfferUnownedTank(k);
        return;
    }
    if (k == 0) return;
    EqImgReflash(k);
    eng::Object* screen = FindOrWarn(Allobj, std::string("메뉴모음 / ") + kTankManagement);
    eng::Object* panel = FindOrWarn(screen, "장착준비창");
    if (eng::Object* fitting = panel ? panel->findDescendant("장비장착") : nullptr)
        for (size_t i = 0; i < fitting->childCount(); ++i) fitting->child(i)->setActive(false);
    TankManageSlotRenew();
    TankManagRenew();
    if (panel) panel->setActive(true);
}

void CoreSystem::TankBuyAccept() {
    const int k = playerdata.selecteqplon;
    if (k >= 0 && static_cast<size_t>(k) < playerdata.tank.size()) {
        PlonData& tank = playerdata.tank[static_cast<size_t>(k)];
        // A tank already owned is not sold again: the hint's purchase would otherwise take the
        // price a second time and drop an upgraded tank back to grade 1.
        if (tank.tgrade < 1 && playerdata.Getcash() >= tank.price) {
            playerdata.Addcash(-tank.price);
            tank.tgrade = 1;
        }
    }
    DataSave();
    if (popups().payconfobj) popups().payconfobj->setActive(false);
    SelectTankSlotRef();
}

}  // namespace game
