// Particles: emission and lifetimes stepped on a manual clock; drawing read back from a
// software renderer.
#include <gtest/gtest.h>
#include <SDL.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/animator.h"
#include "engine/object.h"
#include "engine/particles.h"
#include "engine/random.h"
#include "engine/scene.h"
#include "engine/scene_file.h"
#include "engine/time.h"

using namespace eng;

namespace {

// Test fixture: the scene owns each emitter, so the pointer from make() is good only until
// scene.clear(). Time moves solely through step(), which keeps the counts and ages below exact.
class ParticlesTest : public ::testing::Test {
protected:
    ManualClock clock;
    Scene scene{"particles"};

    // Time and Random are global, so each test sets them again. The fixed seed makes the random
    // directions and speeds of the spread test repeat from run to run.
    ParticlesTest() {
        Time::reset(&clock);
        Time::setTimeScale(1);
        Random::seed(7);
        registerAnimationComponents();
    }
    // One test leaves the time scale at 0. Restoring it here also covers a test that an ASSERT
    // ended early.
    ~ParticlesTest() override { Time::setTimeScale(1); }

    // Rate and speed start at zero, so an emitter gives out nothing and its particles stay put
    // until a test turns on the one thing it measures.
    Particles* make() {
        auto* p = scene.createRoot("연기")->add<Particles>();
        p->rate = 0;
        p->speed = {0, 0};
        return p;
    }
    // Runs one frame of dt seconds. The clock has to move before beginFrame, which takes the
    // frame's time from it, and the scene is stepped last so that it sees the new delta.
    void step(double dt) {
        clock.advance(dt);
        Time::beginFrame();
        eng::stepScene(scene);
    }
};

TEST_F(ParticlesTest, ABurstLivesItsLifetimeAndTheCycleEndsWithoutLoop) {
    Particles* p = make();
    p->burst = 5;
    p->lifetime = 1;
    p->duration = 0.5f;
    p->Play();
    struct Row {
        size_t live;
        bool playing, alive;
    };
    // Row i is the state after i steps, so row 0 shows that Play emits the burst at once. The 0.5
    // s cycle ends at step 2 and the 1 s lifetime at step 4; in between the emitter is no longer
    // playing but still alive. 0.25 is exact in binary, so both limits are hit without rounding.
    const Row rows[] = {{5, true, true}, {5, true, true}, {5, false, true}, {5, false, true}, {0, false, false}};
    for (size_t i = 0; i < std::size(rows); ++i) {
        SCOPED_TRACE("after " + std::to_string(i) + " steps of 0.25 s");
        if (i > 0) step(0.25);
        EXPECT_EQ(p->particles().size(), rows[i].live);
        EXPECT_EQ(p->isPlaying(), rows[i].playing);
        EXPECT_EQ(p->isAlive(), rows[i].alive);
    }
}

TEST_F(ParticlesTest, RateAndBurstPerCycleWithTheLoopSwitchedAtRunTime) {
    Particles* p = make();
    p->rate = 8;
    p->burst = 2;
    p->duration = 1;
    // Longer than the whole test, so no particle dies and the live count equals everything emitted
    // so far.
    p->lifetime = 100;
    p->setLoop(true);
    enum Action { None, PlayAgain, LoopOff };
    struct Row {
        Action before;
        size_t live;
        bool playing;
    };
    // Each step adds 8 * 0.25 = 2 particles and a cycle lasts four steps. From the 2 of the first
    // burst: 4, 6, 8, then 8 + 2 + a new burst of 2 = 12. With the loop off the next cycle end
    // adds only the rate's 2, from 18 to 20, and after that nothing comes.
    const Row rows[] = {
        {None, 4, true},       {PlayAgain, 6, true},  // Play while playing starts nothing
        {None, 8, true},       {None, 12, true},      // the cycle ends: a new one, with its burst
        {LoopOff, 14, true},   {None, 16, true},      {None, 18, true},
        {None, 20, false},     // the running cycle was the last: no burst
        {None, 20, false},
    };
    p->Play();
    ASSERT_EQ(p->particles().size(), 2u);
    for (size_t i = 0; i < std::size(rows); ++i) {
        SCOPED_TRACE("step " + std::to_string(i + 1));
        if (rows[i].before == PlayAgain) p->Play();
        if (rows[i].before == LoopOff) p->setLoop(false);
        step(0.25);
        EXPECT_EQ(p->particles().size(), rows[i].live);
        EXPECT_EQ(p->isPlaying(), rows[i].playing);
    }
    p->setLoop(true);
    p->Play();  // stopped, so this starts a cycle
    EXPECT_EQ(p->particles().size(), 22u);
    // Stop ends the emission only: the 22 particles stay, so the emitter is alive without playing.
    p->Stop();
    step(0.25);
    EXPECT_EQ(p->particles().size(), 22u);
    EXPECT_FALSE(p->isPlaying());
    EXPECT_TRUE(p->isAlive());
}

// Starts an emitter from its own Tick at one chosen frame.
struct Starter : Component<Starter> {
    static constexpr const char* kType = "TestStarter";
    Particles* target = nullptr;
    uint64_t atFrame = 0;
    // The target must be set before the chosen frame arrives, as it is used without a null check.
    // On other frames nothing happens.
    void Tick() override {
        if (Time::frameCount() == atFrame) target->Play();
    }
};

TEST_F(ParticlesTest, PlayedDuringAFrameItStartsThereWhicheverSideOfTheTick) {
    for (bool starterFirst : {true, false}) {
        SCOPED_TRACE(starterFirst ? "caller ticks before the emitter" : "caller ticks after the emitter");
        scene.clear();
        // Roots are created in the order they should tick, so the caller is made either before or
        // after the emitter.
        Object* caller = starterFirst ? scene.createRoot("caller") : nullptr;
        Particles* p = make();
        if (!caller) caller = scene.createRoot("caller");
        p->burst = 3;
        p->lifetime = 1;
        p->duration = 0.5f;
        auto* s = caller->add<Starter>();
        s->target = p;
        // step() begins a new frame before it ticks the scene, so the next frame's number is the
        // one the caller will see.
        s->atFrame = Time::frameCount() + 1;
        step(0.25);
        ASSERT_EQ(p->particles().size(), 3u);
        // If the emitter ticks after the caller, its own tick follows Play within the same frame.
        // That tick must not age the new particles, or the result would depend on the order of the
        // objects.
        EXPECT_EQ(p->particles()[0].age, 0);
        step(0.25);
        EXPECT_EQ(p->particles()[0].age, 0.25f);
        EXPECT_TRUE(p->isPlaying());
        step(0.25);
        EXPECT_FALSE(p->isPlaying());  // the cycle counted from the frame it was started in
    }
}

TEST_F(ParticlesTest, ThePoolDoesNotGrowAfterWarmUp) {
    Particles* p = make();
    // The rate alone would keep about 200 * 0.3 = 60 particles alive, far above 16, so the cap is
    // what limits the count.
    p->maxParticles = 16;
    p->rate = 200;
    p->burst = 10;
    p->lifetime = 0.3f;
    p->duration = 0.2f;
    p->setLoop(true);
    p->Play();
    // Taken after Play, when the pool has its full size. An unchanged data pointer and capacity on
    // each later frame show that the storage was not allocated again.
    const Particle* storage = p->particles().data();
    const size_t capacity = p->poolCapacity();
    EXPECT_EQ(capacity, 16u);
    size_t most = 0;
    for (int i = 0; i < 300; ++i) {
        if (i % 50 == 49) {  // started again: the pool is kept
            p->Stop();
            p->Play();
        }
        step(1.0 / 60);
        ASSERT_LE(p->particles().size(), 16u);
        most = std::max(most, p->particles().size());
        ASSERT_EQ(p->particles().data(), storage);
        ASSERT_EQ(p->poolCapacity(), capacity);
    }
    // Without this the limit checks above could pass on a pool that never filled.
    EXPECT_EQ(most, 16u);  // it did run full
}

TEST_F(ParticlesTest, ParticlesLeaveAlongTheEmittersUpWithinTheSpreadAndMoveOnTheirOwn) {
    Particles* p = make();
    Object& o = p->object();
    o.setLocalPosition({100, 50, 0});
    o.setLocalRotation(90);          // up is now -x
    o.setLocalScale({2, 2, 1});      // speeds and sizes in the emitter's units
    p->speed = {10, 10};
    p->startSize = p->endSize = 3;
    p->burst = 1;
    p->lifetime = 10;
    p->Play();
    ASSERT_EQ(p->particles().size(), 1u);
    // A copy, not a reference: it holds the particle as it was emitted, before the steps below
    // move it.
    const Particle first = p->particles()[0];
    // Speed 10 times scale 2 gives 20 units a second, and the quarter turn points it along -x. The
    // size scales the same way, 3 * 2 = 6.
    EXPECT_NEAR(first.velocity.x, -20, 1e-4);
    EXPECT_NEAR(first.velocity.y, 0, 1e-4);
    EXPECT_FLOAT_EQ(first.size, 6);
    // Moving the emitter must not drag along a particle already in flight. It goes on from (100,
    // 50) at -20 a second and after 0.5 s is at x = 90, y = 50.
    o.setLocalPosition({0, 0, 0});
    step(0.25);
    step(0.25);
    EXPECT_NEAR(p->particles()[0].position.x, 90, 1e-3);
    EXPECT_NEAR(p->particles()[0].position.y, 50, 1e-3);

    scene.clear();
    p = make();
    p->speed = {5, 10};
    p->spread = 90;
    p->burst = 400;
    // Raised to the size of the burst so that the cap cuts none of it off.
    p->maxParticles = 400;
    p->Play();
    int left = 0, right = 0;
    for (const Particle& q : p->particles()) {
        const float speed = q.velocity.length();
        // Angle from straight up in degrees, positive toward -x: a velocity of (-1, 1) gives 45. A
        // spread of 90 is the full width of the cone, hence at most 45 to either side.
        const float offUp = std::atan2(-q.velocity.x, q.velocity.y) * 180 / 3.14159265f;
        ASSERT_GE(speed, 5 - 1e-4);
        ASSERT_LE(speed, 10 + 1e-4);
        ASSERT_LE(std::fabs(offUp), 45 + 1e-3);
        (offUp > 0 ? left : right)++;
    }
    // An even split would be about 200 each. The loose bound only rules out a cone that leans to
    // one side.
    EXPECT_GT(left, 100);
    EXPECT_GT(right, 100);
}

TEST_F(ParticlesTest, SizeColourAndGravityOverTheLife) {
    Particles* p = make();
    p->burst = 1;
    p->lifetime = 1;
    p->startSize = 10;
    p->endSize = 0;
    p->startColor = {1, 0, 0, 1};
    p->endColor = {0, 0, 1, 0};
    p->gravity = {0, -8};
    p->Play();
    step(0.25);
    step(0.25);
    // Half of the 1 s life has passed, so size and colour are midway between start and end, and
    // gravity has added -8 * 0.5 = -4 to the velocity.
    const Particle& q = p->particles()[0];
    EXPECT_FLOAT_EQ(q.size, 5);
    EXPECT_EQ(q.color, (Color{0.5f, 0, 0.5f, 0.5f}));
    EXPECT_FLOAT_EQ(q.velocity.y, -4);
    // Only the direction is checked, because the exact distance depends on whether a step updates
    // velocity or position first.
    EXPECT_LT(q.position.y, 0);
}

TEST_F(ParticlesTest, TimeScaleZeroFreezesAndHidingClears) {
    Particles* p = make();
    p->rate = 4;
    p->burst = 3;
    p->lifetime = 1;
    p->setLoop(true);
    p->Play();
    step(0.25);
    // Three from the burst and 4 * 0.25 = 1 from the rate.
    ASSERT_EQ(p->particles().size(), 4u);
    Time::setTimeScale(0);
    // The clock moves 2.5 s, well past the 1 s lifetime, so a particle aged by unscaled time would
    // be gone.
    for (int i = 0; i < 10; ++i) step(0.25);
    EXPECT_EQ(p->particles().size(), 4u);
    EXPECT_FLOAT_EQ(p->particles()[0].age, 0.25f);
    // Deactivating the object empties the pool at once; no step is needed.
    p->object().setActive(false);
    EXPECT_FALSE(p->isAlive());
    EXPECT_TRUE(p->particles().empty());
}

TEST_F(ParticlesTest, DrawnAsSquaresWhereTheMapPutsThem) {
    constexpr int kW = 100, kH = 80;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_ARGB8888);
    ASSERT_NE(surface, nullptr);
    SDL_Renderer* r = SDL_CreateSoftwareRenderer(surface);
    ASSERT_NE(r, nullptr);
    Particles* p = make();
    p->object().setLocalPosition({30, 20, 0});
    p->startSize = p->endSize = 10;
    p->startColor = p->endColor = {1, 0, 0, 1};
    p->burst = 1;
    p->Play();
    // Red at (x, y), y up like the screen?
    auto red = [&](int x, int y) {
        // Surface rows run top down, so y is flipped. The row offset is in bytes because the pitch
        // is.
        const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(surface->pixels) + (kH - 1 - y) * surface->pitch);
        return ((row[x] >> 16) & 255) > 200 && ((row[x] >> 8) & 255) < 50;
    };
    struct Case {
        const char* name;
        Affine toScreen;
        std::vector<std::pair<int, int>> inside, outside;
    };
    // The square of side 10 at (30, 20) covers x 25 to 35 and y 15 to 25; doubled, it covers 50 to
    // 70 and 30 to 50. The probe at (30, 60) would be red if y were not flipped, and (30, 20) in
    // the second case if the map were ignored.
    const Case cases[] = {
        {"identity (under a canvas)", Affine{}, {{30, 20}, {26, 16}, {33, 23}}, {{30, 60}, {36, 20}, {30, 26}}},
        {"camera: x2 and moved", Affine{2, 0, 0, 2, 0, 0, 0}, {{60, 40}, {51, 31}, {68, 48}}, {{60, 51}, {71, 40}, {30, 20}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
        SDL_RenderClear(r);
        drawParticles(r, *p, c.toScreen, {kW, kH});
        // SDL queues draw commands, so they are flushed before the surface's pixels are read
        // directly.
        SDL_RenderFlush(r);
        for (auto [x, y] : c.inside) EXPECT_TRUE(red(x, y)) << x << "," << y;
        for (auto [x, y] : c.outside) EXPECT_FALSE(red(x, y)) << x << "," << y;
    }
    // The renderer draws into the surface, so it goes first.
    SDL_DestroyRenderer(r);
    SDL_FreeSurface(surface);
}

TEST_F(ParticlesTest, SceneFieldsAreReadAndMalformedOnesReported) {
    {
        const std::string text = R"(<scene><object name="o"><Particles sprite="fx/smoke" rate="20" burst="3" duration="2"
            loop="true" lifetime="0.5" speed="40 60" spread="30" gravity="0 -9" size="12" color="1 0 0 1"
            endColor="1 0 0 0" max="64"/></object></scene>)";
        SceneData d;
        LoadReport report;
        ASSERT_TRUE(readSceneText(text, "test.xml", d, report)) << report.text();
        const auto* p = d.roots[0]->get<Particles>();
        EXPECT_EQ(p->sprite, "fx/smoke");
        EXPECT_EQ(p->rate, 20);
        EXPECT_EQ(p->burst, 3);
        EXPECT_EQ(p->duration, 2);
        EXPECT_TRUE(p->loop());
        EXPECT_EQ(p->lifetime, 0.5f);
        EXPECT_EQ(p->speed, (Vec2{40, 60}));
        EXPECT_EQ(p->spread, 30);
        EXPECT_EQ(p->gravity, (Vec2{0, -9}));
        EXPECT_EQ(p->startSize, 12);
        // A single number in size sets both ends, so the size stays constant over the life.
        EXPECT_EQ(p->endSize, 12);
        EXPECT_EQ(p->endColor, (Color{1, 0, 0, 0}));
        EXPECT_EQ(p->maxParticles, 64);
    }
    struct Case {
        const char* attribute;
        const char* message;
    };
    // One bad attribute a case: values out of range, values that don't parse, a reversed range and
    // a misspelled name.
    const Case cases[] = {
        {"rate=\"-1\"", "<Particles> rate: must be at least 0"},
        {"burst=\"-2\"", "<Particles> burst: must be at least 0"},
        {"lifetime=\"0\"", "<Particles> lifetime: must be above 0"},
        {"duration=\"0\"", "<Particles> duration: must be above 0"},
        {"speed=\"5 1\"", "<Particles> speed: the lower end is above the upper end"},
        {"speed=\"fast\"", "<Particles> speed: \"fast\" is not a number"},
        {"size=\"-1 2\"", "<Particles> size: must not be negative"},
        {"max=\"0\"", "<Particles> max: must be 1 to"},
        {"color=\"red\"", "<Particles> color: \"red\" is not a colour"},
        {"lifetme=\"1\"", "<Particles> has an unknown attribute \"lifetme\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.attribute);
        const std::string text = std::string("<scene>\n<object name=\"o\">\n<Particles ") + c.attribute + "/>\n</object></scene>";
        SceneData d;
        LoadReport report;
        EXPECT_FALSE(readSceneText(text, "test.xml", d, report));
        ASSERT_EQ(report.errors().size(), 1u) << report.text();
        // rfind from position 0 matches only at the start of the string, so this tests the prefix.
        EXPECT_EQ(report.errors()[0].rfind("test.xml:3: ", 0), 0u) << report.errors()[0];
        EXPECT_NE(report.errors()[0].find(c.message), std::string::npos) << report.errors()[0];
        const Particles defaults;
        // Reading fails as a whole, yet the scene is still built with the object and its
        // component, which lets the loader go on past a bad field.
        const auto* p = d.roots[0]->get<Particles>();  // the bad field keeps its default
        EXPECT_EQ(p->rate, defaults.rate);
        EXPECT_EQ(p->lifetime, defaults.lifetime);
        EXPECT_EQ(p->speed, defaults.speed);
        EXPECT_EQ(p->maxParticles, defaults.maxParticles);
    }
}

}  // namespace
