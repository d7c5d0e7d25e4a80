#pragma once
// Small displays that several screens share: the main menu's information bar (gold, cores,
// stars), the battle screen's tank and monster info panels, the on/off pictures of the three
// rows of tab buttons, the gate that covers a switch between the menus and the battle field,
// the five-line debug log and the switch that hides the background pictures.
//
// InfoPanels is a part of the controller (CoreSystem::info()) holding the tab choices, the
// debug log and the background pictures. Paths are below the root "전체오브젝트" (Allobj), which the callers
// pass in with whatever else of the controller an operation reads.
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "engine/routine.h"

namespace eng {
class Fields;
class Object;
class SceneLoadContext;
}  // namespace eng

namespace game {

inline constexpr const char* kGoldTextPath = "메뉴모음 / 정보창 / 정보바 / 골드바 / 골드";
inline constexpr const char* kCoreTextPath = "메뉴모음 / 정보창 / 정보바 / 코어바 / 코어";
inline constexpr const char* kStarTextPath = "메뉴모음 / 메인메뉴 / 별바 / 별";
inline constexpr const char* kTankInfoPath = "게임컨트롤러 / 조작버튼 / 아래메뉴 / 탱크정보";
inline constexpr const char* kMonsterInfoPath = "게임컨트롤러 / 조작버튼 / 아래메뉴 / 몬스터정보";
inline constexpr const char* kGatePath = "최상위 / LodingGate";
inline constexpr const char* kGateState = "closeopen";
inline constexpr double kGateSwitchTime = 1.1;  // seconds of scaled time: the gate covers the screen
inline constexpr const char* kDebugLogPath = "메뉴모음 / 메인메뉴 / 디버그로그 / 디버그로그";

// The panel animators' states.
inline constexpr const char* kPanelOpen = "열림";
inline constexpr const char* kPanelOpening = "여는중";
inline constexpr const char* kPanelClosed = "닫힘";
inline constexpr const char* kPanelClosing = "닫는중";

// One row of tab buttons: the buttons (anywhere below `parent`) in value order from `first`.
struct TabRow {
    const char* parent;
    int first;
    std::vector<const char*> buttons;
    const char* offSprite;
    const char* onSprite;
};
const TabRow& EquipmentTabs();   // partbt 1..6
const TabRow& DifficultyTabs();  // diflevel 0..2
const TabRow& StoreTabs();       // shopbt 0..3

// What the monster info panel shows of the enemy it was opened for.
struct MonsterInfo {
    std::string hp;      // the enemy's HP text
    std::string def;     // its defence text
    std::string dmg;     // its attack text
    std::string name;    // its type name ("데미지타워" ...)
    float size = 0;      // 1 for monsters, 100 for buildings
    std::function<void()> OpenRange;  // shows the enemy's range circle
};

struct InfoPanels {
    static constexpr int kShownLogLines = 5;

    int partbt = 0;  // equipment tab 1..6; other values select none
    int shopbt = 0;  // store tab 0..3; other values select none
    std::array<std::string, 6> debugslog{};        // entries 1..5 shown, 5 the newest
    std::array<eng::Object*, 6> background{};      // bound in the scene

    // Scene field "background": up to six object paths separated by ';'.
    void LoadInfoPanelFields(eng::Object* from, const eng::Fields& f, eng::SceneLoadContext& ctx);

    // Gold, cores and the star total on the information bar, in plain decimal.
    static void InfoWindowRe(eng::Object* Allobj, int gold, int cores, int stars);

    // An open panel replays its open state instead of opening again; closing mirrors it.
    static void OpenTankInfo(eng::Object* Allobj);
    static void CloseTankInfo(eng::Object* Allobj);
    // Opens the monster panel and fills it for the enemy (nullptr: the panel opens unfilled).
    static void OpenMonsterInfo(eng::Object* Allobj, const MonsterInfo* targetting);
    static void CloseMonsterInfo(eng::Object* Allobj);

    // The on/off pictures of the three tab rows from partbt, diflevel and shopbt; a value
    // outside its row leaves that row as it is.
    void TabRenew(eng::Object* Allobj, int diflevel) const;

    // The gate transition; the caller starts it on a live behaviour. Plays the gate, waits
    // kGateSwitchTime of scaled time (so it stands still at time scale 0), then activates
    // openobj and deactivates closeobj, each in order.
    static eng::Routine OpenDlay(eng::Object* Allobj, std::vector<eng::Object*> openobj,
                                 std::vector<eng::Object*> closeobj);

    // Appends a line to the debug log and shows the last five, each after a line break.
    void PrintDebug(eng::Object* Allobj, const std::string& log);
    std::string DebugLogText() const;

    void BackgroundDisable();
};

}  // namespace game
