#include "engine/routine.h"

#include "engine/log.h"
#include "engine/time.h"

namespace eng {

uint64_t RoutineClockView::frame() { return Time::frameCount(); }
double RoutineClockView::scaledTime() { return Time::time(); }
double RoutineClockView::realTime() { return Time::realtimeSinceStartup(); }

void Routine::promise_type::unhandled_exception() {
    try {
        throw;
    } catch (const std::exception& e) {
        logError("routine ended by exception: %s", e.what());
    } catch (...) {
        logError("routine ended by an unknown exception");
    }
}

Routine& Routine::operator=(Routine&& o) noexcept {
    if (this != &o) {
        if (h_) h_.destroy();
        h_ = o.h_;
        o.h_ = {};
    }
    return *this;
}

Routine::~Routine() {
    if (h_) h_.destroy();
}

RoutineRunner::~RoutineRunner() {
    for (auto& e : entries_) {
        if (e.h) {
            if (e.h.promise().state) e.h.promise().state->done = true;
            e.h.destroy();
        }
    }
}

bool RoutineRunner::ready(const Routine::promise_type& p) {
    // Nothing resumes in the frame it suspended in: a routine started during Tick that waits
    // one frame runs again in the next frame, never in this frame's routine pass.
    if (p.frame >= RoutineClockView::frame()) return false;
    switch (p.wait) {
        case WaitKind::None:
        case WaitKind::Frame: return true;
        case WaitKind::Scaled: return RoutineClockView::scaledTime() >= p.until;
        case WaitKind::Real: return RoutineClockView::realTime() >= p.until;
        case WaitKind::Until: return !p.condition || p.condition();
    }
    return true;
}

bool RoutineRunner::step(Entry& e) {
    auto h = e.h;
    h.promise().wait = WaitKind::None;
    h.promise().condition = nullptr;
    h.resume();
    return !h.done();
}

RoutineRef RoutineRunner::start(Routine r) {
    auto h = r.release();
    if (!h) return {};
    auto state = std::make_shared<RoutineState>();
    h.promise().state = state;
    entries_.push_back({h, false});
    const size_t idx = entries_.size() - 1;
    // Run at once until the first wait. A routine may start another from inside itself, so
    // work on the index and the handle rather than a reference into the vector.
    const int outer = running_;
    running_ = static_cast<int>(idx);
    const bool alive = step(entries_[idx]);
    running_ = outer;
    if (!alive || entries_[idx].stopped) {
        state->done = true;
        entries_[idx].h.destroy();
        entries_[idx].h = {};
        entries_.erase(entries_.begin() + static_cast<long>(idx));
        // A stop requested from inside is honoured for the others too.
    }
    if (stopRequested_ && running_ < 0) stopAll();
    return RoutineRef(state);
}

void RoutineRunner::stopAll() {
    if (running_ >= 0) {
        // Called from inside a running routine: its frame cannot be destroyed while it runs.
        stopRequested_ = true;
        for (auto& e : entries_) e.stopped = true;
        return;
    }
    stopRequested_ = false;
    auto doomed = std::move(entries_);
    entries_.clear();
    for (auto& e : doomed) {
        if (!e.h) continue;
        if (e.h.promise().state) e.h.promise().state->done = true;
        e.h.destroy();  // runs the destructors of the routine's locals
    }
}

void RoutineRunner::resume() {
    // Routines started during this pass are appended and run from the next frame on.
    const size_t n = entries_.size();
    for (size_t i = 0; i < n && i < entries_.size(); ++i) {
        if (entries_[i].stopped || !entries_[i].h) continue;
        if (!ready(entries_[i].h.promise())) continue;
        running_ = static_cast<int>(i);
        const bool alive = step(entries_[i]);
        running_ = -1;
        if (!alive) entries_[i].stopped = true;
    }
    // Sweep finished and stopped entries.
    for (auto& e : entries_) {
        if ((e.stopped || stopRequested_) && e.h) {
            if (e.h.promise().state) e.h.promise().state->done = true;
            e.h.destroy();
            e.h = {};
        }
    }
    stopRequested_ = false;
    std::erase_if(entries_, [](const Entry& e) { return !e.h; });
}

}  // namespace eng
