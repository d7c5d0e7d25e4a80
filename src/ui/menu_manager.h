#pragma once
// The per-frame touch step of the main scene: measures the real-time step, counts the press
// window down, runs the dispatcher and times how long the finger is held. The dispatcher asks
// for buttons by name through the tapped / pressed / held tests below.
#include <string>

#include "engine/behaviour.h"
#include "engine/math.h"

namespace game {

class MenuManager : public eng::Component<MenuManager> {
public:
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

    // One pass of the dispatcher.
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
    // The name table: every row tests its button and runs its operation. The rows arrive
    // with the screens they serve; they all go here.
    virtual void NameTable() {}

private:
    void PlayClick();
};

// The battle-field test as plain geometry: p on the map around mapAnchor (size mapSize, with
// a margin of 30) and within 800 x 450 of viewAnchor, edges included.
bool InsideBattleField(eng::Vec3 p, eng::Vec3 mapAnchor, eng::Vec2 mapSize, eng::Vec3 viewAnchor);

}  // namespace game
