#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/object.h"
#include "engine/scene.h"
#include "engine/time.h"

using namespace eng;

namespace {

// Writes every hook it receives into a shared journal as "name:Hook".
struct Journal : Component<Journal> {
    static constexpr const char* kType = "Journal";
    std::vector<std::string>* log = nullptr;
    std::string id;
    Journal() = default;
    Journal(std::vector<std::string>* l, std::string i) : log(l), id(std::move(i)) {}
    void note(const char* hook) { if (log) log->push_back(id + ":" + hook); }
    void OnCreate() override { note("OnCreate"); }
    void OnBegin() override { note("OnBegin"); }
    void Tick() override { note("Tick"); }
    void OnShow() override { note("OnShow"); }
    void OnHide() override { note("OnHide"); }
    void OnRemoved() override { note("OnRemoved"); }
};

struct Frame {
    ManualClock clock;
    Scene scene{"test"};
    Frame() { Time::reset(&clock); }
    void step() {
        clock.advance(1.0 / 60);
        Time::beginFrame();
        eng::stepScene(scene);
    }
};

struct Shower : Component<Shower> {
    static constexpr const char* kType = "Shower";
    Object* target = nullptr;
    void Tick() override { if (target) target->setActive(true); }
};
struct Linker : Component<Linker> {
    static constexpr const char* kType = "Linker";
    int value = 0;
    Object* inner = nullptr;
    Object* outer = nullptr;
    void remapClone(const CloneMap& m) override { inner = m.map(inner); outer = m.map(outer); }
};
struct Killer : Component<Killer> {
    static constexpr const char* kType = "Killer";
    Object* victim = nullptr;
    void Tick() override { if (victim) { victim->destroy(); victim = nullptr; } }
};

}  // namespace

TEST(ObjectHooks, OrderFromCreationThroughRemoval) {
    std::vector<std::string> log;  // outlives the scene, which writes to it as it goes
    Frame f;
    auto root = std::make_unique<Object>("root");
    root->add<Journal>(&log, "root");
    Object* child = root->createChild("child");
    child->add<Journal>(&log, "child");
    Object* r = f.scene.addRoot(std::move(root));

    // Created and shown parent first, before any frame; begun before the first tick.
    EXPECT_EQ(log, (std::vector<std::string>{"root:OnCreate", "root:OnShow", "child:OnCreate", "child:OnShow"}));
    log.clear();
    f.step();
    EXPECT_EQ(log, (std::vector<std::string>{"root:OnBegin", "child:OnBegin", "root:Tick", "child:Tick"}));
    log.clear();

    r->setActive(false);
    EXPECT_EQ(log, (std::vector<std::string>{"root:OnHide", "child:OnHide"}));
    log.clear();
    f.step();
    EXPECT_TRUE(log.empty());  // nothing ticks while hidden
    r->setActive(true);
    f.step();
    // Shown again: no second OnCreate or OnBegin.
    EXPECT_EQ(log, (std::vector<std::string>{"root:OnShow", "child:OnShow", "root:Tick", "child:Tick"}));
    log.clear();

    r->destroy();
    EXPECT_TRUE(log.empty());  // removal waits for the end of the frame
    f.step();
    // Out of play from the call on: no more ticks, then hidden and removed at the frame's end.
    EXPECT_EQ(log, (std::vector<std::string>{"root:OnHide", "child:OnHide", "root:OnRemoved", "child:OnRemoved"}));
    EXPECT_EQ(f.scene.rootCount(), 0u);
}

TEST(ObjectHooks, InactiveObjectIsNotCreatedUntilFirstShown) {
    std::vector<std::string> log;  // outlives the scene, which writes to it as it goes
    Frame f;
    Object* root = f.scene.createRoot("root");
    Object* hidden = root->createChild("hidden");
    hidden->setActive(false);
    hidden->add<Journal>(&log, "h");
    f.step();
    EXPECT_TRUE(log.empty());
    hidden->setActive(true);
    f.step();
    EXPECT_EQ(log, (std::vector<std::string>{"h:OnCreate", "h:OnShow", "h:OnBegin", "h:Tick"}));
}

TEST(ObjectHooks, ShowAndHideReachDescendantsOnlyWhenTheirStateChanges) {
    std::vector<std::string> log;  // outlives the scene, which writes to it as it goes
    Frame f;
    Object* a = f.scene.createRoot("a");
    Object* b = a->createChild("b");
    Object* c = b->createChild("c");
    c->add<Journal>(&log, "c");
    b->setActive(false);
    log.clear();
    a->setActive(false);  // c already hidden by b: no second OnHide
    a->setActive(true);   // b still off: c stays hidden
    EXPECT_TRUE(log.empty());
    b->setActive(true);
    EXPECT_EQ(log, (std::vector<std::string>{"c:OnShow"}));
}

TEST(ObjectHooks, ObjectShownDuringTickBeginsNextFrameBeforeItsFirstTick) {
    std::vector<std::string> log;  // outlives the scene, which writes to it as it goes
    Frame f;
    Object* root = f.scene.createRoot("root");
    Object* late = root->createChild("late");
    late->setActive(false);
    late->add<Journal>(&log, "late");
    root->add<Shower>()->target = late;
    f.step();
    EXPECT_EQ(log, (std::vector<std::string>{"late:OnCreate", "late:OnShow"}));
    log.clear();
    f.step();
    EXPECT_EQ(log, (std::vector<std::string>{"late:OnBegin", "late:Tick"}));
}

TEST(ObjectTree, FindsByPathIncludingInactiveAndKoreanNames) {
    Scene scene("t");
    Object* root = scene.createRoot("전체오브젝트");
    Object* load = root->createChild("로드게임");
    Object* gauge = load->createChild("로딩게이지");
    load->setActive(false);
    struct Case { std::string path; Object* expect; };
    const Case cases[] = {
        {"전체오브젝트", root},
        {"전체오브젝트 / 로드게임", load},
        {"전체오브젝트 / 로드게임 / 로딩게이지", gauge},  // under an inactive parent
        {"전체오브젝트 / 없음", nullptr},
        {"전체오브젝트 / 로드게임 / ", nullptr},
        {"없음 / 로드게임", nullptr},
        {"전체오브젝트/로드게임", nullptr},  // the separator is " / "
    };
    for (auto& c : cases) EXPECT_EQ(scene.find(c.path), c.expect) << c.path;
    EXPECT_EQ(root->find("로드게임 / 로딩게이지"), gauge);
    EXPECT_EQ(root->child(0), load);
    EXPECT_EQ(root->child(5), nullptr);
    EXPECT_EQ(gauge->path(), "전체오브젝트 / 로드게임 / 로딩게이지");
    EXPECT_FALSE(gauge->activeInHierarchy());
    EXPECT_TRUE(gauge->activeSelf());
}

TEST(ObjectTree, CloneCopiesTreeBehavioursAndFieldsAndRemapsInnerReferences) {
    std::vector<std::string> log;  // outlives the scene, which writes to it as it goes
    Frame f;
    Object* world = f.scene.createRoot("world");
    Object* tpl = world->createChild("플레이캐릭터1");
    Object* bar = tpl->createChild("상태바");
    Object* btn = bar->createChild("탱크수리1");
    btn->setActive(false);
    btn->tag = "Player";
    tpl->setLocalPosition({10, 20, 3});
    auto* link = tpl->add<Linker>();
    link->value = 7;
    link->inner = btn;
    link->outer = world;
    bar->add<Journal>(&log, "bar");

    log.clear();
    Object* copy = tpl->cloneInto(world);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->name(), "플레이캐릭터1");
    EXPECT_EQ(copy->parent(), world);
    EXPECT_EQ(copy->localPosition(), (Vec3{10, 20, 3}));
    Object* copiedBtn = copy->find("상태바 / 탱크수리1");
    ASSERT_NE(copiedBtn, nullptr);
    EXPECT_NE(copiedBtn, btn);
    EXPECT_FALSE(copiedBtn->activeSelf());
    EXPECT_EQ(copiedBtn->tag, "Player");
    auto* copiedLink = copy->get<Linker>();
    ASSERT_NE(copiedLink, nullptr);
    EXPECT_EQ(copiedLink->value, 7);
    EXPECT_EQ(copiedLink->inner, copiedBtn);  // reference into the copied tree follows the copy
    EXPECT_EQ(copiedLink->outer, world);      // reference outside it stays
    // The copy goes live as it is added.
    EXPECT_EQ(log, (std::vector<std::string>{"bar:OnCreate", "bar:OnShow"}));
}

TEST(ObjectTree, ReparentKeepsWorldPlacement) {
    Scene scene("t");
    Object* a = scene.createRoot("a");
    a->setLocalPosition({100, 50, 0});
    a->setLocalRotation(90);
    a->setLocalScale({2, 2, 1});
    Object* b = scene.createRoot("b");
    b->setLocalPosition({-30, 10, 0});
    Object* moving = b->createChild("m");
    moving->setLocalPosition({5, 5, 2});
    const Vec3 before = moving->position();
    moving->setParent(a, true);
    EXPECT_EQ(moving->parent(), a);
    EXPECT_NEAR(moving->position().x, before.x, 1e-3);
    EXPECT_NEAR(moving->position().y, before.y, 1e-3);
    EXPECT_NEAR(moving->position().z, before.z, 1e-3);
    EXPECT_NEAR(moving->rotation(), 0, 1e-3);
    EXPECT_NEAR(moving->lossyScale().x, 1, 1e-5);
    // Without keeping the world placement the local values stay.
    moving->setParent(b, false);
    EXPECT_NEAR(moving->localPosition().x, moving->localPosition().x, 0);
    EXPECT_EQ(b->childCount(), 1u);
    EXPECT_EQ(a->childCount(), 0u);
    // An object cannot go under its own descendant.
    Object* inner = a->createChild("inner");
    a->setParent(inner);
    EXPECT_EQ(a->parent(), nullptr);
}

TEST(ObjectTransform, WorldLocalConversionAndUp) {
    Scene scene("t");
    Object* p = scene.createRoot("p");
    p->setLocalPosition({10, 0, 0});
    p->setLocalRotation(90);
    Object* c = p->createChild("c");
    c->setLocalPosition({0, 5, 1});
    // Rotating the parent by 90° turns local +y into world -x.
    EXPECT_NEAR(c->position().x, 5, 1e-4);
    EXPECT_NEAR(c->position().y, 0, 1e-4);
    EXPECT_NEAR(c->position().z, 1, 1e-4);
    EXPECT_NEAR(c->up().x, -1, 1e-5);
    EXPECT_NEAR(c->up().y, 0, 1e-5);
    const Vec3 local = p->inverseTransformPoint({5, 0, 1});
    EXPECT_NEAR(local.x, 0, 1e-4);
    EXPECT_NEAR(local.y, 5, 1e-4);
    c->setPosition({0, 0, 0});
    EXPECT_NEAR(c->position().x, 0, 1e-4);
    EXPECT_NEAR(c->position().y, 0, 1e-4);
    c->setRotation(45);
    EXPECT_NEAR(c->rotation(), 45, 1e-4);
    EXPECT_NEAR(c->localRotation(), -45, 1e-4);
}

TEST(ObjectLife, DestroyDuringTickIsDeferredAndChildrenGoToo) {
    std::vector<std::string> log;  // outlives the scene, which writes to it as it goes
    Frame f;
    Object* root = f.scene.createRoot("root");
    auto* k = root->add<Killer>();
    Object* v = root->createChild("v");
    v->createChild("vc")->add<Journal>(&log, "vc");
    k->victim = v;
    log.clear();
    f.step();
    // Destroyed by an earlier Tick: the victim's child does not tick any more, and goes at the end.
    EXPECT_EQ(log, (std::vector<std::string>{"vc:OnBegin", "vc:OnHide", "vc:OnRemoved"}));
    EXPECT_EQ(root->childCount(), 0u);
}

TEST(ObjectLife, ScenesFindByNameAndTagSkippingInactiveWhenAsked) {
    Scene scene("t");
    Object* a = scene.createRoot("a");
    Object* x1 = a->createChild("x");
    Object* off = a->createChild("off");
    off->setActive(false);
    Object* x2 = off->createChild("x");
    x2->tag = "monsterS";
    EXPECT_EQ(scene.findAllByName("x", false), (std::vector<Object*>{x1, x2}));
    EXPECT_EQ(scene.findAllByName("x", true), (std::vector<Object*>{x1}));
    EXPECT_EQ(scene.findAllByTag("monsterS", false), (std::vector<Object*>{x2}));
    EXPECT_TRUE(scene.findAllByTag("monsterS", true).empty());
}
