/*
 * Turns a clock's seconds into per-frame times held in one global state. beginFrame advances that
 * state, and the getters return what is stored there. reset picks the clock, which the caller
 * keeps alive, and starts all counts over.
 */
#include "engine/time.h"

#include <SDL.h>

namespace eng {
namespace {
struct TimeState {
    Clock* clock = nullptr;
    double startReal = 0;
    double real = 0;
    double scaled = 0;
    float delta = 0;
    float unscaled = 0;
    float scale = 1;
    uint64_t frame = 0;
};
TimeState g;
SystemClock g_defaultClock;
}  // namespace

SystemClock::SystemClock() : start_(SDL_GetPerformanceCounter()) {}
double SystemClock::now() {
    return static_cast<double>(SDL_GetPerformanceCounter() - start_) / static_cast<double>(SDL_GetPerformanceFrequency());
}

void Time::reset(Clock* clock) {
    g = TimeState{};
    g.clock = clock ? clock : &g_defaultClock;
    g.startReal = g.clock->now();
}

Clock* Time::clock() {
    if (!g.clock) reset(nullptr);
    return g.clock;
}

void Time::beginFrame() {
    const double now = clock()->now() - g.startReal;
    g.unscaled = static_cast<float>(now - g.real);
    g.real = now;
    // After a 2 second pause at scale 0.5, unscaled is 2, step is 0.25 and delta is 0.125.
    const float step = g.unscaled < kMaxScaledStep ? g.unscaled : kMaxScaledStep;
    g.delta = step * g.scale;
    g.scaled += g.delta;
    ++g.frame;
}

double Time::realtimeSinceStartup() { return g.real; }
double Time::time() { return g.scaled; }
float Time::deltaTime() { return g.delta; }
float Time::unscaledDeltaTime() { return g.unscaled; }
float Time::timeScale() { return g.scale; }
// A negative scale becomes 0, which freezes scaled time while real time runs on.
void Time::setTimeScale(float s) { g.scale = s < 0 ? 0 : s; }
uint64_t Time::frameCount() { return g.frame; }

}  // namespace eng
