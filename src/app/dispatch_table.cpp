// The name table: every button of every screen reaches the game through one of these rows.
// Rows are listed in the order of the screens: battle screen, loading screen, main menu,
// stage screen, store, tank management, equipment and inventory, achievements, popups,
// settings and languages, close buttons, tutorial, rows without effect. A screen's rows join
// here, in that place, when its operations exist.
#include <algorithm>
#include <array>
#include <charconv>
#include <string>

#include "app/menu_manager.h"
#include "battle/battle_director.h"
#include "core/core_system.h"
#include "engine/audio.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/time.h"
#include "persistence/online_road.h"
#include "platform/device.h"
#include "platform/online_rules.h"
#include "platform/services.h"
#include "progression/achievement.h"
#include "progression/item_screens.h"
#include "progression/stage_screen.h"
#include "progression/store.h"
#include "progression/tutorial.h"
#include "ui/info_panels.h"
#include "ui/language.h"
#include "ui/popups.h"
#include "ui/settings.h"
#include "units/monster.h"

namespace game {
namespace {

// --- battle screen ------------------------------------------------------------------------------

constexpr float kTankTapHold = 0.3f;  // seconds

// CountdownRuns is this row's condition and RunRow asks it first, so the frozen battle is not
// tested again here.
void SkipCountdown(MenuManager&, CoreSystem& cs, int) { cs.battle().GetMonsterSkip(); }
// While the battle stands frozen (the goal panel not yet confirmed) there is nothing to skip:
// skipping then would let the monsters walk while the tanks still hold their fire.
bool CountdownRuns(const CoreSystem& cs) { return cs.skiptime < kFrozenBreak; }
// Both skill rows use the Pressed test instead of Tapped. They carry no number range, so the
// unnamed int is 0 and the skill is fixed in the handler.
void SelectSkill1(MenuManager&, CoreSystem& cs, int) { cs.battle().SelectPlayerSkill(pskill::artillery); }
void SelectSkill2(MenuManager&, CoreSystem& cs, int) { cs.battle().SelectPlayerSkill(pskill::emp); }
// n is read from the end of the button's name: "탱크소환3" arrives as 3. It goes on unshifted as 1..5,
// whereas the playingtank array keeps tank n at index n - 1.
void SummonTank(MenuManager&, CoreSystem& cs, int n) { cs.battle().TankSummon(n); }
// The "업그레이드탱크" buttons come here without a look at the hold time. TapTank opens the same panel
// but sets a limit on it.
void ShowTankPanel(MenuManager&, CoreSystem& cs, int n) { cs.battle().IngameTankShow(n); }
// A short tap on the tank opens its panel; a longer hold is the start of a move order.
void TapTank(MenuManager& menu, CoreSystem& cs, int n) {
    // The limit itself counts as a hold: 0.29 opens the panel, 0.3 does not.
    if (menu.touchtime < kTankTapHold) cs.battle().IngameTankShow(n);
}
// The number tells the tanks apart because MakeBattleTanks renames the upgrade and repair buttons
// of each copy, for example to "레벨업확인4" and "탱크수리4". A copy that kept the template's name would
// act for tank 1.
void UpgradeTank(MenuManager&, CoreSystem& cs, int n) { cs.battle().IngameTankUpgrade(n); }
void RepairTank(MenuManager&, CoreSystem& cs, int n) { cs.battle().IngameTankRepair(n); }

// The pause panel and the battle's result panels, all under "게임컨트롤러".
void SetUnderController(CoreSystem& cs, const char* name, bool on) {
    // A missing root and a missing panel both end as null here and take the same warning.
    eng::Object* o = cs.Allobj ? cs.Allobj->find(std::string("게임컨트롤러 / ") + name) : nullptr;
    // A missing panel is logged and the caller goes on, so giving up or retrying still resets the
    // battle when its panel is not found.
    if (o) o->setActive(on);
    else eng::logWarn("no \"게임컨트롤러 / %s\" under the scene root", name);
}
void OpenPause(MenuManager&, CoreSystem& cs, int) {
    SetUnderController(cs, "플레이설정창", true);
    // Scale 0 holds everything that runs on scaled time. ResumeBattle is the counterpart that puts
    // it back to 1.
    eng::Time::setTimeScale(0);
    // The beam's sounds would loop on through the pause.
    for (eng::Object* t : cs.playingtank) {
        // MakeBattleTanks fills the array with null first, and an entry stays null when its tank
        // was not found.
        if (!t) continue;
        // Two objects below the first muzzle can carry a beam sound. A tank without one of them,
        // or without an audio source on it, is passed over with no log line.
        for (const char* path : {"지속T / 포탑 / 포구1 / 지속T", "지속T / 포탑 / 포구1 / 지속T유지"})
            if (eng::Object* o = t->find(path))
                if (auto* a = o->get<eng::AudioSource>()) a->mute = true;
    }
}
void ResumeBattle(MenuManager&, CoreSystem& cs, int) {
    SetUnderController(cs, "플레이설정창", false);
    eng::Time::setTimeScale(1);
}
// Giving up leaves through GameEndAccept, the same call that confirms a finished battle's result.
// Both resets are done before it.
void GiveUpBattle(MenuManager&, CoreSystem& cs, int) {
    SetUnderController(cs, "플레이설정창", false);
    cs.battle().InGameObjReset();
    cs.battle().PlayerReset();
    cs.battle().GameEndAccept();
}
// One row serves this button wherever it stands, so the handler cannot tell whether the pause
// panel or the failure panel was open and hides both. The resets must come before GameStart, or
// the new round would begin on what the old one left.
void RetryBattle(MenuManager&, CoreSystem& cs, int) {
    SetUnderController(cs, "플레이설정창", false);
    SetUnderController(cs, "게임실패", false);
    cs.battle().InGameObjReset();
    cs.battle().PlayerReset();
    cs.battle().GameStart();
}
void ConfirmGoal(MenuManager&, CoreSystem& cs, int) { cs.battle().MissionCheck(); }
void ConfirmResult(MenuManager&, CoreSystem& cs, int) { cs.battle().GameEndAccept(); }

// --- loading screen -----------------------------------------------------------------------------

bool TitleWaitsForTouch(const CoreSystem& cs) { return cs.g_gameload == 2; }

// Two rows share the name "TouchScreen". Their conditions decide between this handler and
// RetryCloudRead, so a touch while the load is still running does neither unless a retry is
// offered.
void TouchTitle(MenuManager&, CoreSystem& cs, int) {
    if (cs.Allobj)
        if (eng::Object* title = cs.Allobj->findChild("로드게임")) title->setActive(false);
    // This runs even when the title object was not found; a missing title does not hold the player
    // back.
    cs.battle().AddResultToTime();
}

// --- shared helpers -----------------------------------------------------------------------------

// Switches on the object at `path` below the scene root; a missing one is skipped.
void ShowUnderRoot(CoreSystem& cs, const char* path) {
    // Without a scene root there is nothing to search, and this returns with no log line. A root
    // that lacks the path gives a warning.
    if (!cs.Allobj) return;
    if (eng::Object* o = cs.Allobj->find(path)) o->setActive(true);
    else eng::logWarn("no \"%s\" under the scene root", path);
}

// --- loading screen: the cloud read and the update panel -------------------------------------

bool CloudReadRetryOffered(const CoreSystem& cs) { return cs.online->readRetryOffered; }
void RetryCloudRead(MenuManager&, CoreSystem& cs, int) { cs.online->RetryCloudRead(); }
void OpenStorePage(MenuManager&, CoreSystem&, int) {
    platform::Services& s = platform::Services::get();
    s.store->open(s.settings.storePage);
}

// --- rewarded adverts ---------------------------------------------------------------------------

void DoubleCoreAdvert(MenuManager&, CoreSystem& cs, int) {
    // ShowRewardedAd takes no argument, so the kind of reward has to be on the controller before
    // the call.
    cs.adstype = static_cast<int>(platform::AdRewardKind::DoubleCore);
    cs.ShowRewardedAd();
}

// --- main menu ----------------------------------------------------------------------------------

// The tutorial's hints lie over the middle of the screen: they step aside while the settings
// window is open, so a tap on a setting never moves the tutorial on.
constexpr const char* kHintLayer = "최상위 / 튜토리얼";
void OpenSettings(MenuManager&, CoreSystem& cs, int) {
    ShowUnderRoot(cs, "메뉴모음 / 메인설정창");
    // ClosePanel brings the hint layer back once the settings window is off again. A new way to
    // close the settings has to do the same, or the tutorial stays hidden.
    if (eng::Object* hints = cs.Allobj ? cs.Allobj->find(kHintLayer) : nullptr) hints->setActive(false);
}

// --- stage screen -------------------------------------------------------------------------------

// Stage button k opens stage index k − 1.
void OpenStage(MenuManager&, CoreSystem& cs, int k) { cs.stages().GameStartMenu(k - 1); }
// The level is 0, 1 or 2 for easy, normal and hard. It is stored first because the two refreshes
// take no level and can only find it on the controller.
void SetDifficulty(CoreSystem& cs, int level) {
    cs.diflevel = level;
    cs.stages().StartClearCheck();
    cs.stages().TabRenew();
}
void DifficultyEasy(MenuManager&, CoreSystem& cs, int) { SetDifficulty(cs, 0); }
void DifficultyNormal(MenuManager&, CoreSystem& cs, int) { SetDifficulty(cs, 1); }
void DifficultyHard(MenuManager&, CoreSystem& cs, int) { SetDifficulty(cs, 2); }

// The start needs a deployed tank.
bool TankDeployed(const CoreSystem& cs) { return cs.stages().CheckStartSelectTank(); }
// The row's condition TankDeployed is asked before the tap is tested, so with no tank deployed
// this handler is not reached.
void StartRound(MenuManager&, CoreSystem& cs, int) { cs.battle().GameStart(); }

// --- deployment, store, tank management, skills, achievements -----------------------------------

void SelectSlot(MenuManager&, CoreSystem& cs, int n) { cs.SelectBatchTank(n); }
// These buttons are numbered 0..19, unlike the tank management buttons, which run 1..20. Both
// handlers pass the number on unchanged, so the two must not be mixed up.
void DeployTank(MenuManager&, CoreSystem& cs, int m) { cs.SetBatchTank(m); }

// The main menu's doors to the store, tank management and achievements.
void OpenStore(MenuManager&, CoreSystem& cs, int) {
    cs.MenuOpen("상점");
    // The store opens on "추천상점" whichever tab was showing last: the loop switches that panel on
    // and the other three off.
    if (eng::Object* store = cs.Allobj ? cs.Allobj->find("메뉴모음 / 상점") : nullptr)
        for (const char* tab : {"추천상점", "장비상점", "골드상점", "코어상점"})
            if (eng::Object* t = store->findChild(tab)) t->setActive(std::string(tab) == "추천상점");
    // 3 is the index of "추천상점" in StoreTab's list, so opening the store and tapping that tab leave
    // the same value in shopbt.
    cs.info().shopbt = 3;
    cs.stages().TabRenew();
}
void OpenTankManagement(MenuManager&, CoreSystem& cs, int) {
    cs.MenuOpen("탱크관리");
    // Both fitting panels start hidden. MenuClose also looks at "장착창" to decide whether the shared
    // inventory stays up, so one left open from the last visit would keep it showing.
    if (eng::Object* screen = cs.Allobj ? cs.Allobj->find("메뉴모음 / 탱크관리") : nullptr)
        for (const char* part : {"장착준비창", "장착창"})
            if (eng::Object* p = screen->findChild(part)) p->setActive(false);
}
void OpenAchievements(MenuManager&, CoreSystem& cs, int) {
    cs.MenuOpen("업적");
    cs.acvdata->CheckAll();
}

// Store tabs: only the named panel shows.
template <int Tab>
void StoreTab(MenuManager&, CoreSystem& cs, int) {
    // The position in this list is both the template argument and the value kept in shopbt:
    // StoreTab<1> shows "골드상점" and stores 1. Reordering it means changing the store rows in kRows
    // and the 3 in OpenStore too.
    static constexpr const char* kPanels[] = {"장비상점", "골드상점", "코어상점", "추천상점"};
    if (eng::Object* store = cs.Allobj ? cs.Allobj->find("메뉴모음 / 상점") : nullptr)
        for (int i = 0; i < 4; ++i)
            if (eng::Object* t = store->findChild(kPanels[i])) t->setActive(i == Tab);
    cs.info().shopbt = Tab;
    cs.stages().TabRenew();
}
// A good that asks first: its popup, with the button kept for the confirmation.
template <int Good>
void AskGood(MenuManager&, CoreSystem& cs, int) {
    // Good is an index into StoreGoods(), fixed at compile time, so the numbers in kRows depend on
    // the order of that table. Inserting a good in the middle would shift every later button to
    // the wrong one.
    const game::StoreGood& g = game::StoreGoods()[Good];
    // The name is kept as a string of its own, since ConfirmPurchase runs on a later tap and has
    // nothing else to tell it which good was asked for.
    cs.productname = std::string(g.name);
    cs.PayConfirm(cs.productname, std::string(g.price), std::string(g.reward), std::string(g.icon), g.paytype, g.payrettype);
}
void AskAdvertBox(MenuManager&, CoreSystem& cs, int) {
    // A time above 0 means the box is still waiting; exactly 0 lets the advert through. The early
    // return leaves productname as it was.
    if (cs.playerdata.freeboxtime > 0) {
        cs.Say(game::kMsgRewardWaits);
        return;
    }
    cs.productname = "SBT광고상자";
    cs.AdsConfirm();
}
// The daily box needs no confirmation; nothing is kept for a later one.
void DailyBox(MenuManager&, CoreSystem& cs, int) {
    cs.productname.clear();
    // This is the call that a confirmed purchase ends in, made here directly with the box's own
    // name.
    cs.PayCFresult("SBT일일랜덤", true);
    cs.DataSave();
}
// A confirmation carries out the good it was opened for, once.
void ConfirmPurchase(MenuManager&, CoreSystem& cs, int) {
    // The name is copied and then cleared before the good is carried out. A second tap, or one
    // after ClosePopup, finds an empty string and does nothing, and the call works on the copy.
    const std::string name = cs.productname;
    cs.productname.clear();
    if (!name.empty()) cs.PayCFresult(name, true);
}
void ConfirmTankPurchase(MenuManager&, CoreSystem& cs, int) { cs.TankBuyAccept(); }

void SelectManagedTank(MenuManager&, CoreSystem& cs, int n) { cs.EqSlotChange(n); }
// This row has the name of the tank buttons but no range and the Held test, so RunRow asks
// GetbtCallback about the bare "MBT탱크선택", without a number.
void SaveOnHold(MenuManager&, CoreSystem& cs, int) { cs.DataSave(); }
// The names can mislead: "MBT탱크강화확인" makes the offer, and "MBT탱크강화" is the button that carries out
// the upgrade.
void AskTankUpgrade(MenuManager&, CoreSystem& cs, int) { cs.OfferTankUpgrade(); }
void UpgradeManagedTank(MenuManager&, CoreSystem& cs, int) { cs.SelectPlonUpgrade(); }

// The button's two numbers are template arguments: "스킬2-3" is LearnSkill<2, 3>. A numbered family
// cannot serve these names, because FamilyNumber refuses the dash.
template <int Type, int Subtype>
void LearnSkill(MenuManager&, CoreSystem& cs, int) { cs.LevelUpPlayerSkill(Type, Subtype); }
void ResetSkills(MenuManager&, CoreSystem& cs, int) { cs.ResetPlayerSkill(); }
void ToggleSkillTexts(MenuManager&, CoreSystem& cs, int) {
    // AfterLoad sets this flag to true. The window is redrawn after the flip, so it shows the new
    // state.
    cs.skillcheck = !cs.skillcheck;
    cs.SkillWindowRe();
}

// The first box stands for all of them. Until it exists the "업적박스" row does nothing, so
// TapAchievement need not test for missing boxes.
bool AchievementBoxesMade(const CoreSystem& cs) { return cs.acvdata->acvobj[1] != nullptr; }
void TapAchievement(MenuManager&, CoreSystem& cs, int k) {
    // The row accepts 1..12 whatever acvnum is; a box numbered above acvnum is ignored here.
    if (k <= cs.acvdata->acvnum) cs.acvdata->Tap(k);
}

// --- equipment and inventory -------------------------------------------------------------------

constexpr const char* kMaxedOut = "강화최대치";

// The sources are built anew for each popup, so they show the present selection. The lambda holds
// a bare pointer to the controller and must not be kept longer than the controller lives.
PopupSources ItemPopupSources(CoreSystem& cs) {
    PopupSources src = PopupSources::Of(cs.playerdata, cs.inventory, cs);
    CoreSystem* self = &cs;
    src.LanguageIRenew = [self](const std::string& s) { return self->language().LanguageIRenew(s); };
    return src;
}
// The result can be null, and both callers test it before reading the entry.
const InvenTory* SelectedItem(CoreSystem& cs) { return cs.Entry(cs.playerdata.selectinv); }

// partbt differs for each of the six tabs, 1..6, while tab is what SelectItemManager gets and may
// repeat: main weapon is (1, 1) and mix is (1, 4). Take the open tab from partbt, not from tab.
void SetEquipmentTab(CoreSystem& cs, int tab, int partbt) {
    cs.SelectItemManager(tab);
    cs.info().partbt = partbt;
    cs.stages().TabRenew();
}
void OpenEquipment(MenuManager&, CoreSystem& cs, int) {
    cs.MenuOpen("장비관리");
    // The argument is the inventory area of this screen, or null when it is not found. "메뉴모음 /
    // 인벤토리" is a separate object outside the screen, so it has to be switched on by itself.
    cs.InventoryResize(cs.Allobj ? cs.Allobj->find("메뉴모음 / 장비관리 / 아이템선택 / 인벤토리") : nullptr);
    ShowUnderRoot(cs, "메뉴모음 / 인벤토리");
    SetEquipmentTab(cs, 2, 2);
}
void TabMainWeapon(MenuManager&, CoreSystem& cs, int) { SetEquipmentTab(cs, 1, 1); }
void TabSpecial(MenuManager&, CoreSystem& cs, int) { SetEquipmentTab(cs, 2, 2); }
void TabSupport(MenuManager&, CoreSystem& cs, int) { SetEquipmentTab(cs, 3, 3); }
void TabMix(MenuManager&, CoreSystem& cs, int) { SetEquipmentTab(cs, 1, 4); }
void TabUpgrade(MenuManager&, CoreSystem& cs, int) { SetEquipmentTab(cs, 6, 5); }
// The skill window's own refresh arrives with the player-skill screen.
void TabSkills(MenuManager&, CoreSystem& cs, int) {
    SetEquipmentTab(cs, 4, 6);
    cs.SkillWindowRe();
}
// Cell "인벤토리" + k is entry k + 1.
void PickCell(MenuManager&, CoreSystem& cs, int k) { cs.ItemSlotPick(k + 1); }
void AskMix(MenuManager&, CoreSystem& cs, int) {
    const InvenTory* e = SelectedItem(cs);
    // Item 3999 may still be mixed and 4000 may not. With no entry selected the check is passed
    // over and the mix inputs decide.
    if (e && e->itemnum > 3999) {
        Popups::PrintMent(cs.language().LanguageNRenew(kMaxedOut), cs.mentobj, cs);
        return;
    }
    const auto& inputs = cs.items().mixstate.mix;
    // The popup opens only when no input holds emptyslot. With one input still empty the tap has
    // no visible answer.
    if (std::find(inputs.begin(), inputs.end(), emptyslot) == inputs.end())
        cs.popups().PopupWindows("아이템강화확인", ItemPopupSources(cs));
}
void AskUpgrade(MenuManager&, CoreSystem& cs, int) {
    const InvenTory* e = SelectedItem(cs);
    // Levels run 0..9, so 8 may still rise and 9 gets the message. With no entry there is no level
    // to refuse, and the popup opens.
    if (!e || e->itemlevel < 9) cs.popups().PopupWindows("아이템강화확인", ItemPopupSources(cs));
    else Popups::PrintMent(cs.language().LanguageNRenew(kMaxedOut), cs.mentobj, cs);
}
// AskMix and AskUpgrade open the same popup, and this is the one row that calls MixItem. A change
// here touches both.
void ConfirmMix(MenuManager&, CoreSystem& cs, int) { cs.MixItem(); }
// It hides the same popup root as ClosePopup but leaves productname alone.
void CloseMixResult(MenuManager&, CoreSystem& cs, int) {
    if (cs.popups().payconfobj) cs.popups().payconfobj->setActive(false);
}
void AskSale(MenuManager&, CoreSystem& cs, int) {
    // A selectitem of 0 means that nothing is chosen, and the sale is then not offered.
    if (cs.playerdata.selectitem != 0) cs.popups().PopupWindows("판매확인", ItemPopupSources(cs));
}
void ConfirmSale(MenuManager&, CoreSystem& cs, int) { cs.DelItem(); }
// The three slot rows differ in the first argument: "meq" is 1, "seq" is 2 and "ieq" is 3, the
// same numbers the matching tabs use. The slot number n runs 1..6 in each.
void MainWeaponSlot(MenuManager&, CoreSystem& cs, int n) { cs.SelectEqSlot(1, n); }
void SpecialSlot(MenuManager&, CoreSystem& cs, int n) { cs.SelectEqSlot(2, n); }
void SupportSlot(MenuManager&, CoreSystem& cs, int n) { cs.SelectEqSlot(3, n); }
void FitItem(MenuManager& menu, CoreSystem& cs, int) {
    cs.SelectItemEq();
    // The save comes after the fitting, so the fitted item is part of what is stored.
    cs.DataSave();
    menu.MenuClose();
}

// --- popups -------------------------------------------------------------------------------------

void ClosePopup(MenuManager&, CoreSystem& cs, int) {
    // A closed popup confirms nothing later.
    cs.productname.clear();
    // The popup root comes from the scene's fields and may be missing; the kept name has been
    // cleared by then in either case.
    if (cs.popups().payconfobj) cs.popups().payconfobj->setActive(false);
}

// --- settings and languages ---------------------------------------------------------------------

void ToggleMusic(MenuManager&, CoreSystem& cs, int) { cs.settings().SetBgmSound(); }
void ToggleEffects(MenuManager&, CoreSystem& cs, int) { cs.settings().SetSfxSound(); }
// Quality levels are 1, 2 and 3. AfterLoad calls the same method with the stored g_grapqul once
// the saved game is in.
void QualityLow(MenuManager&, CoreSystem& cs, int) { cs.settings().SetGrapQual(1); }
void QualityMiddle(MenuManager&, CoreSystem& cs, int) { cs.settings().SetGrapQual(2); }
void QualityHigh(MenuManager&, CoreSystem& cs, int) { cs.settings().SetGrapQual(3); }
void OpenLanguages(MenuManager&, CoreSystem& cs, int) { ShowUnderRoot(cs, "메뉴모음 / 메인설정창 / 언어창"); }

// The device-language values of the eleven language buttons, in button order.
void ChangeLanguage(CoreSystem& cs, const char* deviceLanguage) {
    // The save is handed to LanguageChange as a callback and not made here, so that method decides
    // when the change is ready to be stored. The lambda holds a bare pointer to the controller.
    CoreSystem* self = &cs;
    cs.language().LanguageChange(LanguageState::FindLanguage(deviceLanguage), cs, [self] { self->DataSave(); });
}
void LangKorean(MenuManager&, CoreSystem& cs, int) { ChangeLanguage(cs, "ko"); }
void LangEnglish(MenuManager&, CoreSystem& cs, int) { ChangeLanguage(cs, "en"); }
// Both Chinese buttons need the script part of the code; "zh" alone would not tell simplified from
// traditional.
void LangChineseSimplified(MenuManager&, CoreSystem& cs, int) { ChangeLanguage(cs, "zh-Hans"); }
void LangChineseTraditional(MenuManager&, CoreSystem& cs, int) { ChangeLanguage(cs, "zh-Hant"); }
void LangFrench(MenuManager&, CoreSystem& cs, int) { ChangeLanguage(cs, "fr"); }
void LangGerman(MenuManager&, CoreSystem& cs, int) { ChangeLanguage(cs, "de"); }
void LangSpanish(MenuManager&, CoreSystem& cs, int) { ChangeLanguage(cs, "es"); }
void LangPortuguese(MenuManager&, CoreSystem& cs, int) { ChangeLanguage(cs, "pt"); }
void LangItalian(MenuManager&, CoreSystem& cs, int) { ChangeLanguage(cs, "it"); }
void LangRussian(MenuManager&, CoreSystem& cs, int) { ChangeLanguage(cs, "ru"); }
void LangJapanese(MenuManager&, CoreSystem& cs, int) { ChangeLanguage(cs, "ja"); }

void QuitGame(MenuManager&, CoreSystem&, int) {
    platform::Device::get().quitApp();
    eng::Engine::requestQuit();
}

// --- close buttons ------------------------------------------------------------------------------

void ClosePanel(MenuManager& menu, CoreSystem& cs, int) {
    // MenuClose has to come first: it may be the settings window that closes, and the test below
    // must see it already off. The other way round, closing the settings would leave the hints
    // hidden. Closing a window inside the settings keeps the settings active, so the hints stay
    // away.
    menu.MenuClose();
    eng::Object* settings = cs.Allobj ? cs.Allobj->find("메뉴모음 / 메인설정창") : nullptr;
    if (eng::Object* hints = cs.Allobj ? cs.Allobj->find(kHintLayer) : nullptr)
        if (settings && !settings->activeSelf()) hints->setActive(true);
}

// --- tutorial -----------------------------------------------------------------------------------

template <Tutorial::TutorialButton B>
void Hint(MenuManager&, CoreSystem& cs, int) { cs.tutorial().TutorialPress(B); }

// Hint rows answer to the press and not to the tap. A row holds a plain function pointer with no
// data of its own, which is why each button gets its own instance of the Hint template.
constexpr NameRow HintRow(const char* name, void (*run)(MenuManager&, CoreSystem&, int)) {
    return NameRow{.name = name, .test = NameRow::Pressed, .run = run};
}
using TB = Tutorial::TutorialButton;

// Rows that only click and close the press window.
void Nothing(MenuManager&, CoreSystem&, int) {}

// For a button with one fixed name. No range is set, so RunRow passes 0 and the handler leaves its
// int unnamed.
constexpr NameRow Tap(const char* name, void (*run)(MenuManager&, CoreSystem&, int)) {
    return NameRow{.name = name, .test = NameRow::Tapped, .run = run};
}

// A name may stand in several rows: "MBT게임시작" has 1..10 and 70..71, which open stage indices 0..9,
// 69 and 70, the stages whose wave scripts the load reads. Cells 0..898 of "인벤토리" are entries
// 1..899. In a row the named fields must keep the order in which NameRow declares them, or it does
// not compile.
constexpr std::array kRows{
    // Battle screen.
    NameRow{.name = "스킬사용1", .test = NameRow::Pressed, .run = SelectSkill1},
    NameRow{.name = "스킬사용2", .test = NameRow::Pressed, .run = SelectSkill2},
    NameRow{.name = "스킵버튼", .test = NameRow::Tapped, .when = CountdownRuns, .run = SkipCountdown},
    Tap("플레이설정버튼", OpenPause),
    Tap("MBT게임계속", ResumeBattle),
    Tap("MBT게임포기", GiveUpBattle),
    Tap("MBT다시하기", RetryBattle),
    Tap("BT목표확인", ConfirmGoal),
    Tap("BT게임종료확인", ConfirmResult),
    Tap("BT2배광고", DoubleCoreAdvert),
    NameRow{.name = "업그레이드탱크", .test = NameRow::Tapped, .first = 1, .last = 5, .run = ShowTankPanel},
    NameRow{.name = "플레이캐릭터", .test = NameRow::Tapped, .first = 1, .last = 5, .run = TapTank},
    NameRow{.name = "탱크소환", .test = NameRow::Tapped, .first = 1, .last = 5, .run = SummonTank},
    NameRow{.name = "레벨업확인", .test = NameRow::Tapped, .first = 1, .last = 5, .run = UpgradeTank},
    NameRow{.name = "탱크수리", .test = NameRow::Tapped, .first = 1, .last = 5, .run = RepairTank},
    NameRow{.name = "적1", .test = NameRow::Pressed, .run = [](MenuManager&, CoreSystem& cs, int) { SelectPriorityTarget(cs); }},
    // Loading screen: only once the game has loaded; before that a touch does nothing.
    NameRow{.name = "TouchScreen", .test = NameRow::Tapped, .when = TitleWaitsForTouch, .run = TouchTitle},
    // The cloud save could not be read: a touch tries again.
    NameRow{.name = "TouchScreen", .test = NameRow::Tapped, .when = CloudReadRetryOffered, .run = RetryCloudRead},
    Tap("B업데이트", OpenStorePage),
    // Main menu.
    Tap("메인설정버튼", OpenSettings),
    // Stage screen.
    NameRow{.name = "MBT게임시작", .test = NameRow::Tapped, .first = 1, .last = 10, .run = OpenStage},
    NameRow{.name = "MBT게임시작", .test = NameRow::Tapped, .first = 70, .last = 71, .run = OpenStage},
    Tap("BT난이도하", DifficultyEasy),
    Tap("BT난이도중", DifficultyNormal),
    Tap("BT난이도상", DifficultyHard),
    NameRow{.name = "BT라운드시작", .test = NameRow::Tapped, .when = TankDeployed, .run = StartRound},
    NameRow{.name = "배치", .test = NameRow::Tapped, .first = 1, .last = 5, .run = SelectSlot},
    NameRow{.name = "MBT배치탱크선택", .test = NameRow::Tapped, .first = 0, .last = 19, .run = DeployTank},
    // Store.
    Tap("MBT상점메뉴", OpenStore),
    Tap("BT추천상점", StoreTab<3>),
    Tap("BT장비상점", StoreTab<0>),
    Tap("BT골드상점", StoreTab<1>),
    Tap("BT코어상점", StoreTab<2>),
    Tap("SBT슬롯확장", AskGood<0>),
    Tap("SBT특수골드", AskGood<1>),
    Tap("SBT보조골드", AskGood<2>),
    Tap("SBT특수다이아1", AskGood<3>),
    Tap("SBT보조다이아1", AskGood<4>),
    Tap("SBT특수다이아10", AskGood<5>),
    Tap("SBT보조다이아10", AskGood<6>),
    Tap("SBT골드5만", AskGood<7>),
    Tap("SBT골드30만", AskGood<8>),
    Tap("SBT골드65만", AskGood<9>),
    Tap("SBT골드210만", AskGood<10>),
    Tap("SBT광고상자", AskAdvertBox),
    Tap("SBT일일랜덤", DailyBox),
    Tap("SBT구매확인", ConfirmPurchase),
    Tap("SBT탱크구매확인", ConfirmTankPurchase),
    // Tank management.
    Tap("MBT탱크관리", OpenTankManagement),
    NameRow{.name = "MBT탱크선택", .test = NameRow::Tapped, .first = 1, .last = 20, .run = SelectManagedTank},
    NameRow{.name = "MBT탱크선택", .test = NameRow::Held, .run = SaveOnHold},
    Tap("MBT탱크강화확인", AskTankUpgrade),
    Tap("MBT탱크강화", UpgradeManagedTank),
    // Player skills.
    Tap("스킬1-1", LearnSkill<1, 1>),
    Tap("스킬1-2", LearnSkill<1, 2>),
    Tap("스킬1-3", LearnSkill<1, 3>),
    Tap("스킬1-4", LearnSkill<1, 4>),
    Tap("스킬2-1", LearnSkill<2, 1>),
    Tap("스킬2-2", LearnSkill<2, 2>),
    Tap("스킬2-3", LearnSkill<2, 3>),
    Tap("스킬2-4", LearnSkill<2, 4>),
    NameRow{.name = "BT스킬초기화", .test = NameRow::Pressed, .run = ResetSkills},
    Tap("BT스킬설명", ToggleSkillTexts),
    // Achievements.
    Tap("MBT업적", OpenAchievements),
    NameRow{.name = "업적박스", .test = NameRow::Tapped, .first = 1, .last = 12, .when = AchievementBoxesMade, .run = TapAchievement},
    // Equipment and inventory.
    Tap("MBT장비관리", OpenEquipment),
    NameRow{.name = "meq", .test = NameRow::Tapped, .first = 1, .last = 6, .run = MainWeaponSlot},
    NameRow{.name = "seq", .test = NameRow::Tapped, .first = 1, .last = 6, .run = SpecialSlot},
    NameRow{.name = "ieq", .test = NameRow::Tapped, .first = 1, .last = 6, .run = SupportSlot},
    Tap("MBT장비장착", FitItem),
    Tap("BT주무기", TabMainWeapon),
    Tap("BT특수무기", TabSpecial),
    Tap("BT보조장비", TabSupport),
    Tap("BT장비조합", TabMix),
    Tap("BT등급강화", TabUpgrade),
    Tap("BT지원공격", TabSkills),
    NameRow{.name = "인벤토리", .test = NameRow::Tapped, .first = 0, .last = 898, .run = PickCell},
    Tap("MBT조합", AskMix),
    Tap("BT강화하기", AskUpgrade),
    Tap("BT강화하기확인", ConfirmMix),
    Tap("BT강화결과확인", CloseMixResult),
    Tap("BT아이템삭제", AskSale),
    Tap("BT아이템삭제확인", ConfirmSale),
    // Popups.
    Tap("PBT팝업닫기", ClosePopup),
    // Settings and languages.
    Tap("MBT배경음소리체크박스", ToggleMusic),
    Tap("MBT환경음소리체크박스", ToggleEffects),
    Tap("MBT성능저", QualityLow),
    Tap("MBT성능중", QualityMiddle),
    Tap("MBT성능고", QualityHigh),
    Tap("MBT언어선택", OpenLanguages),
    Tap("MBT한글", LangKorean),
    Tap("MBT영어", LangEnglish),
    Tap("MBT중국어간체", LangChineseSimplified),
    Tap("MBT중국어번체", LangChineseTraditional),
    Tap("MBT프랑스어", LangFrench),
    Tap("MBT독일어", LangGerman),
    Tap("MBT스페인어", LangSpanish),
    Tap("MBT포루투갈어", LangPortuguese),
    Tap("MBT이탈리아어", LangItalian),
    Tap("MBT러시아어", LangRussian),
    Tap("MBT일본어", LangJapanese),
    Tap("MBT게임종료", QuitGame),
    // Close buttons.
    Tap("Close", ClosePanel),
    // Tutorial.
    HintRow("BT1-1", Hint<TB::BT1_1>),
    HintRow("BT1", Hint<TB::BT1>),
    HintRow("BT2-1", Hint<TB::BT2_1>),
    HintRow("BT2", Hint<TB::BT2>),
    HintRow("BT3", Hint<TB::BT3>),
    HintRow("BT4-1", Hint<TB::BT4_1>),
    HintRow("BT4", Hint<TB::BT4>),
    HintRow("BT5-1", Hint<TB::BT5_1>),
    HintRow("BT5", Hint<TB::BT5>),
    HintRow("BT6", Hint<TB::BT6>),
    HintRow("BT9-1", Hint<TB::BT9_1>),
    HintRow("BT9", Hint<TB::BT9>),
    HintRow("BT10", Hint<TB::BT10>),
    HintRow("BT11", Hint<TB::BT11>),
    HintRow("BT12", Hint<TB::BT12>),
    // No effect beyond the click.
    Tap("GBT자동", Nothing),
    Tap("MBT데이터초기화", Nothing),
    Tap("MBT테스트아이템", Nothing),
};

}  // namespace

// The span views a constant with static storage, so it stays valid for the whole run and callers
// may keep it.
std::span<const NameRow> NameTableRows() { return kRows; }

// Splits a tapped name into a family's literal and its number, both ends of the range included.
// "탱크수리3" with "탱크수리" and 1..5 gives 3; "탱크수리6" gives false. On false, n keeps its old value.
bool FamilyNumber(const std::string& tapped, const std::string& literal, int first, int last, int& n) {
    // The name must be longer than the literal, so at least one character follows and the read of
    // *begin below stays inside the string.
    if (tapped.size() <= literal.size() || tapped.compare(0, literal.size(), literal) != 0) return false;
    const char* begin = tapped.data() + literal.size();
    const char* end = tapped.data() + tapped.size();
    // The names are literal + n as n prints: "인벤토리01" or "인벤토리+1" name nothing.
    if (*begin < '0' || *begin > '9' || (*begin == '0' && end - begin > 1)) return false;
    int value = 0;
    const auto [stop, ec] = std::from_chars(begin, end, value);
    // Three refusals besides the range: a number too large for int sets ec, and text after the
    // digits leaves stop short of end, as in "1-1", where reading stops at the dash.
    if (ec != std::errc() || stop != end || value < first || value > last) return false;
    n = value;
    return true;
}

void MenuManager::NameTable() { RunRows(NameTableRows()); }

void MenuManager::MenuClose() {
    CoreSystem* cs = CoreSystem::SharedSystem();
    if (!cs) return;
    // The panel is the direct parent of selectobject, so a close button has to sit immediately
    // below the panel it closes. One nested deeper would hide just its own container.
    if (cs->selectobject)
        if (eng::Object* panel = cs->selectobject->parent()) panel->setActive(false);
    if (!cs->Allobj) return;
    eng::Object* inventory = cs->Allobj->find("메뉴모음 / 인벤토리");
    if (!inventory) return;
    // The inventory is hidden first and shown again below only if a screen still needs it. This
    // must follow the closing of the panel, or the screen just closed would still count as open.
    inventory->setActive(false);
    // The shared inventory stays open under the two screens that show it.
    auto showsInventory = [&](const char* screen, const char* part) {
        eng::Object* s = cs->Allobj->find(screen);
        eng::Object* p = s ? s->findChild(part) : nullptr;
        // Both flags are needed: a part can keep its own flag on while the screen above it is off.
        return s && s->activeSelf() && p && p->activeSelf();
    };
    if (showsInventory("메뉴모음 / 장비관리", "아이템선택")) inventory->setActive(true);
    if (showsInventory("메뉴모음 / 탱크관리", "장착창")) inventory->setActive(true);
}

// Rows run in order and a match does not end the loop, so every matching row acts. Each condition
// is asked when its turn comes and sees what earlier rows have changed; keep this in mind when two
// rows share a name.
void MenuManager::RunRows(std::span<const NameRow> rows) {
    CoreSystem* cs = CoreSystem::SharedSystem();
    if (!cs) return;
    for (const NameRow& row : rows) RunRow(row, *cs);
}

void MenuManager::RunRow(const NameRow& row, CoreSystem& cs) {
    // A row without a condition passes. The condition comes before the test because the test call
    // has effects of its own: the rows that run Nothing rely on it for the click.
    if (row.when && !row.when(cs)) return;
    auto test = [&](const std::string& name) {
        switch (row.test) {
            case NameRow::Tapped: return GetbtupCallback(name);
            case NameRow::Pressed: return GetbtdnCallback(name);
            case NameRow::Held: return GetbtCallback(name);
        }
        // The three cases return by themselves; this line gives any other value of test a defined
        // answer.
        return false;
    };
    // An empty range marks a single name. A family with one member would have first equal to last
    // and go on below.
    if (row.last < row.first) {
        if (test(row.name) && row.run) row.run(*this, cs, 0);
        return;
    }
    if (row.test == NameRow::Tapped) {
        // Only the tapped name can match: read its number instead of trying every name.
        int n = 0;
        // With no tapped name, or one from another family, the row ends here. For "인벤토리" this
        // replaces 899 name tests with one comparison.
        if (!cs.clickobjname || !FamilyNumber(*cs.clickobjname, row.name, row.first, row.last, n)) return;
        // A copy, so the name under test stays the same even if clickobjname changes during the
        // call.
        const std::string name = *cs.clickobjname;
        // The number alone does not prove a tap, so the usual test still decides. For "인벤토리12" it
        // is asked once with that name, and PickCell then gets 12 and picks entry 13.
        if (test(name) && row.run) row.run(*this, cs, n);
        return;
    }
    // Pressed and Held families try each number, and several may act in one pass. In kRows the
    // ranges all belong to Tapped rows, so the table itself does not come this far.
    for (int n = row.first; n <= row.last; ++n)
        if (test(row.name + std::to_string(n)) && row.run) row.run(*this, cs, n);
}

}  // namespace game
