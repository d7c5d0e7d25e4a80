#pragma once
// The engine context: start-up of the subsystems, the frame, and the window loop.
#include <cstdint>
#include <functional>
#include <string>

#include "engine/math.h"
#include "engine/scene_manager.h"

namespace eng {

class Clock;
class Scene;

using SceneStepFn = void (*)(Scene&);

// How stepScene runs: the screen the UI is laid out for ((0, 0): layout is left alone) and the
// collision step (nullptr: none, as before Physics::install).
struct SceneStep {
    Vec2 screen{};
    SceneStepFn collide = nullptr;
};

// One frame of a scene as Engine::frame runs it once the clock is read (Time::beginFrame) and
// any scene switch is done: layout, OnBegin, layout, pointer events, work queued for the main
// thread, Tick, routines, collision, removals, layout. Drawing and window events are not part
// of it. Test harnesses step scenes with it, so they run the frame the game runs.
void stepScene(Scene& scene, const SceneStep& how = {});

struct EngineConfig {
    bool headless = false;
    std::string dataDir;   // empty: the built-in data folder
    std::string userDir;   // empty: SDL's per-user folder for the game
    uint64_t seed = 0;
    bool seedGiven = false;
    int width = 1600, height = 900;
    Clock* clock = nullptr;  // empty: the system clock
};

class Engine {
public:
    static bool init(const EngineConfig& cfg, std::string* error = nullptr);
    static void shutdown();
    static bool running();
    static const EngineConfig& config();

    // One frame: clock, scene activation, layout, OnBegin, pointer events, Tick, routines,
    // collision, removals. Drawing is separate (present / screenshot).
    static void frame();
    // Hook for the collision step, run after the routines (installed by the collision module).
    static void setPhysicsStep(SceneStepFn step);
    // Reads window events into the input queue; false once the window was closed.
    static bool pumpEvents();
    // Window loop: events, frame, present, then wait out the frame cap. Returns on quit.
    static void runWindowLoop();

    static SceneManager& scenes();
    static Scene* scene();

    static void requestQuit();
    static bool quitRequested();

    static void setTargetFrameRate(int fps);
    static int targetFrameRate();
    static void setVSyncCount(int intervals);
    static int vSyncCount();
    static void setNeverSleep(bool on);
    static const std::string& userDir();
};

}  // namespace eng
