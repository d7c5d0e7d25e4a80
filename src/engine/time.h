#pragma once
// Frame time. The clock is read once per frame; every reading during a frame sees the same value.
// Real time drives menus and buttons; scaled time (real step x time scale) drives the battle.
#include <cstdint>
#include <memory>

namespace eng {

// Source of real seconds. The window build reads the OS clock; tests and headless runs
// step a manual one so every run is repeatable.
class Clock {
public:
    virtual ~Clock() = default;
    virtual double now() = 0;
};

class SystemClock final : public Clock {
public:
    SystemClock();
    double now() override;
private:
    uint64_t start_;
};

class ManualClock final : public Clock {
public:
    double now() override { return t_; }
    void advance(double seconds) { t_ += seconds; }
    void set(double t) { t_ = t; }
private:
    double t_ = 0;
};

class Time {
public:
    // Called by the engine at the start of each frame.
    static void beginFrame();
    static void reset(Clock* clock);  // start-up and tests

    static double realtimeSinceStartup();  // real seconds, read at the start of the frame
    static double time();                  // scaled seconds accumulated since start-up
    static float deltaTime();              // scaled step of this frame
    static float unscaledDeltaTime();      // real step of this frame
    static float timeScale();
    static void setTimeScale(float s);
    static uint64_t frameCount();
    // A long real step (the app was paused) is passed on whole to real-time users, but the
    // scaled step is capped so one frame cannot move the battle by minutes.
    static constexpr float kMaxScaledStep = 0.25f;

    static Clock* clock();
};

}  // namespace eng
