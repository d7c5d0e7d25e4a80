/*
 * Fills and animates the shared displays: info bar, tank and monster panels, tab rows, gate and
 * debug log. Widgets are looked up by path on every call, and a failed lookup is logged and
 * skipped, so a gap in the scene costs one display and not the whole update. The tab rows are
 * fixed tables that TabRenew compares with the selected numbers. The CoreSystem methods at the end
 * pass the controller's own values in.
 */
#include "ui/info_panels.h"

#include "core/core_system.h"

#include <string_view>

#include "core/table_util.h"
#include "engine/animator.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/scene_file.h"
#include "engine/ui.h"

namespace game {

namespace {

eng::Object* FindOrLog(eng::Object* Allobj, std::string_view path, const char* who) {
    eng::Object* o = Allobj ? Allobj->find(path) : nullptr;
    // A string_view need not end in a null character, so the length is passed along with the
    // pointer.
    if (!o)
        eng::logWarn("%s: \"전체오브젝트 / %.*s\" is missing", who, static_cast<int>(path.size()), path.data());
    return o;
}

eng::Text* TextAt(eng::Object* Allobj, std::string_view path, const char* who) {
    eng::Object* o = FindOrLog(Allobj, path, who);
    if (!o) return nullptr;
    auto* t = o->get<eng::Text>();
    if (!t) eng::logWarn("%s: \"%s\" has no text", who, o->path().c_str());
    return t;
}

eng::Animator* AnimatorAt(eng::Object* Allobj, std::string_view path, const char* who) {
    eng::Object* o = FindOrLog(Allobj, path, who);
    if (!o) return nullptr;
    auto* a = o->get<eng::Animator>();
    if (!a) eng::logWarn("%s: \"%s\" has no animator", who, o->path().c_str());
    return a;
}

void SetTextAt(eng::Object* Allobj, std::string_view path, const std::string& value, const char* who) {
    if (eng::Text* t = TextAt(Allobj, path, who)) t->setText(value);
}

// Opening: an open panel replays "열림", anything else plays "여는중". Closing mirrors it.
void SwingPanel(eng::Object* Allobj, const char* path, bool open) {
    const char* who = open ? "opening an info panel" : "closing an info panel";
    eng::Animator* a = AnimatorAt(Allobj, path, who);
    if (!a) return;
    const char* rest = open ? kPanelOpen : kPanelClosed;
    const char* moving = open ? kPanelOpening : kPanelClosing;
    // Asking for the resting state first keeps a panel that is already open from swinging open a
    // second time.
    a->Play(a->isState(rest) ? rest : moving, 0, 0);
}

void RenewRow(eng::Object* Allobj, const TabRow& row, int value) {
    // Turns the selected number into a button position. Equipment tabs count from 1, so value 3
    // gives index 2, "BT보조장비". A number outside the row leaves all its sprites as they are.
    const int index = value - row.first;
    if (index < 0 || static_cast<size_t>(index) >= row.buttons.size()) return;
    eng::Object* parent = FindOrLog(Allobj, row.parent, "tabs");
    if (!parent) return;
    const std::string on = SpriteIfExists(row.onSprite);
    const std::string off = SpriteIfExists(row.offSprite);
    for (size_t i = 0; i < row.buttons.size(); ++i) {
        eng::Object* b = parent->findDescendant(row.buttons[i]);
        eng::Image* img = b ? b->get<eng::Image>() : nullptr;
        if (!img) {
            eng::logWarn("tabs: \"%s\" has no image button \"%s\"", parent->path().c_str(), row.buttons[i]);
            // One missing button does not stop the others from being redrawn.
            continue;
        }
        img->setSprite(static_cast<int>(i) == index ? on : off);
    }
}

std::string Trimmed(const std::string& s) {
    const size_t b = s.find_first_not_of(" \t\r\n");
    // Blank input has no first character to keep, and b would be npos in the substr below.
    // Otherwise both ends are inclusive: " a b " gives b = 1, e = 3 and a length of 3.
    if (b == std::string::npos) return {};
    const size_t e = s.find_last_not_of(" \t\r\n");
    return s.substr(b, e - b + 1);
}

}  // namespace

const TabRow& EquipmentTabs() {
    // Built on the first call and kept, so the returned reference stays valid. The second value is
    // the number of the first button: 1 here, 0 in the other two rows.
    static const TabRow row{"메뉴모음 / 장비관리", 1,
                            {"BT주무기", "BT특수무기", "BT보조장비", "BT장비조합", "BT등급강화", "BT지원공격"},
                            "Imagekr/UI/partsmanagement/Btn_PartsOff", "Imagekr/UI/partsmanagement/Btn_PartsOn"};
    return row;
}

const TabRow& DifficultyTabs() {
    static const TabRow row{"메뉴모음 / 게임시작 / 설명", 0, {"BT난이도하", "BT난이도중", "BT난이도상"},
                            "Imagekr/UI/gamestart/Btn_level", "Imagekr/UI/gamestart/Btn_levelOn"};
    return row;
}

const TabRow& StoreTabs() {
    static const TabRow row{"메뉴모음 / 상점", 0, {"BT장비상점", "BT골드상점", "BT코어상점", "BT추천상점"},
                            "Imagekr/UI/shop/Btn_shopOff", "Imagekr/UI/shop/Btn_shopOn"};
    return row;
}

void InfoPanels::LoadInfoPanelFields(eng::Object* from, const eng::Fields& f, eng::SceneLoadContext& ctx) {
    // Without the field the background slots keep what they hold.
    if (!f.has("background")) return;
    const std::vector<std::string> paths = f.list("background");
    if (paths.size() > background.size()) f.bad("background", "at most six objects");
    // Bounded by both sizes, so entries beyond the slots are never written. An entry's position in
    // the list decides its slot.
    for (size_t i = 0; i < paths.size() && i < background.size(); ++i)
        ctx.refObject(from, Trimmed(paths[i]), background[i]);
}

void InfoPanels::InfoWindowRe(eng::Object* Allobj, int gold, int cores, int stars) {
    SetTextAt(Allobj, kGoldTextPath, std::to_string(gold), "info bar");
    SetTextAt(Allobj, kCoreTextPath, std::to_string(cores), "info bar");
    SetTextAt(Allobj, kStarTextPath, std::to_string(stars), "info bar");
}

void InfoPanels::OpenTankInfo(eng::Object* Allobj) { SwingPanel(Allobj, kTankInfoPath, true); }
void InfoPanels::CloseTankInfo(eng::Object* Allobj) { SwingPanel(Allobj, kTankInfoPath, false); }
void InfoPanels::CloseMonsterInfo(eng::Object* Allobj) { SwingPanel(Allobj, kMonsterInfoPath, false); }

void InfoPanels::OpenMonsterInfo(eng::Object* Allobj, const MonsterInfo* targetting) {
    // The panel swings open before the target is checked, so without a target it still opens, with
    // the texts it had before.
    SwingPanel(Allobj, kMonsterInfoPath, true);
    if (!targetting) {
        eng::logWarn("monster info opened without a target");
        return;
    }
    // OpenRange is optional: a target that has not set it just shows its figures.
    if (targetting->OpenRange) targetting->OpenRange();
    eng::Object* window = FindOrLog(Allobj, std::string(kMonsterInfoPath) + " / 윈도우", "monster info");
    if (!window) return;
    auto text = [window](const char* path) -> eng::Text* {
        eng::Object* o = window->find(path);
        eng::Text* t = o ? o->get<eng::Text>() : nullptr;
        if (!t) eng::logWarn("monster info: \"%s\" has no text \"%s\"", window->path().c_str(), path);
        return t;
    };
    eng::Text* hp = text("체력 / 체력text");
    eng::Text* def = text("방어력 / 방어력text");
    eng::Text* dmg = text("공격력 / 공격력text");
    // Each text is set on its own, so a missing one does not hold back the rest.
    if (hp) hp->setText(targetting->hp);
    if (def) def->setText(targetting->def);
    if (dmg) dmg->setText(targetting->dmg);

    eng::Object* attack = window->findChild("공격력");
    if (!attack) return;  // already logged with its text
    // From size 50 up the target's own dmg text is replaced. "데미지타워" shows 1 with the attack row
    // visible; any other building gets 0 and its row is hidden.
    if (targetting->size >= 50) {  // an enemy building
        if (dmg) dmg->setText("0");
        const bool damageTower = targetting->name == "데미지타워";
        attack->setActive(damageTower);
        if (damageTower && dmg) dmg->setText("1");
    } else {
        // The window is shared between targets, so a row hidden for a building has to be switched
        // on again for the next ordinary monster.
        attack->setActive(true);
    }
}

void InfoPanels::TabRenew(eng::Object* Allobj, int diflevel) const {
    // partbt and shopbt are this object's own selections, while the difficulty comes from the
    // caller.
    RenewRow(Allobj, EquipmentTabs(), partbt);
    RenewRow(Allobj, DifficultyTabs(), diflevel);
    RenewRow(Allobj, StoreTabs(), shopbt);
}

// The lists are taken by value because the routine outlives the call: references to the caller's
// vectors could dangle after the wait. The objects themselves are held by plain pointers and must
// still exist when the wait ends.
eng::Routine InfoPanels::OpenDlay(eng::Object* Allobj, std::vector<eng::Object*> openobj,
                                      std::vector<eng::Object*> closeobj) {
    // Without the gate the switch still happens: the lists are what the callers need.
    if (eng::Animator* gate = AnimatorAt(Allobj, kGatePath, "gate")) gate->Play(kGateState, 0, 0);
    co_await eng::WaitSeconds{kGateSwitchTime};
    for (eng::Object* o : openobj)
        if (o) o->setActive(true);
    // Closing runs second, so an object in both lists ends up inactive.
    for (eng::Object* o : closeobj)
        if (o) o->setActive(false);
}

std::string InfoPanels::DebugLogText() const {
    std::string shown;
    // Joins the newest kShownLogLines entries, oldest first, each with a line break in front, so
    // the text begins with one. kShownLogLines must not exceed the log's size, or the unsigned
    // subtraction wraps.
    for (size_t i = debugslog.size() - kShownLogLines; i < debugslog.size(); ++i) shown += "\n" + debugslog[i];
    return shown;
}

void InfoPanels::PrintDebug(eng::Object* Allobj, const std::string& log) {
    // Moves every entry one place down, which drops the oldest and frees the last place for the
    // new line. The log keeps its length, so entries not written yet show as they were
    // initialised.
    for (size_t i = 0; i + 1 < debugslog.size(); ++i) debugslog[i] = debugslog[i + 1];
    debugslog.back() = log;
    SetTextAt(Allobj, kDebugLogPath, DebugLogText(), "debug log");
}

void InfoPanels::BackgroundDisable() {
    for (eng::Object* o : background)
        if (o) o->setActive(false);
}

// --- the controller's shared displays ----------------------------------------------------

void CoreSystem::InfoWindowRe() {
    // The order matters, since all three are plain ints: gold, then cores, then stars.
    InfoPanels::InfoWindowRe(Allobj, playerdata.Getmoney(), playerdata.Getcash(), CheckAllStar());
}

void CoreSystem::PrintDebug(const std::string& line) { info().PrintDebug(Allobj, line); }

}  // namespace game
