/*
 * Checks the named buttons and axes that on-screen controls write and game code reads. Both
 * VirtualInput and Time are global, so the fixture clears them around each test and drives time
 * with a clock of its own. A press is tied to the frame it happened in, so a test opens a frame
 * with nextFrame(), writes the input and then reads it back, in that order. Buttons and axes come
 * into being on their first write, while reading an unknown name gives up or zero.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/input.h"
#include "engine/time.h"

using namespace eng;

namespace {

class VirtualInputTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Time works from the fixture's clock from here on, so frames advance when the test says
        // so and not with real time.
        Time::reset(&clock);
        VirtualInput::clear();
    }
    void TearDown() override {
        VirtualInput::clear();
        // Detaches Time before the clock member is destroyed; otherwise it would be left with a
        // dangling pointer.
        Time::reset(nullptr);
    }
    void nextFrame() {
        // The clock moves before the frame opens, so that beginFrame sees the new time.
        clock.advance(1.0 / 60);
        Time::beginFrame();
    }
    ManualClock clock;
};

// One frame of a button's life: what the control does in the pointer pass ("D" down, "U" up,
// in that order), then what game code reads later in the same frame.
struct ButtonFrame {
    // An empty string means that nothing touches the button in this frame, and its state carries
    // over.
    const char* actions;
    bool pressed;
    bool held;
};

struct ButtonCase {
    const char* name;
    std::vector<ButtonFrame> frames;
};

TEST_F(VirtualInputTest, PressedReadsTrueOnlyInTheFrameAfterGoingDown) {
    // In "up then down again" the release in the second frame still reads pressed, because the
    // press was one frame earlier, but no longer held. A second D while down must not restart the
    // press, or the second frame would read false.
    const std::vector<ButtonCase> cases = {
        {"down once", {{"D", false, true}, {"", true, true}, {"", false, true}}},
        {"down again while down keeps the first frame", {{"D", false, true}, {"D", true, true}, {"D", false, true}}},
        {"up then down again re-arms", {{"D", false, true}, {"U", true, false}, {"D", false, true}, {"", true, true}, {"", false, true}}},
        {"down and up in one frame still reads pressed next frame", {{"DU", false, false}, {"", true, false}, {"", false, false}}},
        {"a button made by going up was never pressed", {{"U", false, false}, {"", false, false}, {"", false, false}}},
    };
    for (const ButtonCase& c : cases) {
        // Every case uses the name "Fire", so the button left by the case before has to go.
        VirtualInput::clear();
        int frame = 0;
        for (const ButtonFrame& f : c.frames) {
            nextFrame();
            // Applied in string order, so "DU" is a press and a release within one frame.
            for (const char* a = f.actions; *a; ++a) {
                if (*a == 'D') VirtualInput::setButtonDown("Fire");
                if (*a == 'U') VirtualInput::setButtonUp("Fire");
            }
            EXPECT_EQ(VirtualInput::buttonPressedThisFrame("Fire"), f.pressed) << c.name << ", frame " << frame;
            EXPECT_EQ(VirtualInput::buttonHeld("Fire"), f.held) << c.name << ", frame " << frame;
            ++frame;
        }
    }
}

TEST_F(VirtualInputTest, ButtonsAreIndependentAndUnknownOnesReadUp) {
    nextFrame();
    VirtualInput::setButtonDown("A");
    nextFrame();
    VirtualInput::setButtonDown("B");
    // A went down one frame ago and reads pressed; B went down in this frame and has to wait for
    // the next.
    EXPECT_TRUE(VirtualInput::buttonPressedThisFrame("A"));
    EXPECT_FALSE(VirtualInput::buttonPressedThisFrame("B"));
    EXPECT_FALSE(VirtualInput::buttonPressedThisFrame("Nope"));
    EXPECT_FALSE(VirtualInput::buttonHeld("Nope"));
    // Asked after the two reads above, so it also shows that reading does not create a button,
    // whereas setButtonUp does.
    EXPECT_FALSE(VirtualInput::buttonExists("Nope"));
    VirtualInput::setButtonUp("C");
    EXPECT_TRUE(VirtualInput::buttonExists("C"));
}

TEST_F(VirtualInputTest, AxesAreCreatedSetReadAndRemoved) {
    EXPECT_EQ(VirtualInput::axis("Horizontal"), 0.0f);
    // The read just before must not have created the axis.
    EXPECT_FALSE(VirtualInput::axisExists("Horizontal"));

    VirtualInput::registerAxis("Horizontal");
    EXPECT_TRUE(VirtualInput::axisExists("Horizontal"));
    EXPECT_EQ(VirtualInput::axis("Horizontal"), 0.0f);
    VirtualInput::setAxis("Horizontal", -1);
    VirtualInput::registerAxis("Horizontal");  // registering again keeps the value
    EXPECT_EQ(VirtualInput::axis("Horizontal"), -1.0f);

    // Controls set axes nobody registered; the value must not be lost.
    VirtualInput::setAxis("Vertical", 0.5f);
    EXPECT_TRUE(VirtualInput::axisExists("Vertical"));
    EXPECT_EQ(VirtualInput::axis("Vertical"), 0.5f);

    VirtualInput::removeAxis("Horizontal");
    EXPECT_FALSE(VirtualInput::axisExists("Horizontal"));
    EXPECT_EQ(VirtualInput::axis("Horizontal"), 0.0f);
    VirtualInput::removeAxis("Horizontal");  // removing an unknown axis is harmless
}

TEST_F(VirtualInputTest, ClearForgetsButtonsAndAxes) {
    nextFrame();
    VirtualInput::setButtonDown("Fire");
    VirtualInput::setAxis("Horizontal", 1);
    VirtualInput::clear();
    // In this frame the press would have read as pressed, so anything that survived clear() would
    // show.
    nextFrame();
    EXPECT_FALSE(VirtualInput::buttonExists("Fire"));
    EXPECT_FALSE(VirtualInput::buttonPressedThisFrame("Fire"));
    EXPECT_FALSE(VirtualInput::buttonHeld("Fire"));
    EXPECT_FALSE(VirtualInput::axisExists("Horizontal"));
}

}  // namespace
