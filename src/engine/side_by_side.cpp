#include "engine/side_by_side.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <system_error>
#include <thread>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace eng {
namespace {

void Pause() {
#if defined(__x86_64__) || defined(__i386__)
    _mm_pause();
#elif defined(__aarch64__) || defined(__arm__)
    asm volatile("yield");
#endif
}

// How long the helper stays awake after a piece: pieces of one burst come a few microseconds
// apart; a sleeping helper takes tens of them to wake.
constexpr auto kAwake = std::chrono::microseconds(300);

thread_local bool t_onHelper = false;

class Helper {
public:
    ~Helper() {
        if (!thread_.joinable()) return;
        stop_.store(true, std::memory_order_release);
        post(posted_.load(std::memory_order_relaxed) + 1);
        thread_.join();
    }

    // Starts the thread on first use; false when there is none to be had.
    bool ready() {
        if (thread_.joinable()) return true;
        if (failed_ || std::thread::hardware_concurrency() < 2) return false;
        try {
            // What the helper has seen is read here: the first piece may be posted before
            // the thread gets to run.
            thread_ = std::thread([this, seen = posted_.load(std::memory_order_relaxed)] { loop(seen); });
        } catch (const std::system_error&) {
            failed_ = true;
            return false;
        }
        return true;
    }

    // True when the helper ran `there`; false when it had not started it by the time `here`
    // ended (asleep, or its core taken by another program) and this thread ran it instead.
    bool run(detail::Work here, void* hereArg, detail::Work there, void* thereArg) {
        work_ = there;
        arg_ = thereArg;
        const uint32_t n = posted_.load(std::memory_order_relaxed) + 1;
        post(n);
        here(hereArg);
        uint32_t unclaimed = n - 1;
        if (claimed_.compare_exchange_strong(unclaimed, n, std::memory_order_acq_rel)) {
            there(thereArg);
            return false;
        }
        for (int spins = 0; done_.load(std::memory_order_acquire) != n; ++spins) {
            if (spins < 4096) Pause();
            else std::this_thread::yield();
        }
        return true;
    }

private:
    // Under the lock, so a helper about to sleep either sees the new count or gets the wake-up
    // (no waiter: no system call).
    void post(uint32_t n) {
        std::lock_guard<std::mutex> lock(mutex_);
        posted_.store(n, std::memory_order_release);
        wake_.notify_one();
    }

    void loop(uint32_t seen) {
        t_onHelper = true;
        for (;;) {
            auto since = std::chrono::steady_clock::now();
            for (int spins = 0; posted_.load(std::memory_order_acquire) == seen; ++spins) {
                Pause();
                if ((spins & 63) == 63 && std::chrono::steady_clock::now() - since > kAwake) {
                    std::unique_lock<std::mutex> lock(mutex_);
                    wake_.wait(lock, [&] { return posted_.load(std::memory_order_acquire) != seen; });
                    since = std::chrono::steady_clock::now();
                }
            }
            seen = posted_.load(std::memory_order_acquire);
            if (stop_.load(std::memory_order_acquire)) return;
            // The piece is the helper's only if the caller has not taken it back.
            uint32_t unclaimed = seen - 1;
            if (!claimed_.compare_exchange_strong(unclaimed, seen, std::memory_order_acq_rel)) continue;
            work_(arg_);
            done_.store(seen, std::memory_order_release);
        }
    }

    std::thread thread_;
    bool failed_ = false;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::atomic<bool> stop_{false};
    std::atomic<uint32_t> posted_{0};
    std::atomic<uint32_t> claimed_{0};  // the last piece taken, by the helper or the caller
    std::atomic<uint32_t> done_{0};
    detail::Work work_ = nullptr;  // written before posted_, read after it
    void* arg_ = nullptr;
};

Helper& TheHelper() {
    static Helper h;
    return h;
}

std::atomic<bool> g_enabled{true};
std::atomic<bool> g_busy{false};
std::atomic<uint64_t> g_onHelper{0};

}  // namespace

namespace detail {
void RunSideBySide(Work here, void* hereArg, Work there, void* thereArg) {
    bool expected = false;
    if (!t_onHelper && g_enabled.load(std::memory_order_relaxed) && g_busy.compare_exchange_strong(expected, true)) {
        if (TheHelper().ready()) {
            if (TheHelper().run(here, hereArg, there, thereArg)) g_onHelper.fetch_add(1, std::memory_order_relaxed);
            g_busy.store(false, std::memory_order_release);
            return;
        }
        g_busy.store(false, std::memory_order_release);
    }
    here(hereArg);
    there(thereArg);
}
}  // namespace detail

uint64_t PairsRunOnHelper() { return g_onHelper.load(std::memory_order_relaxed); }
void SetSideBySideEnabled(bool on) { g_enabled.store(on, std::memory_order_relaxed); }

}  // namespace eng
