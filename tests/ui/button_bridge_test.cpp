/*
 * Drives two buttons through taps and presses and checks what a probe menu matches in the next
 * frame. A button event writes the button's name into the controller's tapped or pressed slot and
 * opens a half-second window; the following step lets the menu compare its rows with those names
 * and record hits such as u:A. Handlers are mostly called directly with an empty pointer event. A
 * second fixture adds a generated WAV file to see which click source plays, and the last cases
 * check the limits of the battle field.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "core/core_system.h"
#include "core/game_fixture.h"
#include "engine/audio.h"
#include "engine/input.h"
#include "engine/resources.h"
#include "ui/button_handler.h"
#include "app/menu_manager.h"
#include "ui/sound.h"
#include "battle/battle_field.h"

using game::ButtonHandler;
using game::CoreSystem;
using game::MenuManager;

namespace {

using gametest::ProbeMenu;

struct Bridge : ::testing::Test {
    gametest::GameFrame f;
    CoreSystem* cs = nullptr;
    ProbeMenu* menu = nullptr;
    ButtonHandler* a = nullptr;
    ButtonHandler* b = nullptr;
    eng::PointerEvent ev{};

    void SetUp() override {
        f.buildMainTree();
        eng::Object* sys = f.scene.createRoot("GameSystem");
        cs = sys->add<CoreSystem>();
        menu = sys->add<ProbeMenu>();
        a = f.scene.createRoot("A")->add<ButtonHandler>();
        b = f.scene.createRoot("B")->add<ButtonHandler>();
        f.step();  // start-up frame
    }
    // Empties the list as it reads, so each expectation covers the hits since the previous call
    // and no older ones.
    std::vector<std::string> takeHits() { return std::exchange(menu->hits, {}); }
};

TEST_F(Bridge, WidgetsTakeTheirObjectNamesAndPressTapRelease) {
    EXPECT_EQ(a->Name, "A");
    EXPECT_EQ(a->pointerEvents(), eng::kPointerTap | eng::kPointerPress | eng::kPointerRelease);
}

TEST_F(Bridge, TableStaysShutUntilTheFirstBridgeEvent) {
    // No value means no bridge event has happened yet; an empty string means a name was consumed
    // or cleared. The open window below must not stand in for the missing value.
    ASSERT_FALSE(cs->clickobjname.has_value());
    cs->onbutton = 0.5f;  // a window alone is not enough: nothing was pressed or tapped yet
    f.step();
    EXPECT_EQ(menu->passes, 0);

    a->OnTap(ev);
    f.step();
    EXPECT_EQ(menu->passes, 1);
    EXPECT_EQ(takeHits(), std::vector<std::string>{"u:A"});
    EXPECT_EQ(cs->clickobjname, "");
}

TEST_F(Bridge, TwoTapsInOneFrameDispatchOnlyTheLast) {
    // Both taps write the same slot before a step reads it, so B replaces A and A's row never
    // matches.
    a->OnTap(ev);
    b->OnTap(ev);
    f.step();
    EXPECT_EQ(takeHits(), std::vector<std::string>{"u:B"});
    EXPECT_EQ(cs->selectobject, &b->object());
}

TEST_F(Bridge, PressThenTapMovesTheNameAcrossAndNeverMatchesTappedDuringThePress) {
    a->OnPress(ev);
    EXPECT_EQ(cs->btdownobjname, "A");
    EXPECT_EQ(cs->clickobjname, "");
    EXPECT_FLOAT_EQ(cs->onbutton, 0.5f);
    EXPECT_EQ(cs->selectobject, &a->object());
    EXPECT_TRUE(eng::VirtualInput::buttonHeld("A"));

    f.step();  // the frame after the press: pressed and held rows match, the tapped row cannot
    EXPECT_EQ(takeHits(), (std::vector<std::string>{"d:A", "h:A"}));
    EXPECT_EQ(cs->onbutton, 0) << "a match closes the window";
    f.step();
    EXPECT_EQ(menu->passes, 1) << "no second pass for the same press";

    // The tap undoes the press in one go: the name moves from the pressed slot to the tapped one
    // and the virtual button is let go.
    a->OnTap(ev);
    EXPECT_EQ(cs->clickobjname, "A");
    EXPECT_EQ(cs->btdownobjname, "");
    EXPECT_FALSE(eng::VirtualInput::buttonHeld("A"));
    f.step();
    EXPECT_EQ(takeHits(), std::vector<std::string>{"u:A"});
}

TEST_F(Bridge, UnmatchedTapLeavesTheWindowRunningOutBelowZero) {
    // With A's row alone in the table, B's tap finds no match. The pass still clears the name, but
    // the window keeps counting down; a match would have set it to exactly 0.
    menu->rows = {{'u', "A"}};
    b->OnTap(ev);
    f.step();
    EXPECT_EQ(cs->clickobjname, "");
    EXPECT_GT(cs->onbutton, 0);
    f.seconds(0.6);
    EXPECT_LT(cs->onbutton, 0);
    const int passes = menu->passes;
    f.step();
    EXPECT_EQ(menu->passes, passes);
    EXPECT_TRUE(takeHits().empty());
}

TEST_F(Bridge, LongRealStepClosesTheWindowInOneStepAndALaterTapOpensANewOne) {
    a->OnTap(ev);
    // The window loses the whole step before the table is consulted: 0.5 - 0.6 = -0.1, so A's tap
    // gets no pass at all and does not turn up later beside B's.
    f.step(0.6);  // the app was paused
    EXPECT_EQ(menu->passes, 0);
    EXPECT_LT(cs->onbutton, 0);

    b->OnTap(ev);
    f.step();
    EXPECT_EQ(takeHits(), std::vector<std::string>{"u:B"});
}

TEST_F(Bridge, WindowRunsOnRealTimeWhileTheGameIsPaused) {
    eng::Time::setTimeScale(0);
    a->OnTap(ev);
    f.step(0.6);
    EXPECT_LT(cs->onbutton, 0);
}

TEST_F(Bridge, RemovedWidgetDoesNotStaySelected) {
    a->OnTap(ev);
    a->object().destroy();
    f.step();
    EXPECT_EQ(cs->selectobject, nullptr);
}

TEST_F(Bridge, FrameStepMeasuresRealTimeAndTheHold) {
    f.step(0.25);
    EXPECT_FLOAT_EQ(menu->Second, 0.25f);
    // The pass keeps `stay` while the pointer is held.
    eng::Input::injectPress({10, 10});
    eng::Input::dispatch(f.scene);
    f.step(0.1);
    f.step(0.1);
    // Two held steps of 0.1 give 0.2, while the scroll time also counts the unheld 0.25 step: 0.25
    // + 0.1 + 0.1 = 0.45.
    EXPECT_NEAR(menu->touchtime, 0.2f, 1e-5);
    EXPECT_NEAR(menu->mapscrolltime, 0.45f, 1e-5);  // the start-up frame's step is 0
    eng::Input::injectRelease({10, 10});
    eng::Input::dispatch(f.scene);
    f.step();
    eng::Input::dispatch(f.scene);
    f.step();
    EXPECT_EQ(menu->touchtime, 0);
    // Input is reached through static calls and does not belong to the fixture, so what was
    // injected here is cleared by hand.
    eng::Input::reset();
}

// --- click sound ----------------------------------------------------------------------------

// One second of silent 16-bit mono sound, as a WAV file.
std::string silentWav() {
    // Appends the low byte first, as WAV fields need: 8000 in four bytes becomes 40 1F 00 00.
    auto le = [](std::string& s, uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    };
    const uint32_t rate = 8000, data = rate * 2;
    std::string w = "RIFF";
    // The RIFF size counts what follows it: 4 bytes of WAVE, 24 of format chunk, 8 of data header
    // and the samples, here 36 + 16000 = 16036.
    le(w, 36 + data, 4);
    w += "WAVEfmt ";
    le(w, 16, 4), le(w, 1, 2), le(w, 1, 2), le(w, rate, 4), le(w, rate * 2, 4), le(w, 2, 2), le(w, 16, 2);
    w += "data";
    le(w, data, 4);
    w.append(data, '\0');
    return w;
}

struct Click : Bridge {
    // Read at construction, before SetUp redirects the resources, so TearDown can put the old
    // folder back.
    std::string oldData = eng::Resources::dataDir();
    std::string data = gametest::scratchDir("click");
    eng::AudioSource* menuClick = nullptr;
    eng::AudioSource* battleClick = nullptr;
    void SetUp() override {
        std::filesystem::create_directories(data + "/Sound");
        // The temporary stream closes at the end of this statement, so the file is complete before
        // a source can load it.
        std::ofstream(data + "/Sound/click.wav", std::ios::binary) << silentWav();
        eng::Resources::setDataDir(data);
        Bridge::SetUp();
        eng::Object* eft = f.scene.createRoot("환경음");
        menuClick = eft->createChild("메인버튼사운드")->add<eng::AudioSource>();
        battleClick = eft->createChild("인게임버튼사운드")->add<eng::AudioSource>();
        menuClick->clip = battleClick->clip = "Sound/click";
        cs->sound = std::make_shared<game::Sound>();
        cs->sound->eft.mainbutton = menuClick;
        cs->sound->eft.ingmaebutton = battleClick;
    }
    void TearDown() override {
        eng::Resources::setDataDir(oldData);
        std::filesystem::remove_all(data);
    }
};

TEST_F(Click, PlaysTheBattleSourceDuringABattleAndTheMenuSourceOtherwise) {
    struct Case { int gamestart; bool battle; };
    for (Case c : {Case{0, false}, Case{1, true}, Case{2, true}}) {
        SCOPED_TRACE(c.gamestart);
        // The clip lasts a second, far longer than a step, so a sound left from the previous case
        // would still be playing.
        menuClick->Stop();
        battleClick->Stop();
        cs->g_gamestart = c.gamestart;
        a->OnTap(ev);
        f.step();
        ASSERT_EQ(takeHits(), std::vector<std::string>{"u:A"});
        EXPECT_EQ(battleClick->isPlaying(), c.battle);
        EXPECT_EQ(menuClick->isPlaying(), !c.battle);
    }
}

TEST_F(Click, RewindsTheSourceBeforePlaying) {
    menuClick->Play();
    // Half way into the one-second clip: playing on without a rewind would leave the time at 0.5
    // or more, well above the 0.1 allowed below.
    menuClick->setTime(0.5f);
    a->OnTap(ev);
    f.step();
    EXPECT_TRUE(menuClick->isPlaying());
    EXPECT_LT(menuClick->time(), 0.1f);
}

TEST_F(Click, HeldTestIsSilent) {
    a->OnPress(ev);
    EXPECT_TRUE(menu->GetbtCallback("A"));
    EXPECT_FALSE(menuClick->isPlaying());
}

TEST_F(Bridge, TestsAnswerWithoutASoundHolder) {
    ASSERT_EQ(cs->sound, nullptr);
    a->OnTap(ev);
    EXPECT_TRUE(menu->GetbtupCallback("A"));
    a->OnPress(ev);
    f.step();
    EXPECT_TRUE(menu->GetbtdnCallback("A"));
}

// --- battle-field test -----------------------------------------------------------------------

TEST(InsideBattleField, EdgesAreInsideAndOneUnitFurtherIsOut) {
    // Map 2000 x 1000 around (0, 0): the pointer may go to 970 / 470 from its centre.
    // The view anchor sits far enough away to test its own 800 / 450 limits separately.
    const eng::Vec2 map{2000, 1000};
    const eng::Vec3 mapAnchor{0, 0, 0};
    struct Case { eng::Vec3 p; eng::Vec3 view; bool inside; const char* what; };
    // Each row keeps clear of one limit to test the other. At x = 970 with the view at 500 the
    // distance to the view is 470, so the map's 970 decides; at x = 901 with the view at 100 the
    // map still allows it and the view's 801 refuses.
    const Case cases[] = {
        {{970, 0, 0}, {500, 0, 0}, true, "30 inside the right edge"},
        {{971, 0, 0}, {500, 0, 0}, false, "29 inside the right edge"},
        {{-970, 0, 0}, {-500, 0, 0}, true, "30 inside the left edge"},
        {{0, 470, 0}, {0, 100, 0}, true, "30 inside the top edge"},
        {{0, -471, 0}, {0, -100, 0}, false, "29 inside the bottom edge"},
        {{900, 0, 0}, {100, 0, 0}, true, "800 from the view anchor"},
        {{901, 0, 0}, {100, 0, 0}, false, "801 from the view anchor"},
        {{0, 400, 0}, {0, -50, 0}, true, "450 above the view anchor"},
        {{0, 401, 0}, {0, -50, 0}, false, "451 above the view anchor"},
        {{0, 0, 0}, {0, 0, 0}, true, "the centre"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(game::InsideBattleField(c.p, mapAnchor, map, c.view), c.inside) << c.what;
    // Before a stage has set the map size nothing is on the map.
    EXPECT_FALSE(game::InsideBattleField({0, 0, 0}, mapAnchor, {0, 0}, {0, 0, 0}));
}

TEST_F(Bridge, CheckMPointWithoutTheAnchorsIsFalse) {
    // A zero map size would already give false, so a large one is set to leave the null root as
    // the cause.
    cs->mapsize = {4000, 4000};
    cs->Allobj = nullptr;
    EXPECT_FALSE(menu->CheckMPoint());
}

}  // namespace
