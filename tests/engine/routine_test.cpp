/*
 * Drives coroutines that wait on frames, time or a condition, with a clock moved by hand so that
 * the frame on which a wait ends can be counted. Frame holds the clock and the scene and runs one
 * engine frame per step(); makeHost() puts a Host into that scene, and the Host's coroutines write
 * to log as they get past their waits. A test starts them through StartRoutine(), steps frames,
 * then reads log for the order of events and alive for whether their locals are gone. The time
 * scale outlasts a test, so Frame sets it to 1 on entry and again on exit.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/object.h"
#include "engine/scene.h"
#include "engine/time.h"

using namespace eng;

namespace {

struct Frame {
    ManualClock clock;
    Scene scene{"routines"};
    Frame() { Time::reset(&clock); Time::setTimeScale(1); }
    ~Frame() { Time::setTimeScale(1); }
    void step(double dt = 1.0 / 60) {
        clock.advance(dt);
        Time::beginFrame();
        eng::stepScene(scene);
    }
    // Adding 0.5 before the cast rounds to the nearest whole frame, so a product just under a
    // whole number does not lose one: 0.45 s is 27 steps, 0.1 s is 6.
    void seconds(double s) { for (int i = 0; i < static_cast<int>(s * 60 + 0.5); ++i) step(); }
};

// Counts how many of its locals are alive, to see that stopping a routine destroys them.
struct Guard {
    int* alive;
    explicit Guard(int* a) : alive(a) { ++*alive; }
    ~Guard() { --*alive; }
};

struct Host : Component<Host> {
    static constexpr const char* kType = "Host";
    std::vector<std::string> log;
    int alive = 0;
    bool flag = false;

    Routine scaled(double s) {
        log.push_back("start");
        co_await WaitSeconds{s};
        log.push_back("scaled done");
    }
    Routine real(double s) {
        co_await WaitRealtime{s};
        log.push_back("real done");
    }
    // With n = 3 the first three resumes log f0, f1 and f2; the third also leaves the loop, so the
    // guard dies in that same frame.
    Routine frames(int n) {
        Guard g(&alive);
        for (int i = 0; i < n; ++i) {
            co_await NextFrame{};
            log.push_back("f" + std::to_string(i));
        }
    }
    Routine until() {
        co_await WaitUntil{[this] { return flag; }};
        log.push_back("until done");
    }
    Routine hideSelf() {
        Guard g(&alive);
        co_await NextFrame{};
        object().setActive(false);  // ends this very routine
        log.push_back("after hide");
        co_await NextFrame{};
        log.push_back("never");
    }
};

Host* makeHost(Frame& f) {
    Object* o = f.scene.createRoot("host");
    return o->add<Host>();
}

}  // namespace

TEST(Routines, RunAtOnceUntilTheirFirstWait) {
    Frame f;
    Host* h = makeHost(f);
    h->StartRoutine(h->scaled(1));
    EXPECT_EQ(h->log, (std::vector<std::string>{"start"}));
}

TEST(Routines, ScaledWaitsStandStillAtTimeScaleZeroRealWaitsRunOn) {
    Frame f;
    Host* h = makeHost(f);
    h->StartRoutine(h->scaled(0.5));
    h->StartRoutine(h->real(0.5));
    Time::setTimeScale(0);
    f.seconds(2);
    EXPECT_EQ(h->log, (std::vector<std::string>{"start", "real done"}));
    Time::setTimeScale(1);
    // 27 frames bring the scaled wait to 0.45 s of its 0.5 s; the 6 after them take it to 0.55 s.
    // The two seconds at scale zero added nothing.
    f.seconds(0.45);
    EXPECT_EQ(h->log.size(), 2u);
    f.seconds(0.1);
    EXPECT_EQ(h->log.back(), "scaled done");
}

TEST(Routines, TimeScaleStretchesScaledWaits) {
    Frame f;
    Host* h = makeHost(f);
    Time::setTimeScale(0.5f);
    h->StartRoutine(h->scaled(1));
    // At half speed 114 frames are 0.95 s of scaled time, short of the 1 s wait; 12 more make 1.05
    // s.
    f.seconds(1.9);
    EXPECT_EQ(h->log.size(), 1u);
    f.seconds(0.2);
    EXPECT_EQ(h->log.back(), "scaled done");
}

TEST(Routines, NextFrameResumesOncePerFrameStartingNextFrame) {
    Frame f;
    Host* h = makeHost(f);
    f.step();
    h->StartRoutine(h->frames(3));
    EXPECT_TRUE(h->log.empty());
    f.step();
    EXPECT_EQ(h->log, (std::vector<std::string>{"f0"}));
    f.step();
    f.step();
    EXPECT_EQ(h->log, (std::vector<std::string>{"f0", "f1", "f2"}));
    EXPECT_EQ(h->alive, 0);
    EXPECT_TRUE(h->routines().empty());
}

TEST(Routines, UntilIsTriedEachFrame) {
    Frame f;
    Host* h = makeHost(f);
    h->StartRoutine(h->until());
    f.seconds(1);
    EXPECT_TRUE(h->log.empty());
    h->flag = true;
    f.step();
    EXPECT_EQ(h->log, (std::vector<std::string>{"until done"}));
}

TEST(Routines, HidingTheHostEndsItsRoutinesAndRunsTheirDestructors) {
    Frame f;
    Host* h = makeHost(f);
    auto ref = h->StartRoutine(h->frames(100));
    f.step();
    EXPECT_EQ(h->alive, 1);
    h->object().setActive(false);
    // No step lies between hiding and this check: the locals must be destroyed within setActive()
    // itself.
    EXPECT_EQ(h->alive, 0);
    EXPECT_TRUE(ref.done());
    h->object().setActive(true);
    f.seconds(1);
    EXPECT_EQ(h->log, (std::vector<std::string>{"f0"}));  // nothing resumed the old routine
}

TEST(Routines, HostHidingItselfFromInsideTheRoutineEndsItSafely) {
    Frame f;
    Host* h = makeHost(f);
    h->StartRoutine(h->hideSelf());
    // Both routines count in the same alive, so zero below means that neither guard is left.
    h->StartRoutine(h->frames(100));
    f.step();
    f.step();
    // The routine runs on to its next wait, then is gone; its sibling ends too.
    EXPECT_EQ(h->alive, 0);
    EXPECT_TRUE(h->routines().empty());
    h->object().setActive(true);
    f.seconds(0.5);
    EXPECT_EQ(std::count(h->log.begin(), h->log.end(), "never"), 0);
}

TEST(Routines, StartingOnAHiddenHostIsRefused) {
    Frame f;
    Host* h = makeHost(f);
    h->object().setActive(false);
    auto ref = h->StartRoutine(h->frames(1));
    EXPECT_FALSE(ref.valid());
    EXPECT_EQ(h->alive, 0);  // the routine's frame was destroyed without running
}

TEST(Routines, DestroyingTheHostEndsRoutines) {
    Frame f;
    Host* h = makeHost(f);
    // This points into the host, so it may be read only while the host exists, not after the step
    // that frees it.
    int* alive = &h->alive;
    h->StartRoutine(h->frames(100));
    f.step();
    EXPECT_EQ(*alive, 1);
    h->object().destroy();
    f.step();  // hidden at the end of this frame, then freed; ASan checks the rest
    EXPECT_EQ(f.scene.rootCount(), 0u);
}
