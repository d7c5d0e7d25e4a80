#pragma once
// Timed routines: C++20 coroutines owned by a behaviour and resumed once per frame,
// after the Tick hooks. A routine runs at once until its first wait.
//
// g++ 12 rules that keep these safe (each has bitten someone):
//  - never write a capturing lambda coroutine: captures die at the first suspension;
//  - take parameters by value: references dangle after the first suspension;
//  - co_await only as a whole statement or `auto x = co_await ...;`
//    (never inside ?:, brace initialisers, call arguments or structured bindings);
//  - keep the runner flat: a routine that needs another one waits on its handle.
#include <coroutine>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace eng {

enum class WaitKind : uint8_t { None, Frame, Scaled, Real, Until };

struct RoutineState;

class Routine {
public:
    struct promise_type {
        WaitKind wait = WaitKind::None;
        double until = 0;        // clock value at which a timed wait ends
        uint64_t frame = 0;      // frame in which the routine suspended
        std::function<bool()> condition;
        std::shared_ptr<RoutineState> state;

        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception();
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : h_(h) {}
    Routine(Routine&& o) noexcept : h_(o.h_) { o.h_ = {}; }
    Routine& operator=(Routine&& o) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    Handle release() { auto h = h_; h_ = {}; return h; }

private:
    Handle h_{};
};

// Shared with whoever holds a RoutineRef, so a finished or stopped routine can be asked about safely.
struct RoutineState {
    bool done = false;
};

class RoutineRef {
public:
    RoutineRef() = default;
    explicit RoutineRef(std::shared_ptr<RoutineState> s) : s_(std::move(s)) {}
    bool valid() const { return s_ != nullptr; }
    bool done() const { return !s_ || s_->done; }
private:
    std::shared_ptr<RoutineState> s_;
};

// --- awaitables ---------------------------------------------------------------------------
struct RoutineClockView {
    static uint64_t frame();
    static double scaledTime();
    static double realTime();
};

struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept {
        auto& p = h.promise();
        p.wait = WaitKind::Frame;
        p.frame = RoutineClockView::frame();
    }
    void await_resume() const noexcept {}
};

// Seconds of scaled time: stands still while the time scale is 0.
struct WaitSeconds {
    double seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept {
        auto& p = h.promise();
        p.wait = WaitKind::Scaled;
        p.frame = RoutineClockView::frame();
        p.until = RoutineClockView::scaledTime() + seconds;
    }
    void await_resume() const noexcept {}
};

// Seconds of real time: runs on while the time scale is 0.
struct WaitRealtime {
    double seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept {
        auto& p = h.promise();
        p.wait = WaitKind::Real;
        p.frame = RoutineClockView::frame();
        p.until = RoutineClockView::realTime() + seconds;
    }
    void await_resume() const noexcept {}
};

// Tried once a frame, from the frame after the routine suspended.
struct WaitUntil {
    std::function<bool()> condition;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) noexcept {
        auto& p = h.promise();
        p.wait = WaitKind::Until;
        p.frame = RoutineClockView::frame();
        p.condition = std::move(condition);
    }
    void await_resume() const noexcept {}
};

// The routines of one host behaviour. Flat: resumed in start order once per frame.
class RoutineRunner {
public:
    RoutineRunner() = default;
    RoutineRunner(const RoutineRunner&) = delete;
    RoutineRunner& operator=(const RoutineRunner&) = delete;
    ~RoutineRunner();

    RoutineRef start(Routine r);
    void stopAll();
    void resume();
    bool empty() const { return entries_.empty(); }
    size_t count() const { return entries_.size(); }

private:
    struct Entry {
        Routine::Handle h;
        bool stopped = false;
    };
    bool step(Entry& e);  // runs the routine until its next wait; false once it is finished
    static bool ready(const Routine::promise_type& p);
    std::vector<Entry> entries_;
    int running_ = -1;        // index of the routine being resumed, so a stop from inside it is deferred
    bool stopRequested_ = false;
};

}  // namespace eng
