#pragma once
// The per-frame touch step of the main scene: measures the real-time step, counts the press
// window down, runs the dispatcher and times how long the finger is held. The dispatcher asks
// for buttons by name through the tapped / pressed / held tests below.
#include <cstdint>
#include <span>
#include <string>

#include "engine/behaviour.h"
#include "engine/math.h"

namespace eng {
class Object;
}

namespace game {

class CoreSystem;
class MenuManager;

// One row of the name table: a button name (or the literal a decimal number follows), the
// test it is asked with, and the operation it runs. Rows are tried in table order, and a
// match does not end the table.
struct NameRow {
    enum Test : uint8_t { Tapped, Pressed, Held };
    const char* name = "";
    Test test = Tapped;
    // A family: the names name + n for n = first..last (no sign, no leading zeros).
    int first = 0, last = -1;
    // Asked before the name is tested; a row whose condition fails neither clicks nor closes
    // the press window. Empty: always.
    bool (*when)(const CoreSystem&) = nullptr;
    void (*run)(MenuManager&, CoreSystem&, int n) = nullptr;
};
// The rows of the name table, in the order the screens list them.
std::span<const NameRow> NameTableRows();
// n when `tapped` is literal + n with n in first..last written plainly in decimal.
bool FamilyNumber(const std::string& tapped, const std::string& literal, int first, int last, int& n);

class MenuManager : public eng::Component<MenuManager> {
public:
    // Closes the panel of the pressed button (its parent) and the shared inventory with it.
    void MenuClose();
    static constexpr const char* kType = "MenuManager";

    double StartTime = 0;   // real time at the previous step (double: float loses ms after hours)
    float Second = 0;       // real-time step of this frame
    int ontimecheck = 0;    // 1 while the step runs, so it is never entered twice
    float touchtime = 0;    // seconds the pointer has been held while `stay` is set
    bool stay = false;
    bool clickt = false;    // a tank body is being held
    int stayt = 0;          // battle slot 1..5 of the held tank
    float mapscrolltime = 0;
    eng::Vec2 inmousepos{};
    eng::Vec3 lastmappos{}, nowmappos{}, movemappos{};
    std::string productname;

    void OnBegin() override;
    void Tick() override;

    // One pass of the dispatcher. Exactly one branch runs each frame, in this order: a skill
    // aimed at the field, a camera drag on the floor "바닥", the release of the pointer (which
    // may end a tank drag with a move order), the hold step and the name table (no tank drag
    // in progress), the drag display (a tank drag with the pointer held), else the markers
    // are cleared. So the table never runs in a release frame: a tap is dispatched in the
    // next frame, within its press window.
    void CheckMenu();

    // Was the named button tapped? Closes the window and clicks on a match.
    bool GetbtupCallback(const std::string& get);
    // Did the named button go down in the previous frame? Closes the window and clicks.
    bool GetbtdnCallback(const std::string& get);
    // Is the named button pressed and not yet tapped? Closes the window, no click.
    bool GetbtCallback(const std::string& get);

    // Is the pointer inside the battle field (on the map and inside the view)?
    bool CheckMPoint() const;

protected:
    // Runs the rows of NameTableRows() (dispatch_table.cpp).
    virtual void NameTable();
    // Every row in turn: a match does not end the table.
    void RunRows(std::span<const NameRow> rows);

private:
    void PlayClick();
    void RunRow(const NameRow& row, CoreSystem& cs);
    void CameraDrag(CoreSystem& cs);
    void EndPointer(CoreSystem& cs);
    void HoldAndTable(CoreSystem& cs);
    void DragDisplay(CoreSystem& cs);
    void ClearMarkers(CoreSystem& cs);
    // Distance from the dragged tank to inmousepos in the local space of "플레이어"; -1 when
    // the tank or its parent is missing.
    float DragDistance(const CoreSystem& cs, int slot) const;
};


}  // namespace game
