/*
 * Drives a beam missile, an area blast and a timed-damage object through simulated frames and
 * compares the recorded hits with worked-out numbers. Both fixtures build on MissileField, whose
 * damage sink appends each hit to `hits` instead of applying it. A test changes some state or
 * calls AttackLaser, then runs frame(), which advances the clock and performs the collision step;
 * hits are therefore read after the frame. Two blast checks bypass this by calling the contact
 * handler directly. The last test feeds scene text to the reader and checks the parsed values.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "units/explosion.h"
#include "units/missile_fixture.h"

using namespace game;
using missiletest::MissileField;

namespace {

// The beam tank in slot 0 at the origin, its target straight ahead, and the beam started on
// a pooled missile as the attack pass starts it.
class BeamField : public MissileField {
protected:
    PlonData* rec = nullptr;
    Monster* target = nullptr;
    PlayerMissile* beam = nullptr;

    // The base SetUp has to run first: deploy, enemy and missile all use the controller and field
    // it creates. The target size goes into the tank's record because the beam ends at the
    // target's edge, not its centre.
    void SetUp() override {
        MissileField::SetUp();
        rec = &deploy(템명::지속T, 0);
        target = &enemy({0, 200});
        rec->tanktarget = &target->object();
        rec->targetsize = target->GetTarSize();
        beam = &missile();
    }
    // Can be called again on the same beam object, which the break and restart tests rely on. The
    // default range of 400 leaves the target at 200 well inside.
    void start(float range = 400) {
        cs->beamobj = &beam->object();
        beam->SetLaserSize(0);
        beam->object().setActive(true);
        beam->LaserStart(cs->playingtank[0], {}, &target->object(), 0, 0, 템명::지속T, "지속T", 0, range, 100);
    }
    // The path and component are dereferenced unchecked, so only sounds that deploy() creates
    // under the muzzle may be asked for.
    eng::AudioSource& sound(const char* name) {
        return *cs->playingtank[0]->find(std::string("지속T / 포탑 / 포구1 / ") + name)->get<eng::AudioSource>();
    }
    eng::Animator& beamAnim() { return *beam->object().findChild("지속T")->get<eng::Animator>(); }
    float beamLength() { return beam->object().findChild("지속T")->get<eng::SpriteRenderer>()->size.y; }
};

}  // namespace

TEST_F(BeamField, StackRaisesTheDamageAndTheAnimationStep) {
    start();
    frame();
    EXPECT_TRUE(hits.empty()) << "the start itself deals nothing";
    EXPECT_FLOAT_EQ(beamLength(), 200 - rec->targetsize);
    // The step is half the tick number, rounded down and capped at 5: tick 3 gives 1, tick 9 gives
    // 4, ticks 10 to 12 give 5.
    const int steps[] = {0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 5};
    for (int k = 1; k <= 12; ++k) {
        SCOPED_TRACE(k);
        beam->AttackLaser();
        EXPECT_TRUE(beamAnim().isState("지속" + std::to_string(steps[k - 1])));
        const bool held = k >= 10;  // from the stack of 9 on, the held sound takes over
        EXPECT_EQ(sound("지속T").mute, held);
        EXPECT_EQ(sound("지속T유지").mute, !held);
        // The tick itself records nothing; the hit arrives with this frame's collision step,
        // giving one hit per tick.
        frame();
        ASSERT_EQ(hits.size(), static_cast<size_t>(k));
        // Each tick adds a tenth of the base damage up to the tenth: tick 5 deals 100 x 1.5 = 150,
        // ticks 10 to 12 deal 200.
        EXPECT_FLOAT_EQ(hits.back().damage, 100 * (1 + 0.1f * static_cast<float>(std::min(k, 10))));
        EXPECT_EQ(hits.back().type, 템명::지속T);
        EXPECT_FALSE(beam->object().find("지속T / 타격")->activeSelf()) << "hidden again by its hit";
    }
    EXPECT_FLOAT_EQ(hits[0].damage, 110);
    EXPECT_FLOAT_EQ(hits[4].damage, 150);
    EXPECT_FLOAT_EQ(hits[9].damage, 200);
    EXPECT_TRUE(beam->object().activeSelf());
}

TEST_F(BeamField, BreaksWhenItsTankOrTargetLetsGo) {
    Monster& other = enemy({100, 200});
    struct Case {
        const char* what;
        std::function<void()> apply;
    };
    // Every entry spoils a single condition for holding the beam. The last one puts the target at
    // 450, beyond the default range of 400.
    const Case cases[] = {
        {"tank moves", [&] { rec->plonstats = TankStats::move; }},
        {"tank stunned", [&] { cs->debuff(0, game::Debuff::Stun) = 1; }},
        {"target choice switched", [&] { rec->tanktarget = &other.object(); }},
        {"target turned ghost", [&] { target->ghost = 1; }},
        {"target gone", [&] { target->object().setActive(false); }},
        {"target out of range", [&] { target->object().setLocalPosition({0, 450}); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Undoes what earlier cases changed, since all share one tank, target and beam; a leftover
        // stun or ghost would break the next beam before its own case applies.
        rec->plonstats = TankStats::idle;
        rec->tanktarget = &target->object();
        cs->debuff(0, game::Debuff::Stun) = 0;
        target->ghost = 0;
        target->object().setActive(true);
        target->object().setLocalPosition({0, 200});
        // Unmuted by hand, so that finding both muted afterwards shows that the break did it.
        sound("지속T").mute = sound("지속T유지").mute = false;
        start();
        frame();
        // The beam must survive a frame with all conditions met, otherwise the break below could
        // not be put down to the case.
        ASSERT_TRUE(beam->object().activeSelf());
        c.apply();
        frame();
        EXPECT_FALSE(beam->object().activeSelf());
        EXPECT_EQ(cs->beamobj, nullptr);
        EXPECT_EQ(beam->g_target, nullptr);
        EXPECT_FLOAT_EQ(beamLength(), 0);
        EXPECT_TRUE(sound("지속T").mute);
        EXPECT_TRUE(sound("지속T유지").mute);
        // The moving case set this to move, so the break has to return the record to idle.
        EXPECT_EQ(rec->plonstats, TankStats::idle);
    }
}

TEST_F(BeamField, HoldsUpToTheRangeMargin) {
    // With no target size, the distance to the target's edge equals the distance to its centre,
    // and the limit can be placed exactly.
    rec->targetsize = 0;
    const float edge = 300 - kBeamMargin;
    target->object().setLocalPosition({0, edge});
    start(300);
    frame();
    EXPECT_TRUE(beam->object().activeSelf()) << "edge exactly range - 20.1 away";
    // The limit itself still holds the beam: 279.9 is kept at range 300, and a hundredth more
    // breaks it.
    target->object().setLocalPosition({0, edge + 0.01f});
    frame();
    EXPECT_FALSE(beam->object().activeSelf());
}

TEST_F(BeamField, ShownAgainAfterTheBattleResetItGoesOnWithItsStack) {
    start();
    for (int k = 0; k < 3; ++k) {
        beam->AttackLaser();
        frame();
    }
    ASSERT_EQ(hits.size(), 3u);
    // Hiding the object is not a break: stack, target and the controller's beam pointer all
    // survive, unlike in the break cases above.
    beam->object().setActive(false);  // the end-of-battle reset
    frames(10);
    beam->object().setActive(true);   // the next firing only shows it again
    frame();
    ASSERT_TRUE(beam->object().activeSelf());
    EXPECT_EQ(beam->laserstack, 3);
    EXPECT_EQ(beam->g_target, &target->object());
    EXPECT_EQ(cs->beamobj, &beam->object());
    beam->AttackLaser();
    frame();
    ASSERT_EQ(hits.size(), 4u);
    // Fourth tick on a kept stack of 3: 100 x 1.4. A stack begun anew would give 110.
    EXPECT_FLOAT_EQ(hits.back().damage, 140);
}

TEST_F(BeamField, RestartedBeamFirstStrikesWithItsFirstTick) {
    start();
    beam->AttackLaser();    // the hit area is shown ...
    rec->tanktarget = nullptr;
    frame();                // ... and the beam breaks before it touched anything
    ASSERT_FALSE(beam->object().activeSelf());
    ASSERT_TRUE(hits.empty());

    // The target has to be back before the frame below, because a beam whose tank has no target
    // breaks.
    rec->tanktarget = &target->object();
    start();
    frame();
    // A hit area still shown from the broken beam would strike in this frame, before any tick of
    // the new one.
    EXPECT_TRUE(hits.empty());
    EXPECT_EQ(beam->laserstack, 0);
    beam->AttackLaser();
    frame();
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_FLOAT_EQ(hits[0].damage, 110);
}

// --- blasts --------------------------------------------------------------------------------

namespace {

// Shows an object from inside a frame, as the game's own code does.
class ShowOnTick : public eng::Component<ShowOnTick> {
public:
    static constexpr const char* kType = "ShowOnTick";
    eng::Object* what = nullptr;
    void Tick() override {
        if (what) what->setActive(true);
        // Cleared after one use; otherwise the blast would be shown again each frame and could not
        // be seen to hide itself.
        what = nullptr;
    }
};

// A blast of radius 50 at the field's centre, hidden until a test shows it, under a parent of its
// own so that the parent's hiding can be checked too.
class BlastField : public MissileField {
protected:
    eng::Object* holder = nullptr;
    Bexplosion* blast = nullptr;
    ShowOnTick* shower = nullptr;

    void SetUp() override {
        MissileField::SetUp();
        shower = f.scene.createRoot("연출")->add<ShowOnTick>();
        holder = field->createChild("폭발묶음");
        eng::Object* o = holder->createChild("폭발");
        o->setActive(false);
        o->add<eng::Collider>()->shape = eng::ColliderShape::Circle;
        o->get<eng::Collider>()->radius = 50;
        blast = o->add<Bexplosion>();
        blast->GetData(100, 템명::폭탄T, "폭탄T", 1);
    }
    eng::Collider& bodyOf(Monster& m) { return *m.object().get<eng::Collider>(); }
};

}  // namespace

TEST_F(BlastField, DamagesOnlyInItsFirstFrameThenHidesWithItsParent) {
    Monster& inside = enemy({20, 0});
    Monster& late = enemy({0, 300});
    shower->what = &blast->object();
    frame();
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].enemy, &inside.object());
    EXPECT_FLOAT_EQ(hits[0].damage, 100);
    EXPECT_EQ(hits[0].type, 템명::폭탄T);
    EXPECT_EQ(hits[0].name, "폭탄T");
    EXPECT_EQ(hits[0].mtank, 1);
    frame();
    late.object().setLocalPosition({0, 20});
    frame();
    EXPECT_EQ(hits.size(), 1u) << "entering after the damage frame";
    // The blast is shown in frame 1 and this ends at frame 31, 30/64 = 0.47 s later. Four more
    // frames make 34/64 = 0.53 s, past its end.
    frames(28);  // 0.5 s of real time from the damage frame on
    EXPECT_TRUE(blast->object().activeSelf());
    frames(4);
    EXPECT_FALSE(blast->object().activeSelf());
    EXPECT_FALSE(holder->activeSelf());
}

TEST_F(BlastField, ShownAgainItRestartsItsDamageFrameAndTimer) {
    Monster& inside = enemy({20, 0});
    shower->what = &blast->object();
    frames(20);
    ASSERT_FALSE(blast->ondamage);
    blast->object().setActive(false);
    shower->what = &blast->object();
    frame();
    EXPECT_EQ(hitsOn(&inside.object()).size(), 2u);
    // Now 40/64 = 0.63 s after the first showing but 20/64 = 0.31 s after the second, so a timer
    // that had not restarted would already have hidden it.
    frames(20);  // past 0.5 s after the first showing
    EXPECT_TRUE(blast->object().activeSelf());
    frames(15);
    EXPECT_FALSE(blast->object().activeSelf());
}

TEST_F(BlastField, BonusFromTheKindsFirstSpecialSlotAndTheFieldLimit) {
    // For this slot, `damage` holds the chance of the bonus and `speed` its strength: 0.5 turns
    // 100 into 150.
    EqSlotData& slot = cs->playerdata.tank[템명::폭탄T].eqdata[12];
    Monster& m = enemy({0, 0});
    struct Case {
        const char* what;
        int spitemtype;
        float chance;
        eng::Vec3 at;
        std::vector<float> expected;  // empty: no hit
    };
    const Case cases[] = {
        {"bonus that always comes", spitem::bonusdmg, 1.5f, {}, {150}},
        {"bonus that never comes", spitem::bonusdmg, 0, {}, {100}},
        {"another special kind", spitem::stun, 1.5f, {}, {100}},
        {"off the field", spitem::bonusdmg, 1.5f, {801, 0, 0}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        hits.clear();
        slot.damage = c.chance;
        slot.speed = 0.5f;
        blast->spitemtype = c.spitemtype;
        blast->object().setLocalPosition(c.at);
        // The handler is called without running a frame, so the damage window has to be opened by
        // hand.
        blast->ondamage = true;
        blast->OnContactEnter(bodyOf(m));
        ASSERT_EQ(hits.size(), c.expected.size());
        if (!hits.empty()) {
            EXPECT_FLOAT_EQ(hits[0].damage, c.expected[0]);
        }
    }
    blast->ondamage = false;
    blast->object().setLocalPosition({});
    blast->OnContactEnter(bodyOf(m));
    // Relies on the last case above recording no hit, since `hits` is not cleared again; a case
    // that hits must not be put at the end of the table.
    EXPECT_EQ(hits.size(), 0u) << "no damage outside its damage frame";
}

// --- timed damage --------------------------------------------------------------------------

TEST_F(MissileField, PerDamageShowsItsObjectEveryStepUntilItsLifeEnds) {
    struct Case {
        float lifetime, hittime;
        std::vector<float> shows;  // seconds after its start
        float gone;
    };
    // The first showing comes 0.3 s plus hittime after the start, and later ones 0.3 s apart: with
    // 0.2 that is 0.5 and 0.8, and the next at 1.1 falls after the end.
    const Case cases[] = {
        {0.5f, 0, {0.3f}, 0.5f},           // removed before its second step at 0.6 s
        {1.0f, 0.2f, {0.5f, 0.8f}, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lifetime);
        eng::Object* shown = field->createChild("피해");
        shown->setActive(false);
        eng::Object* o = field->createChild("지속피해");
        // Kept inactive until its values are set, so that its start already sees this case's
        // lifetime and hittime.
        o->setActive(false);
        auto* pd = o->add<PerDamage>();
        pd->eltdamage = shown;
        pd->lifetime = c.lifetime;
        pd->hittime = c.hittime;
        o->setActive(true);
        std::vector<float> seen;
        float gone = -1;
        // 128 frames are 2 s, twice the longest life here, so an object that fails to go ends the
        // loop with `gone` still at -1.
        for (int i = 1; i <= 128 && gone < 0; ++i) {
            frame();
            const float t = static_cast<float>(i - 1) * missiletest::kStep;  // its start is frame 1
            if (shown->activeSelf()) {
                seen.push_back(t);
                // Hidden again so that the next step's showing can be told from this one.
                shown->setActive(false);
            }
            if (!field->findChild("지속피해")) gone = t;
        }
        ASSERT_EQ(seen.size(), c.shows.size());
        for (size_t k = 0; k < seen.size(); ++k) {
            // A showing is seen in the first frame at or after its due time: 0.3 s is seen at
            // 20/64 = 0.3125. The small allowance covers float rounding.
            EXPECT_GE(seen[k], c.shows[k] - 1e-4f);
            EXPECT_LT(seen[k], c.shows[k] + missiletest::kStep);
        }
        EXPECT_GE(gone, c.gone - 1e-4f);
        EXPECT_LT(gone, c.gone + missiletest::kStep);
        shown->destroy();
    }
}

TEST_F(MissileField, BlastAndTimedDamageReadTheirValuesFromTheScene) {
    const std::string text = R"(<scene>
  <object name="폭발"><Bexplosion damage="80" missiletype="5" missilename="폭탄T" spitemtype="2"/></object>
  <object name="나쁜값"><PerDamage lifetime="-1" hittime="-0.5" eltdamage="폭발"/></object>
  <object name="긴값"><PerDamage lifetime="1e30"/></object>
</scene>)";
    eng::SceneData data;
    eng::LoadReport report;
    EXPECT_FALSE(eng::readSceneText(text, "blast.xml", data, report)) << "the bad values are reported";
    ASSERT_EQ(data.roots.size(), 3u);
    const Bexplosion* b = data.roots[0]->get<Bexplosion>();
    EXPECT_FLOAT_EQ(b->damage, 80);
    EXPECT_EQ(b->missiletype, 5);
    EXPECT_EQ(b->missilename, "폭탄T");
    EXPECT_EQ(b->spitemtype, 2);
    const PerDamage* bad = data.roots[1]->get<PerDamage>();
    // Negative values are reported and replaced, not clamped alike: the lifetime becomes 0.5 and
    // the hittime 0. The object reference beside them still resolves by name.
    EXPECT_FLOAT_EQ(bad->lifetime, 0.5f);
    EXPECT_FLOAT_EQ(bad->hittime, 0);
    EXPECT_EQ(report.errors().size(), 2u) << report.text();
    EXPECT_EQ(bad->eltdamage, data.roots[0].get());

    // A life too long for its steps to count down still starts (and does not hang).
    eng::Object* longLived = f.scene.addRoot(std::move(data.roots[2]));
    frame();
    EXPECT_TRUE(longLived->activeSelf());
}
