#pragma once
// The controller of the main scene: the single instance every other behaviour reaches
// through SharedSystem(), the scene references found at start-up, the records and tables of
// the game, and the start-up spine from the first frame to the touch on the title screen:
//
//   OnBegin -> language pass (frames) -> initdata -> AfterLang -> StartLogin -> load
//           -> g_gameload 2, AfterLoad (pools, tutorial restart ...) -> "TouchScreen" tap
//           -> AddResultToTime: g_gameload 1
//
// The load is the saved game's (SaveState::DataLoad): in test mode it starts as soon as the
// language pass has built the tables; it reads the local save, or the template for a new game.
//
// A start-up step that finds a shipped resource malformed (a pack, an item list, a wave
// script) shows the message on the loading display and in the log and stops there: the game
// never goes on half-built. A missing scene object is logged and skipped.
//
// The records and tables live in plain state structs of src/core that the controller inherits
// (their fields keep their names). The parts with operations of their own live in the folders
// above and are members behind pointers, handed out by accessors (battle(), paths(), language(),
// saved(), settings(), popups(), info(), items()): this header names their types only, so a
// part's header reaches only its folder and its users. The start-up spine (OnBegin to the title
// touch) is the application's (src/app/controller.cpp). A unit or the battle reaches a part
// above it through events(). A copy of the controller (the engine clones behaviours) copies
// every part. Fields are public on purpose: the game's parts read and write them directly.
#include <array>
#include <memory>
#include <optional>
#include <string>

#include "core/battle_slot.h"
#include "core/battle_state.h"
#include "core/game_events.h"
#include "core/inventory.h"
#include "core/item_data.h"
#include "core/map_data.h"
#include "core/monster_data.h"
#include "core/part.h"
#include "core/player_data.h"
#include "core/pools.h"
#include "core/round_scripts.h"
#include "engine/behaviour.h"
#include "engine/math.h"
#include "engine/routine.h"
#include "platform/adverts.h"

namespace eng {
class Animator;
class Image;
class Object;
class Text;
}  // namespace eng

namespace game {

class Achievement;
class Tutorial;
class StageScreen;
class BattleDirector;
class dataloading;
struct LanguageState;
struct MonsterBattle;
class OnlineRoad;
struct SaveHooks;
struct SaveState;
struct PathFinding;
struct Settings;
struct Popups;
struct InfoPanels;
class ItemScreen;
struct ItemRecords;
struct Sound;

class CoreSystem : public eng::Component<CoreSystem>,
                   public PlayerRecords,
                   public StageTables,
                   public RoundScripts,
                   public MonsterTables,
                   public ItemTables,
                   public InventoryState,
                   public ObjectPools,
                   public BattleState {
public:
    static constexpr const char* kType = "CoreSystem";
    static constexpr bool kCloneable = false;  // one controller: a cloned object goes without it
    static constexpr const char* kRootName = "전체오브젝트";
    static constexpr const char* kTankTemplate = "플레이캐릭터1";
    static constexpr const char* kTankName = "플레이캐릭터";  // + battle slot 1..5
    static constexpr int kBattleTanks = BattleSlot::kCount;
    // Covers the store popup while a rewarded advert plays: the store shows it, the result hides it.
    static constexpr const char* kAdvertCover = "예비커버";

    static CoreSystem* instance;
    // The controller, or nullptr before its OnCreate and after its removal.
    static CoreSystem* SharedSystem() { return instance; }

    CoreSystem();
    CoreSystem(const CoreSystem&);
    ~CoreSystem() override;

    // --- the parts ---------------------------------------------------------------------------
    Tutorial& tutorial() const;  // the tutorial: its hint buttons and the steps the battle and the menus move it through (progression/tutorial.h)
    StageScreen& stages() const;  // the stage screen: the stage buttons, the stage's stars and the deployment slots (progression/stage_screen.h)
    BattleDirector& battle() const;  // runs a battle (battle/battle_director.h)
    PathFinding& paths() const { return *paths_; }  // the tanks' routes (battle/path_finding.h)
    Settings& settings() const { return *settings_; }  // music, effects, quality (ui/settings.h)
    Popups& popups() const { return *popups_; }        // the popup window (ui/popups.h)
    InfoPanels& info() const { return *info_; }        // shared displays, debug log (ui/info_panels.h)
    // The upward calls of the units and the battle (app/game_events.cpp).
    const GameEvents& events() const { return *events_; }
    ItemScreen& items() const { return *items_; }      // the grid, the mix inputs (progression/item_screens.h)
    LanguageState& language() const { return *language_; }  // the packs and the language pass (ui/language.h)
    SaveState& saved() const { return *saved_; }       // the saved game (persistence/save_state.h)

    // --- scene references (OnBegin) ---------------------------------------------------------
    eng::Object* Allobj = nullptr;         // root "전체오브젝트"
    eng::Object* camera_s = nullptr;       // "mcameras / Main Camera": the battle camera
    eng::Object* ingame = nullptr;         // "게임화면 / 드래그 / 인게임드래그": the battle field
    eng::Object* gameplay = nullptr;       // Allobj / "게임플레이"
    eng::Object* mentobj = nullptr;        // Allobj / "최상위 / 자동안내": the message line
    eng::Object* LoadGame = nullptr;       // Allobj / "로드게임 / 로딩게이지": the loading display
    eng::Object* updatemenu = nullptr;     // Allobj / "업데이트게임"
    eng::Object* playingplayer = nullptr;  // ingame / "플레이어": parent of the battle tanks
    std::array<eng::Object*, kBattleTanks> playingtank{};  // "플레이캐릭터1".."5", index = slot − 1

    // --- start-up and load state -------------------------------------------------------------
    // g_test (1 off Android: local save, no version check) is the saved game's field.
    int g_gameload = 0;    // 0 loading, 2 waiting for the title touch, 1 running
    int g_gamestart = 0;   // non-zero while a battle runs
    int loadcount = 0;
    int g_signout = 1;     // sign-in blocked while 1
    int logintry = 0;      // failed sign-in passes
    bool bcheckversion = true;
    bool skillcheck = false;  // the skill window shows upgrade texts while set
    int g_autoang = 0;
    int g_invenadd = 0;    // inventory rows bought
    Part<Achievement> acvdata;  // the achievement table (progression/achievement.h)
    std::array<float, 10> nextattack{}, nextatheal{};
    std::string daytext, adstext;  // box-button texts once a box is ready
    // Why start-up stopped (a malformed resource), empty while it runs or after it succeeded.
    std::string startuperror;

    // --- in-battle texts and gauges (initdata) ------------------------------------------------
    std::array<eng::Text*, 10> respmoney{};  // summon prices of slots 1..5
    eng::Animator* playerhit = nullptr;  // hit flash of the tanks ...
    eng::Animator* basehit = nullptr;    // ... and of the base
    eng::Text* lifetext = nullptr;
    eng::Text* bolttext = nullptr;
    eng::Text* wavetext = nullptr;
    std::array<eng::Image*, 2> playerskillcool{};
    std::array<eng::Text*, 2> adsboxtext{}, dayboxtext{};  // [0] main menu, [1] shop
    std::array<eng::Image*, kBattleTanks> lifetank{}, lifestank{};
    float g_playerhp = 0, g_playerfullhp = 0;

    // --- battle state the dispatcher reads ----------------------------------------------------
    bool movingtank = false;           // a tank drag is in progress ...
    int movetank = 0;                   // ... for this slot 1..5
    bool canmove = false;               // the drag marker stands on an allowed place
    bool stopmove = false;              // it touches a blocked area: the route is straight
    pskill selectplayerskill = pskill::none;  // the support skill being aimed
    eng::ObjectRef targetting;  // the enemy picked as priority target

    // --- touch bridge (ButtonHandler writes, MenuManager reads) -------------------------------
    float onbutton = 0;  // seconds left of the press window
    // Null until the first bridge event: null never matches a name, "" is "nothing pending".
    std::optional<std::string> clickobjname;
    std::optional<std::string> btdownobjname;
    eng::ObjectRef selectobject;  // widget of the last press or tap
    eng::Vec2 mapsize{};                  // size of the current stage map

    std::shared_ptr<Sound> sound;  // none until the sound holders are made

    // Save requests so far (each goes on to the saved game's DataSave).
    int savecount = 0;

    // The device road: sign-in, the cloud saved game, web time, version check (online_wiring.cpp).
    Part<OnlineRoad> online;
    int adstype = 0;  // platform::AdRewardKind of the next advert's reward

    void OnCreate() override;
    // While a game runs (g_gameload 1): one step of the battle and menu clock.
    void Tick() override;
    void OnBegin() override;
    void OnRemoved() override;
    void load(const eng::Fields& f, eng::SceneLoadContext& ctx) override;
    // Quit and background save before the process may end; back in a battle the version
    // check runs again; back without internet before the load, the boot scene again.
    void OnQuit() override;
    void OnPauseChange(bool pause) override;
    void OnFocusChange(bool focus) override;

    // --- start-up spine ----------------------------------------------------------------------
    // Builds every table and record, in order; false (start-up stops) when a resource is
    // malformed, with the message in startuperror.
    bool initdata();
    // The end of the language pass: settings applied, sign-in unblocked, then the load.
    void AfterLang();
    // Test mode: the load at once. On Android the version check comes first.
    void StartLogin();
    // Connects the saved game to the records and the screens, then starts its load.
    void StartLoad();
    // The device road runs on Android, or where the service settings ask for it.
    static bool DeviceRoad();
    bool CheckLogin() const;
    // A save that is finished (local file and cloud) when it returns.
    void SaveForExit();
    // Rewarded adverts: with none ready the reward is granted at once.
    void ShowRewardedAd();
    void HandleShowResult(platform::AdResult r);
    void AdsResult();
    void AdsConfirm();
    // Set-up after the load has read every saved value.
    void AfterLoad();

    // --- object pools (pools.cpp) ------------------------------------------------------------
    // The first free buff area of the player record, or -1.
    int CheckBuf() const;

    // --- shared displays -----------------------------------------------------------------
    // Gold, cores and the star total on the information bar.
    void InfoWindowRe();
    // A line for the debug log on the main menu.
    void PrintDebug(const std::string& line);

    // Pointer in world space through the main camera, z = 0.
    eng::Vec3 GetMousePosition() const;
    // Pointer in screen pixels, z = 0 (camera dragging).
    eng::Vec3 GetDragMousePosition() const;

    void DataSave();

    // --- items and equipment (progression/equipment.cpp) -------------------------------------
    // The records the item rules work on, with the capacity bought so far.
    ItemRecords Items();
    int InvenCapacity() const { return InventoryCapacity(g_invenadd); }
    // Item n into the first free usable cell (lost when none is free), then the re-sort; 0 or
    // the entry it went to.
    using InventoryState::AddItem;
    int AddItem(int n, int type);
    void InvenRenew();                          // the grid shows exactly the capacity's cells
    void InventoryResize(eng::Object* placeholder);
    void InvenSort(int mode);                   // re-sort, redraw, the selected tank's slots
    void ItemSlotPick(int i);                   // a cell tapped (emptyslot clears the selection)
    void ItemWindowRenew();
    void DelItem();                             // sells the selection (the sale popup's button)
    void ReturnMixGrade();
    void ChangeMixImg();
    void MixItem();                             // the mix popup's confirm
    void SelectEqSlot(int kind, int n);         // a slot button on the tank-management screen
    void SelectItemEq();                        // the fit button: fit or take out
    void SelectItemManager(int tab);            // the equipment screen's tabs
    void EqImgReflash(int kind);                // a tank's slot pictures and derived stats

    // --- stars over the stage records (core_system.cpp) ----------------------------------------
    int CheckAllStar() const;                       // the star total over every stage
    // The best of a stage's three difficulty results; 0 outside the stage table.
    int CheckClearBest(int stage) const;
    // Stars spent on the player skills: a level l costs l stars (3l in the fourth column).
    int CheckSkillStar() const;
    // Configures and activates the game service (app/online_wiring.cpp).
    void gpInit();

    // --- aim and turn -------------------------------------------------------------------------
    // Turns getobj's z angle toward a point at fullang degrees per second over gettimer
    // seconds (−1: the battle step RTimer); fullang −1 turns at once, back turns away.
    // Returns the new angle, 0 when nothing turned.
    float LookPosition(eng::Object* getobj, eng::Vec3 getlookposition, float fullang, bool back, float gettimer);

    // --- the battle's state kept on the controller (the director and the units read it) -------
    int GetMonsterRound() const { return monstertimeline / kTimelineWave + 1; }

    // --- the tutorial's state ------------------------------------------------------------------
    bool tutorialopening = false;  // the hint "BT4" is starting the tutorial's own battle

    // --- deployment and tank management (progression/tank_screens.cpp) ----------------------
    int g_selectbatchnum = 0;                // deployment slot 1..5 being filled
    void SelectBatchTank(int n);             // picks slot n and opens the deployment list
    // Tank kind k (0: none) into the picked slot; a tank not owned is offered instead.
    void SetBatchTank(int k);
    void MenuOpen(const std::string& name); // a child of "메뉴모음", then both tank lists
    void EqSlotChange(int k);               // tank k selected in tank management
    void OfferUnownedTank(int k);           // a tank not owned yet: its purchase, or where it is won
    void TankBuyAccept();                   // buys the selected tank when the cores cover it
    void SelectTankSlotRef();               // state pictures and texts of both tank lists
    void TankManageSlotRenew();             // the selected tank's model and open slots
    void TankManagRenew();                  // the selected tank's name, description and stats
    int GetTupPrice() const;                // cores for the selected tank's next level
    void SelectPlonUpgrade();               // raises the selected (owned) tank's level
    void SelectItemUpgrade();               // raises the selected item's level for gold
    // "MBT탱크강화확인": the upgrade popup below the top level, else the message.
    void OfferTankUpgrade();

    // --- store (progression/store_screen.cpp) ------------------------------------------------
    std::string productname;                 // the store button whose popup is open
    std::string paytext, payrettext, payicon;
    int paytype = 0, payrettype = 0;
    int returnmoney = 0;                     // gold of the last gold pack
    int paycash = 0;                         // cores of the last reward popup
    std::array<int, 11> storeitem{};         // the last box draw, entries 0..9
    // The confirmation popup of a store good (the name is kept in productname by the caller).
    void PayConfirm(const std::string& name, const std::string& price, const std::string& reward,
                    const std::string& icon, int pay, int rettype);
    // Carries out the purchase of a store button; refusals say why and pay nothing.
    void PayCFresult(const std::string& name, bool confirmed);
    void SetStoreItem(const std::string& type, const std::string& currency, int count);
    void GiveStoreItem(int count);
    static eng::Routine ItemBoxOpen(int count);
    // A popup filled from the controller's current state.
    void OpenPopup(const std::string& name);
    // A language key on the message line.
    void Say(const std::string& key);

    // --- player-skill tree (progression/skill_window.cpp) ------------------------------------
    void LevelUpPlayerSkill(int type, int subtype);
    void ResetPlayerSkill();
    void SkillWindowRe();
    void AddGold(int gold);

    // --- the attack pass's state ---------------------------------------------------------------
    float artimer = 0;                       // attack-timer step of the slot being visited
    std::array<eng::ObjectRef, 5> ttarget{};   // [4]: best candidate of the last search
    std::array<eng::ObjectRef, 10> mtarget{};  // the salvo's targets, [0..4]
    int shootagain = 0;                       // salvo shot in progress, 0..4

    // --- the stage end's state -----------------------------------------------------------------
    int g_playinggold = 0;   // core reward base of the finished battle
    int addgetcorevel = 0;   // core reward of the last victory before the first-clear bonus
    int g_monsterend = 0;    // 1 once the main tower has fallen
    // The battle's result once it is decided: 0 open, 1 won, 2 lost. A battle ends once, however
    // many hits reach the main tower or the base in the same step; the pool reset of the next
    // start opens it again.
    int g_gameend = 0;

    // Which equipment slots of tank kind `kind` are open at its grade.
    void EqSlotCheck(int kind) { playerdata.EqSlotCheck(kind); }

    // Hands the parts the scene references and holders they use; the controller calls it as it
    // finds or makes them (and a test that sets them by hand).
    void BindParts();

private:
    const GameEvents* events_;  // set by the constructor: the application's carrier
    Part<BattleDirector> battle_;
    Part<Tutorial> tutorial_;
    Part<StageScreen> stages_;
    Part<PathFinding> paths_;
    Part<Settings> settings_;
    Part<Popups> popups_;
    Part<InfoPanels> info_;
    Part<ItemScreen> items_;
    Part<LanguageState> language_;
    Part<SaveState> saved_;

    void FindSceneObjects();
    void WireOnline();
    void WireOnlineSave(SaveHooks& h);
    void ShowPopup(const char* popup, int paycash);
    void ShowSceneObjects();
    void MakeBattleTanks();
    void FindHudObjects();
    // The music and effects settings on the sound holders (none before the data build).
    void ApplySound();
    // The first tutorial hint: "T1" and its "BT1-1" on, "BT1" off.
    void ShowFirstHint();
    // Start-up stops here: the message goes to the loading display and the log.
    void StopStartup(const std::string& message);
    dataloading* Display() const;
};

}  // namespace game
