/*
 * Drives the parts of the loading screen directly: a gauge with its counter and message, a timer
 * that ends an object's showing, and a component that switches on the object bound to it. The
 * gauge tests call an update method and read the three widgets back at once, with no frame
 * between. The timer tests show an object and let time run, then look at its active state, the
 * scene's roots and the controller's savecount. The two tests that read scene text cover how the
 * timer's and the switching component's fields are loaded.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/core_system.h"
#include "app/game_components.h"
#include "core/game_fixture.h"
#include "engine/scene_file.h"
#include "engine/ui.h"
#include "ui/dataloading.h"
#include "ui/life_time.h"
#include "ui/loading_game.h"
#include "persistence/save_state.h"

using game::CoreSystem;
using game::dataloading;
using game::LifeTime;

namespace {

// The main scene's loading display, bound to its three widgets.
struct Display : ::testing::Test {
    gametest::GameFrame f;
    dataloading* d = nullptr;
    eng::Image* gauge = nullptr;
    eng::Text* counter = nullptr;
    eng::Text* message = nullptr;
    void SetUp() override {
        eng::Object* o = f.scene.createRoot("로딩게이지");
        d = o->add<dataloading>();
        gauge = o->createChild("게이지")->add<eng::Image>();
        counter = o->createChild("단계")->add<eng::Text>();
        message = o->createChild("안내")->add<eng::Text>();
        d->lodinggage = gauge;
        d->lodingvelu = counter;
        d->lodingment = message;
    }
};

TEST_F(Display, LanguageStepFillsByTextsDone) {
    struct Case { int done, all; float fill; };
    // A total of zero gives an empty gauge whatever the done count, so no division by zero reaches
    // the widget; 3 of 12 gives 0.25.
    for (Case c : {Case{0, 0, 0}, Case{5, 0, 0}, Case{3, 12, 0.25f}, Case{12, 12, 1}}) {
        SCOPED_TRACE(testing::Message() << c.done << " of " << c.all);
        // Half full is a value no case expects, so a call that left the gauge untouched would
        // fail.
        gauge->fillAmount = 0.5f;
        d->LangUPdate(c.done, c.all, "언어팩로드 중입니다.");
        EXPECT_FLOAT_EQ(gauge->fillAmount, c.fill);
        EXPECT_EQ(counter->text, "2 / 3");
        EXPECT_EQ(message->text, "언어팩로드 중입니다.");
    }
}

TEST_F(Display, SaveStepUsesTheControllersCounters) {
    CoreSystem* cs = f.addController();
    struct Case { int gage, full; float fill; };
    // 9 of 4 would be 2.25; the fill is capped at 1.
    for (Case c : {Case{0, 0, 0}, Case{7, 0, 0}, Case{3, 4, 0.75f}, Case{9, 4, 1}}) {
        SCOPED_TRACE(testing::Message() << c.gage << " of " << c.full);
        // The call takes only the message; the progress is read from the controller's saved
        // counters.
        cs->saved().loadgage = c.gage;
        cs->saved().loadfull = c.full;
        gauge->fillAmount = 0.5f;
        d->DataLoadUPdate("로딩중입니다...");
        EXPECT_FLOAT_EQ(gauge->fillAmount, c.fill);
        EXPECT_EQ(counter->text, "3 / 3");
        EXPECT_EQ(message->text, "로딩중입니다...");
    }
}

TEST_F(Display, WorksWithoutControllerOrWidgets) {
    ASSERT_EQ(CoreSystem::SharedSystem(), nullptr);
    d->DataLoadUPdate("화면을 터치해주세요.");
    // With no controller to count from, the gauge is empty but the message is still written.
    EXPECT_EQ(gauge->fillAmount, 0);
    EXPECT_EQ(message->text, "화면을 터치해주세요.");
    d->lodinggage = nullptr;
    d->lodingvelu = nullptr;
    d->lodingment = nullptr;
    d->LangUPdate(1, 2, "x");  // nothing bound: nothing to show, nothing to break
}

// --- LifeTime -------------------------------------------------------------------------------

struct Life : ::testing::Test {
    gametest::GameFrame f;
    CoreSystem* cs = nullptr;
    eng::Object* obj = nullptr;
    void SetUp() override {
        f.buildMainTree();
        cs = f.addController();
        f.step();
    }
    // An object that starts hidden, so its first life begins when the test shows it.
    void make(const std::string& name, float time, bool destroy) {
        obj = f.scene.createRoot(name);
        obj->setActive(false);
        auto* life = obj->add<LifeTime>();
        // Both fields are set while the object is hidden, so they are in place before its life
        // begins.
        life->time = time;
        life->destroy = destroy;
    }
};

TEST_F(Life, LoadingWindowSavesHalfWayAndHidesAtTheEndOfEachShowing) {
    make("로딩창", 2, false);
    for (int showing = 1; showing <= 2; ++showing) {
        SCOPED_TRACE(showing);
        obj->setActive(true);
        // A life of 2 saves at 1 second and hides at 2; the checks fall at 0.95, 1.05, 1.85 and
        // 2.1 seconds, just either side of both moments.
        f.seconds(0.95);
        // In the second showing the count still holds the first one's save, so nothing new may
        // have been added yet.
        EXPECT_EQ(cs->savecount, showing - 1);
        f.seconds(0.1);
        EXPECT_EQ(cs->savecount, showing);
        f.seconds(0.8);
        EXPECT_TRUE(obj->activeSelf());
        f.seconds(0.25);
        EXPECT_FALSE(obj->activeSelf());
        EXPECT_EQ(f.scene.findRoot("로딩창"), obj);
    }
    f.seconds(3);
    EXPECT_EQ(cs->savecount, 2);
}

TEST_F(Life, OtherObjectsDoNotSave) {
    // The same life as the loading window's under another name: the save depends on the object
    // being "로딩창".
    make("안내창", 2, false);
    obj->setActive(true);
    f.seconds(2.1);
    EXPECT_FALSE(obj->activeSelf());
    EXPECT_EQ(cs->savecount, 0);
}

TEST_F(Life, DestroyRemovesAtTheEnd) {
    make("안내창", 1, true);
    obj->setActive(true);
    f.seconds(0.9);
    ASSERT_NE(f.scene.findRoot("안내창"), nullptr);
    f.seconds(0.2);
    EXPECT_EQ(f.scene.findRoot("안내창"), nullptr);
}

TEST_F(Life, HiddenEarlyStaysAndIsNeverRemoved) {
    make("로딩창", 2, true);
    obj->setActive(true);
    // A quarter of the life, before both the save at 1 second and the removal at 2; the 3 hidden
    // seconds that follow must trigger neither.
    f.seconds(0.5);
    obj->setActive(false);
    f.seconds(3);
    EXPECT_EQ(f.scene.findRoot("로딩창"), obj);
    EXPECT_FALSE(obj->activeSelf());
    EXPECT_EQ(cs->savecount, 0);
}

TEST_F(Life, ScaledTimeStandsStillWhilePaused) {
    make("안내창", 1, false);
    obj->setActive(true);
    eng::Time::setTimeScale(0);
    // Twice the life passes at scale 0 and none of it counts, so a full second is still needed
    // afterwards.
    f.seconds(2);
    EXPECT_TRUE(obj->activeSelf());
    eng::Time::setTimeScale(1);
    f.seconds(1.1);
    EXPECT_FALSE(obj->activeSelf());
}

TEST(LifeTimeField, ANonsenseTimeIsReportedAndReadAsZero) {
    gametest::GameFrame f;
    game::registerComponents();
    eng::SceneData data;
    eng::LoadReport report;
    // The read fails as a whole, yet the object is still built and can be inspected below.
    EXPECT_FALSE(eng::readSceneText(R"(<scene name="t">
        <object name="창"><LifeTime time="nan"/></object>
      </scene>)", "t.xml", data, report));
    EXPECT_NE(report.text().find("time"), std::string::npos) << report.text();
    ASSERT_EQ(data.roots.size(), 1u);
    EXPECT_EQ(data.roots[0]->get<LifeTime>()->time, 0);
}

// --- loadstart ------------------------------------------------------------------------------

TEST(LoadStart, SwitchesItsBoundObjectOnWhenTheSceneBegins) {
    gametest::GameFrame f;
    eng::registerUIComponents();
    game::registerComponents();
    eng::SceneData data;
    eng::LoadReport report;
    ASSERT_TRUE(eng::readSceneText(R"(<scene name="t">
        <object name="장식" active="false"/>
        <object name="부트"><loadstart WLLObj="장식"/></object>
      </scene>)", "t.xml", data, report)) << report.text();
    // The roots are moved into the scene, so the object is looked up there from here on.
    for (auto& r : data.roots) f.scene.addRoot(std::move(r));
    eng::Object* deco = f.scene.findRoot("장식");
    // Loading alone leaves the object off; the first frame switches it on.
    EXPECT_FALSE(deco->activeSelf());
    f.step();
    EXPECT_TRUE(deco->activeSelf());
}

}  // namespace
