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

    void run(detail::Work here, void* hereArg, detail::Work there, void* thereArg) {
        work_ = there;
        arg_ = thereArg;
        const uint32_t n = posted_.load(std::memory_order_relaxed) + 1;
        post(n);
        here(hereArg);
        for (int spins = 0; done_.load(std::memory_order_acquire) != n; ++spins) {
            if (spins < 4096) Pause();
            else std::this_thread::yield();
        }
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
bool g_lastOnHelper = false;

}  // namespace

namespace detail {
void RunSideBySide(Work here, void* hereArg, Work there, void* thereArg) {
    bool expected = false;
    if (!t_onHelper && g_enabled.load(std::memory_order_relaxed) && g_busy.compare_exchange_strong(expected, true)) {
        if (TheHelper().ready()) {
            TheHelper().run(here, hereArg, there, thereArg);
            g_lastOnHelper = true;
            g_busy.store(false, std::memory_order_release);
            return;
        }
        g_busy.store(false, std::memory_order_release);
    }
    g_lastOnHelper = false;
    here(hereArg);
    there(thereArg);
}
}  // namespace detail

bool LastPairRanOnHelper() { return g_lastOnHelper; }
void SetSideBySideEnabled(bool on) { g_enabled.store(on, std::memory_order_relaxed); }

}  // namespace eng
