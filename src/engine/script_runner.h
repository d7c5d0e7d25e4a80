#pragma once
// Headless scripts: a text file of commands, one a line, run against the real engine frame by
// frame on a manual clock (60 frames per simulated second), so a run is the same every time.
// Nothing is drawn except for screenshots.
//
//   # comment; blank lines are ignored
//   frames N                  run N frames
//   wait SECONDS              run ceil(SECONDS x 60) frames of simulated real time
//   tap PATH                  press over PATH's on-screen centre, 3 frames, release, 2 frames
//   press PATH                press over PATH and hold it, 1 frame (wait, then move or release:
//                             a press held on a tank picks it up)
//   move PATH                 move the held press onto PATH's on-screen point, in 6 steps of
//                             1 frame each
//   move X Y                  move the held press by (X, Y) screen pixels (y up), the same way
//   release                   release the held press where the pointer is, 1 frame
//   drag PATH X Y             press on PATH, 2 frames, move by (X, Y) screen pixels (y up) in
//                             6 steps of 1 frame each, release, 2 frames
//   screenshot FILE.png       draw the scene into FILE.png (relative to the working folder;
//                             missing folders are made)
//   expect-active PATH        PATH is active in the hierarchy
//   expect-inactive PATH
//   expect-text PATH TEXT     PATH's Text reads TEXT (the rest of the line up to its trailing
//                             spaces; \n is a line break, \\ a backslash; nothing: empty)
//   print-text PATH           write PATH's Text to the output, then a line break
//   background                send the app to the background (the pause hooks), 1 frame
//   foreground                bring it back, 1 frame
//   app-quit                  quit as the window's close button does and end the script
//                             (the quit hooks run in the engine's shutdown)
//   quit                      end the script here
//
// The program may add verbs of its own (addVerb): VERB REST-OF-LINE, then 1 frame.
//
// The tap hold is long enough for a virtual button's "pressed this frame" rule (true in the
// frame after the press was dispatched) and for the tap itself, which fires on release.
// tap, press and drag need an active object with a point on screen: a UI object's rectangle
// centre, else its position under the main camera. They refuse to start while the pointer is
// held (by press, or by a real
// pointer in the window build); release lets go where the engine last saw the pointer.
//
// PATH is "root / child / ..." from a root object (inactive objects are found), or a bare name
// that exactly one active object carries (a root's name also works alone). Objects are looked
// up in the current scene when each command runs, since the scene may change under a script.
// In expect-text the path ends at the first space that is not part of " / "; put the path in
// double quotes when a name holds a space. Elsewhere the path is the whole argument (drag: all
// but the last two words), quotes optional.
//
// A failure stops the script: the result names "FILE:LINE: reason". The whole script is read
// before the first frame runs, so a malformed line fails at once. A game that quits while
// commands are left fails at the first one not run.
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <map>
#include <string>
#include <vector>

#include "engine/math.h"

namespace eng {

class ManualClock;
class Object;

struct ScriptResult {
    bool ok = true;
    int line = 0;         // line of the failing command (0: the file itself)
    std::string message;  // "FILE:LINE: reason" on failure
};

class ScriptRunner {
public:
    static constexpr int kFramesPerSecond = 60;
    static constexpr double kFrameSeconds = 1.0 / kFramesPerSecond;
    static constexpr int kTapHoldFrames = 3;
    static constexpr int kTapAfterFrames = 2;
    static constexpr int kDragSteps = 6;

    // The engine must run on `clock` (EngineConfig::clock). print-text writes to `out`.
    explicit ScriptRunner(ManualClock& clock);
    ScriptRunner(ManualClock& clock, std::ostream& out);

    ScriptResult runFile(const std::string& path);
    ScriptResult runText(const std::string& text, const std::string& label);

    // A verb of the program's own: gets the rest of the line; false with `error` fails the
    // script. Registered before a script is read.
    using ExtraVerb = std::function<bool(const std::string& arg, std::string& error)>;
    static void addVerb(const std::string& name, ExtraVerb run);

    // Called after every frame the script runs (the window build presents here).
    void setFrameHook(std::function<void()> hook) { frameHook_ = std::move(hook); }
    uint64_t framesRun() const { return framesRun_; }

private:
    enum class Verb { Frames, Wait, Tap, Press, Release, Move, Drag, Screenshot, ExpectActive, ExpectInactive, ExpectText, PrintText, Background, Foreground, Extra, AppQuit, Quit };
    struct Command {
        Verb verb{};
        int line = 0;
        std::string path;  // object path, or the file of a screenshot
        std::string text;  // expect-text
        int frames = 0;    // frames, wait
        Vec2 offset{};     // drag, move
        bool toPath = false;  // move: onto `path` rather than by `offset`
    };
    // Reads a script into commands; false with `error` set to "reason" and `errorLine`.
    static std::map<std::string, ExtraVerb>& ExtraVerbs();
    static bool parse(const std::string& text, std::vector<Command>& out, std::string& error, int& errorLine);

    // Each returns false with `error` set to the reason.
    bool execute(const Command& c, std::string& error);
    bool step(int frames);
    // The held pointer from `from` to `to` in kDragSteps frames, ending exactly on `to`.
    void glide(Vec2 from, Vec2 to);
    Object* resolve(const std::string& path, std::string& error) const;
    bool pointOnScreen(Object& o, Vec2& out, std::string& error) const;
    Object* resolveLive(const std::string& path, std::string& error) const;

    ManualClock& clock_;
    std::ostream& out_;
    std::function<void()> frameHook_;
    uint64_t framesRun_ = 0;
};

}  // namespace eng
