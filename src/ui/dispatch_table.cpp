// The name table: every button of every screen reaches the game through one of these rows.
// Rows are listed in the order of the screens: battle screen, loading screen, main menu,
// stage screen, store, tank management, equipment and inventory, achievements, popups,
// settings and languages, close buttons, tutorial, rows without effect. A screen's rows join
// here, in that place, when its operations exist.
#include <array>
#include <charconv>
#include <string>

#include "core/core_system.h"
#include "engine/object.h"
#include "ui/menu_manager.h"

namespace game {
namespace {

// --- loading screen -----------------------------------------------------------------------------

bool TitleWaitsForTouch(const CoreSystem& cs) { return cs.g_gameload == 2; }

void TouchTitle(MenuManager&, CoreSystem& cs, int) {
    if (cs.Allobj)
        if (eng::Object* title = cs.Allobj->findChild("로드게임")) title->setActive(false);
    cs.AddResultToTime();
}

constexpr std::array kRows{
    // Loading screen: only once the game has loaded; before that a touch does nothing.
    NameRow{.name = "TouchScreen", .test = NameRow::Tapped, .when = TitleWaitsForTouch, .run = TouchTitle},
};

}  // namespace

std::span<const NameRow> NameTableRows() { return kRows; }

bool FamilyNumber(const std::string& tapped, const std::string& literal, int first, int last, int& n) {
    if (tapped.size() <= literal.size() || tapped.compare(0, literal.size(), literal) != 0) return false;
    const char* begin = tapped.data() + literal.size();
    const char* end = tapped.data() + tapped.size();
    // The names are literal + n as n prints: "인벤토리01" or "인벤토리+1" name nothing.
    if (*begin < '0' || *begin > '9' || (*begin == '0' && end - begin > 1)) return false;
    int value = 0;
    const auto [stop, ec] = std::from_chars(begin, end, value);
    if (ec != std::errc() || stop != end || value < first || value > last) return false;
    n = value;
    return true;
}

void MenuManager::NameTable() { RunRows(NameTableRows()); }

void MenuManager::RunRows(std::span<const NameRow> rows) {
    CoreSystem* cs = CoreSystem::SharedSystem();
    if (!cs) return;
    for (const NameRow& row : rows) RunRow(row, *cs);
}

void MenuManager::RunRow(const NameRow& row, CoreSystem& cs) {
    if (row.when && !row.when(cs)) return;
    auto test = [&](const std::string& name) {
        switch (row.test) {
            case NameRow::Tapped: return GetbtupCallback(name);
            case NameRow::Pressed: return GetbtdnCallback(name);
            case NameRow::Held: return GetbtCallback(name);
        }
        return false;
    };
    if (row.last < row.first) {
        if (test(row.name) && row.run) row.run(*this, cs, 0);
        return;
    }
    if (row.test == NameRow::Tapped) {
        // Only the tapped name can match: read its number instead of trying every name.
        int n = 0;
        if (!cs.clickobjname || !FamilyNumber(*cs.clickobjname, row.name, row.first, row.last, n)) return;
        const std::string name = *cs.clickobjname;
        if (test(name) && row.run) row.run(*this, cs, n);
        return;
    }
    for (int n = row.first; n <= row.last; ++n)
        if (test(row.name + std::to_string(n)) && row.run) row.run(*this, cs, n);
}

}  // namespace game
