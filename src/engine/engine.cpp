#include "engine/engine.h"

#include <SDL.h>

#include <filesystem>

#include "engine/animator.h"
#include "engine/audio.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/main_thread_queue.h"
#include "engine/physics.h"
#include "engine/prefs.h"
#include "engine/random.h"
#include "engine/render.h"
#include "engine/resources.h"
#include "engine/time.h"
#include "engine/ui.h"

namespace eng {
namespace {
struct EngineState {
    bool running = false;
    bool quit = false;
    EngineConfig cfg;
    std::string userDir;
    SceneManager* scenes = nullptr;
    SceneStepFn physics = nullptr;
    int targetFps = 60;
    int vsync = 1;
};
EngineState g;
}  // namespace

bool Engine::init(const EngineConfig& cfg, std::string* error) {
    if (g.running) shutdown();
    g = EngineState{};
    g.cfg = cfg;
    if (cfg.headless) {
        // No window, no sound card: the dummy drivers keep SDL's other services working.
        SDL_setenv("SDL_VIDEODRIVER", "dummy", 0);
        SDL_setenv("SDL_AUDIODRIVER", "dummy", 0);
    }
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) {
        if (error) *error = std::string("SDL could not start: ") + SDL_GetError();
        return false;
    }
    if (!cfg.dataDir.empty()) Resources::setDataDir(cfg.dataDir);
    // The user folder: SDL's per-user folder unless one is given (tests always give one,
    // since asking SDL creates the folder).
    if (!cfg.userDir.empty()) {
        g.userDir = cfg.userDir;
    } else if (char* p = SDL_GetPrefPath("Kestrelmoor", "Kestrelmoor")) {
        g.userDir = p;
        SDL_free(p);
        if (!g.userDir.empty() && g.userDir.back() == '/') g.userDir.pop_back();
    } else {
        g.userDir = ".";
    }
    std::error_code ec;
    std::filesystem::create_directories(g.userDir, ec);
    Time::reset(cfg.clock);
    Random::seed(cfg.seedGiven ? cfg.seed : static_cast<uint64_t>(SDL_GetPerformanceCounter()));
    Prefs::open(g.userDir);
    Renderer::Config rc;
    rc.headless = cfg.headless;
    rc.width = cfg.width;
    rc.height = cfg.height;
    if (!Renderer::init(rc, error)) {
        Prefs::close();
        SDL_Quit();
        return false;
    }
    Audio::init(cfg.headless);
    Input::reset();
    VirtualInput::clear();
    MainThreadQueue::clear();
    registerUIComponents();
    registerAnimationComponents();
    g.scenes = new SceneManager();
    g.running = true;
    Physics::install();
    return true;
}

void Engine::shutdown() {
    if (!g.running) return;
    if (g.scenes && g.scenes->current()) g.scenes->current()->sendQuit();
    delete g.scenes;
    g.scenes = nullptr;
    Audio::shutdown();
    Renderer::shutdown();
    Prefs::close();
    SDL_Quit();
    g.running = false;
}

bool Engine::running() { return g.running; }
const EngineConfig& Engine::config() { return g.cfg; }
const std::string& Engine::userDir() { return g.userDir; }
SceneManager& Engine::scenes() { return *g.scenes; }
Scene* Engine::scene() { return g.scenes ? g.scenes->current() : nullptr; }
void Engine::setPhysicsStep(SceneStepFn step) { g.physics = step; }
void Engine::requestQuit() { g.quit = true; }
bool Engine::quitRequested() { return g.quit; }
void Engine::setTargetFrameRate(int fps) { g.targetFps = fps; }
int Engine::targetFrameRate() { return g.targetFps; }
void Engine::setVSyncCount(int intervals) {
    g.vsync = intervals;
    Renderer::setVSync(intervals > 0);
}
int Engine::vSyncCount() { return g.vsync; }
void Engine::setNeverSleep(bool on) {
    if (on) SDL_DisableScreenSaver();
    else SDL_EnableScreenSaver();
}

void stepScene(Scene& s, const SceneStep& how) {
    // Laid out before OnBegin reads a widget, and again for the pointer events when an
    // OnBegin ran (layout is idempotent: with no hook in between the pass would change nothing).
    layoutUI(s, how.screen);
    if (s.runBegins()) layoutUI(s, how.screen);
    Input::dispatch(s);
    MainThreadQueue::drain();
    s.runTicks();
    s.runRoutines();
    if (how.collide) how.collide(s);
    s.runRemovals();
    layoutUI(s, how.screen);
}

void Engine::frame() {
    Time::beginFrame();
    g.scenes->advance();
    // A scene loaded by a hook during the frame is put in place once the frame is over, so
    // nothing below walks a scene that was freed under it.
    g.scenes->setInFrame(true);
    if (Scene* s = g.scenes->current()) stepScene(*s, {.screen = Renderer::screenSize(), .collide = g.physics});
    else MainThreadQueue::drain();
    g.scenes->setInFrame(false);
    Prefs::saveIfChanged();
}

bool Engine::pumpEvents() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        if (e.type == SDL_QUIT) {
            g.quit = true;
            continue;
        }
        if (e.type == SDL_WINDOWEVENT) {
            Scene* s = scene();
            if (s && e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) s->sendFocus(true);
            if (s && e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) s->sendFocus(false);
            if (s && e.window.event == SDL_WINDOWEVENT_MINIMIZED) s->sendPause(true);
            if (s && e.window.event == SDL_WINDOWEVENT_RESTORED) s->sendPause(false);
            continue;
        }
        if (e.type == SDL_APP_WILLENTERBACKGROUND) {
            if (Scene* s = scene()) s->sendPause(true);
            continue;
        }
        if (e.type == SDL_APP_DIDENTERFOREGROUND) {
            if (Scene* s = scene()) s->sendPause(false);
            continue;
        }
        Input::handleSDLEvent(e);
    }
    return !g.quit;
}

void Engine::runWindowLoop() {
    while (!g.quit) {
        const Uint64 start = SDL_GetPerformanceCounter();
        if (!pumpEvents()) break;
        frame();
        if (Scene* s = scene()) Renderer::present(*s);
        // Vertical sync paces the loop where the driver honours it; the cap covers the rest.
        if (g.targetFps > 0) {
            const double budget = 1.0 / g.targetFps;
            const double spent = static_cast<double>(SDL_GetPerformanceCounter() - start) / static_cast<double>(SDL_GetPerformanceFrequency());
            if (spent < budget) SDL_Delay(static_cast<Uint32>((budget - spent) * 1000.0));
        }
    }
}

}  // namespace eng
