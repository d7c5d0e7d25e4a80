#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "support/log_capture.h"
#include "engine/engine.h"
#include "engine/handle.h"
#include "engine/object.h"
#include "engine/scene.h"
#include "engine/time.h"

using namespace eng;

namespace {

struct Body : Component<Body> {
    static constexpr const char* kType = "Body";
    int hp = 0;
};
// One of its kind: cloning its object leaves it behind.
struct Keeper : Component<Keeper> {
    static constexpr const char* kType = "Keeper";
    static constexpr bool kCloneable = false;
};
// Refers to a Body on its own object; the reference moves to the copy's Body.
struct BodyLink : Component<BodyLink> {
    static constexpr const char* kType = "BodyLink";
    Keeper* keeper = nullptr;
    Body* body = nullptr;
    void remapClone(const CloneMap& m) override {
        keeper = m.mapBehaviour(keeper);
        body = m.mapBehaviour(body);
    }
};

struct Handles : ::testing::Test {
    ManualClock clock;
    Scene scene{"handles"};
    void SetUp() override { Time::reset(&clock); }
    void TearDown() override {
        scene.clear();
        Time::reset(nullptr);
    }
    void frame() {
        clock.advance(1.0 / 60);
        Time::beginFrame();
        stepScene(scene);
    }
};

}  // namespace

TEST_F(Handles, LeadToTheObjectUntilItIsDestroyedFromTheDestroyCallOn) {
    Object* a = scene.createRoot("A");
    ObjectRef ref = a;
    Handle<Body> body = a->add<Body>();
    EXPECT_EQ(ref.get(), a);
    EXPECT_EQ(body.get(), a->get<Body>());
    EXPECT_TRUE(ref == a);

    // Hidden and shown again, an object that is not pooled keeps its life.
    a->setActive(false);
    a->setActive(true);
    EXPECT_EQ(ref.get(), a);

    a->destroy();
    // Still in the scene until the frame's end, but nothing follows an object on its way out.
    EXPECT_EQ(scene.find("A"), a);
    EXPECT_EQ(ref.get(), nullptr);
    EXPECT_EQ(body.get(), nullptr);
    frame();
    EXPECT_EQ(scene.find("A"), nullptr);
    EXPECT_FALSE(ref);
    EXPECT_FALSE(body);

    // A new object, likely built where the old one stood and in the freed handle slot, is
    // another object.
    Object* b = scene.createRoot("B");
    ObjectRef refB = b;
    EXPECT_EQ(refB.get(), b);
    EXPECT_EQ(ref.get(), nullptr);
    EXPECT_FALSE(ref == refB);
}

TEST_F(Handles, AnObjectFreedWithItsSceneIsNotFollowed) {
    ObjectRef ref;
    {
        Scene other{"other"};
        ref = other.createRoot("X")->createChild("Y");
        EXPECT_NE(ref.get(), nullptr);
    }
    EXPECT_EQ(ref.get(), nullptr);
}

TEST_F(Handles, APooledObjectGivenBackAndTakenAgainIsANewLife) {
    Object* enemy = scene.createRoot("enemy");
    enemy->setPooled(true);
    enemy->setActive(false);  // parked
    ObjectRef parked = enemy;
    enemy->setActive(true);  // taken: the handle from the pool's shelf still leads to it
    EXPECT_EQ(parked.get(), enemy);

    ObjectRef first = enemy;
    Handle<Body> firstBody = enemy->add<Body>();
    HeldObjectRef held = enemy;  // kept out of the pool across its switch-offs
    enemy->setActive(false);  // given back
    EXPECT_EQ(first.get(), nullptr);
    EXPECT_EQ(firstBody.get(), nullptr);
    enemy->setActive(true);  // taken by another
    EXPECT_EQ(first.get(), nullptr);
    EXPECT_EQ(firstBody.get(), nullptr);
    ObjectRef second = enemy;
    EXPECT_EQ(second.get(), enemy);
    EXPECT_EQ(held.get(), enemy);
    // Handles compare by what they lead to now: a stale one is not the object's new life.
    EXPECT_FALSE(first == enemy);
    EXPECT_FALSE(first == second);

    // Hiding a parent is not giving the object back.
    Object* group = scene.createRoot("group");
    enemy->setParent(group);
    group->setActive(false);
    group->setActive(true);
    EXPECT_EQ(second.get(), enemy);

    enemy->destroy();
    EXPECT_EQ(held.get(), nullptr) << "across lives, but not past its end";
}

TEST_F(Handles, ACloneHasItsOwnIdentityAndNoBehaviourThatRefusesCopies) {
    Object* src = scene.createRoot("template");
    src->add<Body>()->hp = 7;
    Keeper* keeper = src->add<Keeper>();
    auto* link = src->add<BodyLink>();
    link->keeper = keeper;
    link->body = src->get<Body>();
    ObjectRef ref = src;

    LogLines log;
    Object* copy = src->cloneInto(nullptr);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy->serial(), src->serial());
    EXPECT_EQ(ref.get(), src);
    EXPECT_FALSE(ref == copy);
    EXPECT_EQ(ObjectRef(copy).get(), copy);

    // The controller-like behaviour stays one of its kind; the others are copied and their
    // references into the tree follow the copy, past the one left out.
    EXPECT_EQ(copy->get<Keeper>(), nullptr);
    EXPECT_EQ(src->get<Keeper>(), keeper);
    ASSERT_NE(copy->get<Body>(), nullptr);
    EXPECT_EQ(copy->get<Body>()->hp, 7);
    auto* copyLink = copy->get<BodyLink>();
    ASSERT_NE(copyLink, nullptr);
    EXPECT_EQ(copyLink->body, copy->get<Body>());
    EXPECT_EQ(copyLink->keeper, nullptr);
    EXPECT_TRUE(log.contains("Keeper may not be cloned"));
    EXPECT_FALSE(keeper->cloneable());
    EXPECT_TRUE(copy->get<Body>()->cloneable());
    EXPECT_EQ(keeper->clone(), nullptr);
}
