#pragma once
// Small scene trees for the popup, message-line and info-panel tests: objects made by path,
// animators with a few states, and frames stepped on a manual clock.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "engine/engine.h"
#include "engine/animator.h"
#include "engine/object.h"
#include "engine/scene.h"
#include "engine/scene_file.h"
#include "engine/time.h"
#include "engine/ui.h"
#include "support/log_capture.h"

namespace paneltest {

// The object at a " / " path below parent, made (active) where missing.
inline eng::Object* Make(eng::Object* parent, std::string_view path) {
    eng::Object* at = parent;
    while (!path.empty()) {
        const size_t sep = path.find(" / ");
        const std::string_view name = path.substr(0, sep);
        eng::Object* next = at->findChild(name);
        at = next ? next : at->createChild(std::string(name));
        path = sep == std::string_view::npos ? std::string_view{} : path.substr(sep + 3);
    }
    return at;
}
inline eng::Text* MakeText(eng::Object* parent, std::string_view path) { return Make(parent, path)->add<eng::Text>(); }
inline eng::Image* MakeImage(eng::Object* parent, std::string_view path) { return Make(parent, path)->add<eng::Image>(); }

inline std::string TextOf(eng::Object* root, std::string_view path) {
    eng::Object* o = root->find(path);
    eng::Text* t = o ? o->get<eng::Text>() : nullptr;
    return t ? t->text : "<no text at " + std::string(path) + ">";
}
inline std::string SpriteOf(eng::Object* root, std::string_view path) {
    eng::Object* o = root->find(path);
    eng::Image* i = o ? o->get<eng::Image>() : nullptr;
    return i ? i->sprite : "<no image at " + std::string(path) + ">";
}

// An animator on o read from `inner` (its <state> elements) and the <Animator> attributes.
inline eng::Animator* AddAnimator(eng::Object* o, const std::string& attributes, const std::string& inner) {
    eng::registerAnimationComponents();
    eng::SceneData data;
    eng::LoadReport report;
    const std::string text =
        "<scene name=\"a\"><object name=\"a\"><Animator " + attributes + ">" + inner + "</Animator></object></scene>";
    const bool read = eng::readSceneText(text, "animator.xml", data, report);
    EXPECT_TRUE(read && report.ok()) << report.text();
    if (!read) return nullptr;
    return static_cast<eng::Animator*>(o->attach(data.roots.at(0)->get<eng::Animator>()->clone()));
}
// The info panels' four states, closed at first; the moving ones end in the resting ones.
inline eng::Animator* AddPanelAnimator(eng::Object* o) {
    return AddAnimator(o, R"(default="닫힘")", R"(<state name="닫힘" length="1" loop="true"/>
        <state name="여는중" length="0.3" next="열림"/>
        <state name="열림" length="1" loop="true"/>
        <state name="닫는중" length="0.3" next="닫힘"/>)");
}

// A behaviour with no hooks, to host timed routines.
struct Host : eng::Component<Host> {
    static constexpr const char* kType = "TestRoutineHost";
};

// A scene stepped the way the engine runs a frame.
struct Frames {
    eng::ManualClock clock;
    eng::Scene scene{"panels"};
    LogLines log;
    Frames() {
        eng::Time::reset(&clock);
        eng::Time::setTimeScale(1);
        step();
    }
    ~Frames() {
        scene.clear();
        eng::Time::reset(nullptr);  // the manual clock goes with this fixture
    }
    void step(double dt = 1.0 / 60) {
        clock.advance(dt);
        eng::Time::beginFrame();
        eng::stepScene(scene);
    }
    // Frames of 1/100 s until `seconds` of real time have passed.
    void run(double seconds) {
        const int n = static_cast<int>(seconds * 100 + 0.5);
        for (int i = 0; i < n; ++i) step(0.01);
    }
};

}  // namespace paneltest
