/*
 * Tasks posted from other threads pile up in one mutex-guarded deque until drain() swaps it out
 * and runs the batch with the lock released, so a running task may post again without deadlock.
 */
#include "engine/main_thread_queue.h"

#include <deque>
#include <exception>
#include <mutex>

#include "engine/log.h"

namespace eng {
namespace {
struct QueueState {
    std::mutex m;
    std::deque<MainThreadQueue::Task> tasks;
};
QueueState& q() {
    static QueueState s;
    return s;
}
}  // namespace

void MainThreadQueue::post(Task task) {
    if (!task) return;
    std::lock_guard lock(q().m);
    q().tasks.push_back(std::move(task));
}

void MainThreadQueue::post(std::weak_ptr<const void> owner, Task task) {
    if (!task) return;
    post([owner = std::move(owner), task = std::move(task)] {
        if (!owner.expired()) task();
    });
}

// Each drain peels one off the count: with drains = 2, the first and second drains only post
// again, and the third runs the task.
void MainThreadQueue::postAfterFrames(int drains, Task task) {
    if (drains <= 0) return post(std::move(task));
    post([drains, task = std::move(task)]() mutable { postAfterFrames(drains - 1, std::move(task)); });
}

size_t MainThreadQueue::drain() {
    std::deque<Task> batch;
    {
        std::lock_guard lock(q().m);
        batch.swap(q().tasks);
    }
    for (auto& t : batch) {
        // One failing completion must not take the others of the frame with it.
        try {
            t();
        } catch (const std::exception& e) {
            logError("main-thread task failed: %s", e.what());
        } catch (...) {
            logError("main-thread task failed");
        }
    }
    // The count includes tasks that threw, tasks skipped for an expired owner and wrappers that
    // merely posted again.
    return batch.size();
}

size_t MainThreadQueue::drainUntilEmpty(int maxRounds) {
    size_t ran = 0;
    for (int i = 0; i < maxRounds && pending() > 0; ++i) ran += drain();
    return ran;
}

size_t MainThreadQueue::pending() {
    std::lock_guard lock(q().m);
    return q().tasks.size();
}

// The swap lets captured values be destroyed after the lock is released, so a destructor that
// posts cannot deadlock.
void MainThreadQueue::clear() {
    std::deque<Task> dropped;
    {
        std::lock_guard lock(q().m);
        dropped.swap(q().tasks);
    }
}

}  // namespace eng
