#pragma once
// Work handed to the main thread from anywhere (network threads, service callbacks). The
// engine drains the queue once per frame, so a completion always runs in the frame, on the
// main thread, never in the middle of another hook.
#include <cstddef>
#include <functional>
#include <memory>

namespace eng {

class MainThreadQueue {
public:
    using Task = std::function<void()>;

    // Safe from any thread.
    static void post(Task task);
    // Dropped without running when `owner` is gone by the time the queue is drained.
    static void post(std::weak_ptr<const void> owner, Task task);
    // Runs `task` at the drain `drains` drains after the next one (0: the next drain).
    static void postAfterFrames(int drains, Task task);
    // Runs, in order, the tasks posted before this call began; a task posted while draining
    // waits for the next drain, so a task that posts itself again cannot stall the frame.
    // Returns how many ran. Main thread only.
    static size_t drain();
    // Drains until nothing is left, at most `maxRounds` times: for the quit and background
    // paths, which must see a chain of completions (open, then commit) through before the
    // process may end. Returns how many ran.
    static size_t drainUntilEmpty(int maxRounds);
    static size_t pending();
    // Forgets every task not yet run (engine start-up, tests).
    static void clear();
};

}  // namespace eng
