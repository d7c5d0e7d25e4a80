// Completions handed over from other threads run on the main thread, in the frame.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <unistd.h>
#include <thread>
#include <vector>

#include "engine/engine.h"
#include "engine/main_thread_queue.h"
#include "engine/time.h"

using eng::MainThreadQueue;

namespace {

// Checks the queue's contract through its static calls: order, thread, delay, ownership, pass
// limit, failure and the engine's own drain. The queue is shared by all tests here, so the fixture
// clears it on both sides of each one; otherwise a leftover task could run later with references
// to locals that are gone.
struct QueueTest : ::testing::Test {
    void SetUp() override { MainThreadQueue::clear(); }
    void TearDown() override { MainThreadQueue::clear(); }
};

TEST_F(QueueTest, TasksFromOtherThreadsRunInOrderOnTheDrainingThread) {
    std::vector<int> ran;
    std::vector<std::thread::id> where;
    std::thread worker([&] {
        for (int i = 0; i < 3; ++i)
            MainThreadQueue::post([&, i] {
                ran.push_back(i);
                where.push_back(std::this_thread::get_id());
            });
    });
    // Joining first means all three posts are in before the drain, which makes the count of 3
    // certain.
    worker.join();
    EXPECT_TRUE(ran.empty());  // nothing runs on the thread that posts
    EXPECT_EQ(MainThreadQueue::drain(), 3u);
    EXPECT_EQ(ran, (std::vector<int>{0, 1, 2}));
    for (auto id : where) EXPECT_EQ(id, std::this_thread::get_id());
}

TEST_F(QueueTest, ATaskPostedWhileDrainingWaitsForTheNextDrain) {
    int runs = 0;
    // Captures itself by reference so that each run can post the next one; one task is therefore
    // still pending when the test ends, and TearDown drops it.
    std::function<void()> again = [&] {
        ++runs;
        MainThreadQueue::post(again);
    };
    MainThreadQueue::post(again);
    MainThreadQueue::drain();
    EXPECT_EQ(runs, 1);
    MainThreadQueue::drain();
    EXPECT_EQ(runs, 2);
}

TEST_F(QueueTest, DelaysCountDrainsAndAGoneOwnerDropsItsTask) {
    std::vector<int> order;
    // A delay of 2 skips two drains: the first runs only the 0 task, the second nothing, the third
    // this one, although it was posted first.
    MainThreadQueue::postAfterFrames(2, [&] { order.push_back(2); });
    MainThreadQueue::postAfterFrames(0, [&] { order.push_back(0); });
    auto owner = std::make_shared<int>(0);
    bool ownerTaskRan = false;
    MainThreadQueue::post(std::weak_ptr<const void>(owner), [&] { ownerTaskRan = true; });
    owner.reset();
    MainThreadQueue::drain();
    EXPECT_EQ(order, (std::vector<int>{0}));
    MainThreadQueue::drain();
    EXPECT_EQ(order, (std::vector<int>{0}));
    MainThreadQueue::drain();
    EXPECT_EQ(order, (std::vector<int>{0, 2}));
    EXPECT_FALSE(ownerTaskRan);
    EXPECT_EQ(MainThreadQueue::pending(), 0u);
}

TEST_F(QueueTest, DrainingUntilEmptyFinishesAChainButNotAnEndlessOne) {
    std::vector<int> steps;
    MainThreadQueue::post([&] {
        steps.push_back(1);
        MainThreadQueue::post([&] {
            steps.push_back(2);
            MainThreadQueue::post([&] { steps.push_back(3); });
        });
    });
    // The limit counts passes, not tasks: each link is posted by the one before, so the chain
    // takes three of the ten.
    EXPECT_EQ(MainThreadQueue::drainUntilEmpty(10), 3u);
    EXPECT_EQ(steps, (std::vector<int>{1, 2, 3}));

    int runs = 0;
    std::function<void()> again = [&] {
        ++runs;
        MainThreadQueue::post(again);
    };
    MainThreadQueue::post(again);
    // One run per pass, so the limit of 4 gives exactly 4 runs.
    MainThreadQueue::drainUntilEmpty(4);
    EXPECT_EQ(runs, 4);
}

TEST_F(QueueTest, AFailingTaskDoesNotStopTheOthers) {
    bool after = false;
    // Posted first, so the second task runs only if the drain survives the exception.
    MainThreadQueue::post([] { throw std::runtime_error("boom"); });
    MainThreadQueue::post([&] { after = true; });
    MainThreadQueue::drain();
    EXPECT_TRUE(after);
}

TEST_F(QueueTest, TheEngineFrameDrainsTheQueue) {
    eng::ManualClock clock;
    eng::EngineConfig cfg;
    cfg.headless = true;
    // The process id keeps test processes running at once out of each other's directory.
    cfg.userDir = (std::filesystem::temp_directory_path() / ("km_queue_" + std::to_string(::getpid()))).string();
    cfg.clock = &clock;
    std::string error;
    ASSERT_TRUE(eng::Engine::init(cfg, &error)) << error;
    bool ran = false;
    MainThreadQueue::post([&] { ran = true; });
    clock.advance(1.0 / 60);
    eng::Engine::frame();
    EXPECT_TRUE(ran);
    eng::Engine::shutdown();
    std::filesystem::remove_all(cfg.userDir);
}

}  // namespace
