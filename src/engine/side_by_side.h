#pragma once
// Two pieces of work at once: one on the calling thread, one on a helper thread kept for it.
// For short bursts of independent work inside a frame (a route search traces a wall to both
// sides): the helper stays awake for a moment after each piece, so a burst of them pays no
// wake-up, and sleeps once the burst is over.
//
// The two pieces must not write anything the other reads or writes. Physics queries may run
// in both while nothing changes the world (Physics::readyForQueries first).
#include <cstdint>
#include <type_traits>
#include <utility>

namespace eng {

namespace detail {
using Work = void (*)(void*);
void RunSideBySide(Work here, void* hereArg, Work there, void* thereArg);
}  // namespace detail

// Runs `here` on this thread and `there` on the helper; returns when both ended. Without a
// second core, or when called from the helper itself or while another pair runs, both run
// here, `here` first; so does `there` when the helper has not started it by the time `here`
// ends (a helper asleep or kept off its core must not hold the caller up). Neither may throw.
template <class Here, class There>
void SideBySide(Here&& here, There&& there) {
    using H = std::remove_reference_t<Here>;
    using T = std::remove_reference_t<There>;
    detail::RunSideBySide([](void* p) { (*static_cast<H*>(p))(); }, const_cast<void*>(static_cast<const void*>(&here)),
                          [](void* p) { (*static_cast<T*>(p))(); }, const_cast<void*>(static_cast<const void*>(&there)));
}

// Tests and benchmarks: how many pairs had their second piece run on the helper.
uint64_t PairsRunOnHelper();
// Tests and single-core devices: every pair runs on the calling thread.
void SetSideBySideEnabled(bool on);

}  // namespace eng
