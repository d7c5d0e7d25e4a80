// The stage screen's deployment slots and tank list, and the tank-management screen: the two
// tank lists, the preparation panel of the selected tank, its purchase and its permanent
// level. The rules of who goes where and what is paid are in deployment.cpp and
// tank_upgrade.cpp.
#include <string>

#include "core/core_system.h"
#include "core/number_text.h"
#include "engine/audio.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/ui.h"
#include "progression/deployment.h"
#include "progression/scene_paths.h"
#include "progression/stage_screen.h"
#include "progression/tank_upgrade.h"
#include "ui/language.h"
#include "ui/popups.h"
#include "ui/sound.h"

namespace game {

namespace {

constexpr const char* kScreen = "tank screens";
eng::Object* FindOrWarn(eng::Object* from, const std::string& path) { return screens::Find(kScreen, from, path); }
void SetActiveAt(eng::Object* from, const std::string& path, bool on) { screens::SetActive(kScreen, from, path, on); }
void SetTextAt(eng::Object* from, const std::string& path, const std::string& t) { screens::SetText(kScreen, from, path, t); }
void SetSpriteAt(eng::Object* from, const std::string& path, const std::string& s) { screens::SetSprite(kScreen, from, path, s); }

constexpr const char* kDeployList = "메뉴모음 / 게임시작 / 탱크선택";
constexpr const char* kDeployEntry = "메뉴모음 / 게임시작 / 탱크선택 / 탱크슬롯 / 탱크슬라이드 / MBT배치탱크선택";
constexpr const char* kManageEntry = "메뉴모음 / 탱크관리 / 탱크선택 / 탱크슬롯 / 탱크슬라이드 / MBT탱크선택";
constexpr const char* kManagement = "메뉴모음 / 탱크관리";
constexpr const char* kPanel = "메뉴모음 / 탱크관리 / 장착준비창";
constexpr const char* kInfo = "장착내부창 / 탱크정보";
constexpr const char* kModels = "장착내부창 / 장비장착";

constexpr const char* kStateIdle = "Imagekr/UI/Tankmanagement/Tank_own";
constexpr const char* kStateDeployed = "Imagekr/UI/Tankmanagement/Tank_selected";
constexpr const char* kStateBuy = "Imagekr/UI/Tankmanagement/Tank_buy";

// Reward tanks are granted by stages, not sold: the message names the stage.
constexpr const char* kRewardTank5 = "2라운드 클리어시 지급";
constexpr const char* kRewardTank6 = "3라운드 클리어시 지급";
constexpr const char* kMaxLevel = "강화최대치";

// Rewinds first, so a sound triggered again in quick succession starts from its beginning.
void PlayFrom(eng::AudioSource* s) {
    if (!s) return;
    s->setTime(0);
    s->Play();
}

// A slot opens at its enabling grade, unless it closes again at a higher one.
bool SlotOpen(const EqSlotData& s, int grade) {
    // Zero means the grade is not set: enableslot 0 never opens, disableslot 0 never closes. With
    // enableslot 2 and disableslot 4 the slot is open at grades 2 and 3 only.
    return s.enableslot != 0 && grade >= s.enableslot && !(s.disableslot != 0 && grade >= s.disableslot);
}

}  // namespace

// --- deployment ---------------------------------------------------------------------------------

void CoreSystem::OfferUnownedTank(int k) {
    if (k == 5 || k == 6) {
        Say(k == 6 ? kRewardTank6 : kRewardTank5);
        return;
    }
    OpenPopup("탱크구매확인");
}

void CoreSystem::SelectBatchTank(int n) {
    // Remembered here because the list entries only report a tank kind; SetBatchTank takes the
    // slot from this field.
    g_selectbatchnum = n;
    SetActiveAt(Allobj, kDeployList, true);
    SelectTankSlotRef();
}

// Applies the tank picked in the list to the slot chosen by SelectBatchTank. Kind 0, the empty
// slot, skips both the real-tank test and the selection below.
void CoreSystem::SetBatchTank(int k) {
    // Placeholder kinds are neither offered nor fielded.
    if (k != 0 && !IsRealTank(playerdata, k)) {
        eng::logWarn("deployment: no tank kind %d", k);
        return;
    }
    if (k != 0) {
        EqSlotCheck(k);
        playerdata.selecteqnum = 0;
        // Selected before deployment is tried, since a tank that turns out not to be owned leads
        // to the purchase popup, which buys the selected kind.
        playerdata.selecteqplon = k;
    }
    const DeployResult r = DeployTank(playerdata, g_selectbatchnum, k);
    // This return and the refusal below leave the list open and the screen as it was, so the
    // player can pick another tank.
    if (r == DeployResult::NotOwned) {
        OfferUnownedTank(k);
        return;
    }
    if (r == DeployResult::Refused) {
        eng::logWarn("deployment: no slot %d picked for tank %d", g_selectbatchnum, k);
        return;
    }
    if (r == DeployResult::Deployed && sound) PlayFrom(sound->eft.tieq);
    // The pictures come first because BatchTankRef may empty slots that RenewBatch then marks as
    // available.
    stages().BatchTankRef();
    SetActiveAt(Allobj, kDeployList, false);
    stages().RenewBatch();
    SelectTankSlotRef();
}

void CoreSystem::MenuOpen(const std::string& name) {
    SetActiveAt(Allobj, "메뉴모음 / " + name, true);
    SelectTankSlotRef();
}

// Writes each real tank's state into both the deployment list and the management list, so the two
// agree after a purchase or a deployment.
void CoreSystem::SelectTankSlotRef() {
    for (int k = kFirstRealTank; k <= kLastRealTank; ++k) {
        if (!IsRealTank(playerdata, k)) continue;
        const TankListState s = TankListStateOf(playerdata, k);
        const char* sprite = s.kind == TankListState::Idle ? kStateIdle : s.kind == TankListState::Deployed ? kStateDeployed : kStateBuy;
        // A deployed tank shows its slot number, so slot 3 reads "3번".
        const std::string text = s.kind == TankListState::Idle       ? "대기"
                                 : s.kind == TankListState::Deployed ? std::to_string(s.slot) + "번"
                                                                     : "구매";
        for (const char* list : {kDeployEntry, kManageEntry}) {
            // Uses plain find without a warning: a list that has no entry for this kind is simply
            // passed over.
            eng::Object* entry = Allobj ? Allobj->find(list + std::to_string(k)) : nullptr;
            if (!entry) continue;
            SetSpriteAt(entry, "정비", sprite);
            SetTextAt(entry, "탱크상태", language().LanguageNRenew(text));
        }
    }
}

// --- tank management ----------------------------------------------------------------------------

void CoreSystem::EqSlotChange(int k) {
    if (k < 0 || static_cast<size_t>(k) >= playerdata.tank.size()) {
        eng::logWarn("tank management: no tank kind %d", k);
        return;
    }
    // The selection is written before the ownership test because TankBuyAccept later reads
    // selecteqplon to know what to buy.
    playerdata.selecteqnum = 0;
    playerdata.selecteqplon = k;
    if (k != 0 && !IsRealTank(playerdata, k)) return;
    if (playerdata.tank[static_cast<size_t>(k)].tgrade < 1) {
        OfferUnownedTank(k);
        return;
    }
    if (k == 0) return;
    EqImgReflash(k);
    eng::Object* panel = FindOrWarn(Allobj, kPanel);
    // All models go dark first; TankManageSlotRenew then lights the one that belongs to the
    // selected tank, so two never overlap.
    if (eng::Object* models = FindOrWarn(panel, kModels))
        for (size_t i = 0; i < models->childCount(); ++i) models->child(i)->setActive(false);
    TankManageSlotRenew();
    TankManagRenew();
    if (panel) panel->setActive(true);
}

// Buys the tank that was selected when the offer opened. Saving, closing the popup and refreshing
// follow whatever BuyTank did.
void CoreSystem::TankBuyAccept() {
    BuyTank(playerdata, playerdata.selecteqplon);
    DataSave();
    if (popups().payconfobj) popups().payconfobj->setActive(false);
    SelectTankSlotRef();
    InfoWindowRe();
}

int CoreSystem::GetTupPrice() const {
    const int k = playerdata.selecteqplon;
    // The selection is used as an index, so one outside the tank table gives a price of 0.
    if (k < 0 || static_cast<size_t>(k) >= playerdata.tank.size()) return 0;
    return TankLevelPrice(playerdata.tank[static_cast<size_t>(k)].level);
}

// Asks for confirmation below the top level and says so at the top. The level itself rises only in
// SelectPlonUpgrade.
void CoreSystem::OfferTankUpgrade() {
    const int k = playerdata.selecteqplon;
    if (!IsRealTank(playerdata, k) || playerdata.tank[static_cast<size_t>(k)].tgrade < 1) return;
    if (playerdata.tank[static_cast<size_t>(k)].level < kMaxTankLevel) OpenPopup("탱크강화확인");
    else Say(kMaxLevel);
}

void CoreSystem::SelectPlonUpgrade() {
    const int k = playerdata.selecteqplon;
    if (popups().payconfobj) popups().payconfobj->setActive(false);
    // Only a real raise plays the sound; closing the popup, the redraw and the save happen in any
    // case.
    if (RaiseTankLevel(playerdata, k) == TankUpgrade::Raised && sound) PlayFrom(sound->eft.tilevelup);
    if (IsRealTank(playerdata, k)) EqSlotCheck(k);
    TankManagRenew();
    InfoWindowRe();
    TankManageSlotRenew();
    DataSave();
}

void CoreSystem::SelectItemUpgrade() {
    InvenTory* item = Entry(playerdata.selectinv);
    // No selected entry, or no raise, ends here without sound, refresh or save.
    if (!item || !RaiseItemLevel(playerdata, *item)) return;
    if (sound) PlayFrom(sound->eft.tilevelup);
    InfoWindowRe();
    DataSave();
}

void CoreSystem::TankManagRenew() {
    const int k = playerdata.selecteqplon;
    if (!IsRealTank(playerdata, k)) return;
    // Called before the record is read, so anything it updates in the tanks is what the panel
    // shows.
    playerdata.CheckAllTankAssiset();
    const PlonData& t = playerdata.tank[static_cast<size_t>(k)];
    eng::Object* info = FindOrWarn(FindOrWarn(Allobj, kPanel), kInfo);
    if (!info) return;
    SetTextAt(info, "탱크이름창 / 탱크이름", t.tankname);
    if (!t.tankinfo[0].empty()) {
        // Each line is translated on its own and then joined, so the language keys are the single
        // lines and not the whole text. Empty lines leave no gap.
        std::string text = language().LanguageNRenew(t.tankinfo[0]);
        for (size_t i = 1; i < t.tankinfo.size(); ++i)
            if (!t.tankinfo[i].empty()) text += "\n" + language().LanguageNRenew(t.tankinfo[i]);
        SetTextAt(info, "탱크이름창 / 탱크설명", text);
    }
    const std::string stats = "탱크정보입력 / ";
    // Levels are stored from 0 and shown from 1, so a new tank reads 1.
    SetTextAt(info, stats + "레벨 / 레벨", std::to_string(t.level + 1));
    SetTextAt(info, stats + "공격력 / 공격력", ShortDecimal(t.lastdamage));
    SetTextAt(info, stats + "공격속도 / 공격속도", ShortDecimal(t.attackspeed));
    SetTextAt(info, stats + "체력 / 체력", std::to_string(t.plonlasthp));
    SetTextAt(info, stats + "사거리 / 사거리", ShortDecimal(t.frange));
    SetTextAt(info, stats + "이동속도 / 이동속도", std::to_string(t.fplonspeed));
}

// Shows the selected tank's model and brings its slots in line with its grade. The open state is
// stored in the tank's own record as `sloton`, not just drawn.
void CoreSystem::TankManageSlotRenew() {
    const int k = playerdata.selecteqplon;
    if (!IsRealTank(playerdata, k)) return;
    PlonData& t = playerdata.tank[static_cast<size_t>(k)];
    eng::Object* panel = FindOrWarn(Allobj, kPanel);
    eng::Object* model = FindOrWarn(FindOrWarn(panel, kModels), t.modelname);
    if (!model) return;
    model->setActive(true);
    // Has to finish before the loop below, which reads `sloton` through `on`.
    for (auto& s : t.eqdata) s.sloton = SlotOpen(s, t.tgrade);
    auto on = [&](int slot) { return t.eqdata[static_cast<size_t>(slot)].sloton; };
    // The three groups share the numbering 1 to 6 but start at different places in eqdata: n = 3
    // reads the entry two past the first slot of each group.
    for (int n = 1; n <= 6; ++n) {
        const std::string num = std::to_string(n);
        SetActiveAt(model, "포탑 / 주무기 / " + num, on(kMainWeaponSlot0 + n - 1));
        // The main gun is never refitted.
        SetActiveAt(model, "포탑 / 주무기 / meq" + num, n != 1 && on(kMainWeaponSlot0 + n - 1));
        SetActiveAt(model, "포탑 / 특수무기 / " + num, on(kSpecialWeaponSlot0 + n - 1));
        SetActiveAt(model, "포탑 / 특수무기 / seq" + num, on(kSpecialWeaponSlot0 + n - 1));
        SetActiveAt(model, "포탑 / 보조장비 / ieq" + num, on(kSupportSlot0 + n - 1));
    }
    // The buttons the player reaches sit on the panel's anchors, whatever the model.
    for (const char* anchor : {"seq1", "ieq1", "ieq2", "ieq3"}) {
        // The panel may not have been found, and either end of the pair may be absent; a button is
        // moved only when both exist.
        eng::Object* target = panel ? panel->findChild(anchor) : nullptr;
        // The first letter picks the folder: "seq1" lies under the special weapons, the "ieq"
        // names under the support gear.
        const std::string folder = anchor[0] == 's' ? "포탑 / 특수무기 / " : "포탑 / 보조장비 / ";
        eng::Object* button = model->find(folder + anchor);
        // Copies the position and not the local position, because the button and its anchor have
        // different parents.
        if (target && button) button->setPosition(target->position());
    }
}

}  // namespace game
