// A battle in full fire on the shipped scene drawn by the software renderer: the fast drawing
// (opaque draws unblended, turned sprites through the rotated copy) against the reference path
// (every draw blended, turned sprites as two textured triangles), on the same frame.
#include <gtest/gtest.h>
#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "battle/battle_director.h"
#include "core/core_system.h"
#include "engine/engine.h"
#include "engine/render.h"
#include "engine/scene.h"
#include "support/shipped_game.h"
#include "ui/settings.h"
#include "units/monster.h"

namespace {

struct Picture {
    int w = 0, h = 0;
    std::vector<uint32_t> px;  // ARGB, rows top down
};

Picture Draw(bool reference) {
    eng::Renderer::useReferencePath(reference);
    SDL_Surface* s = eng::Renderer::drawOffscreen(*eng::Engine::scene());
    eng::Renderer::useReferencePath(false);
    Picture p;
    if (!s) return p;
    p.w = s->w, p.h = s->h;
    p.px.resize(static_cast<size_t>(p.w) * static_cast<size_t>(p.h));
    for (int y = 0; y < p.h; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) + y * s->pitch);
        std::copy(row, row + p.w, p.px.begin() + static_cast<std::ptrdiff_t>(y) * p.w);
    }
    return p;
}

struct Difference {
    int largest = 0;        // largest difference of one channel
    double beyondTwo = 0;   // share of the pixels with a channel more than 2 apart
    double beyondOne = 0;
};

Difference Compare(const Picture& a, const Picture& b) {
    Difference d;
    size_t two = 0, one = 0;
    for (size_t i = 0; i < a.px.size(); ++i) {
        int worst = 0;
        for (int shift : {0, 8, 16, 24})
            worst = std::max(worst, std::abs(static_cast<int>((a.px[i] >> shift) & 255) - static_cast<int>((b.px[i] >> shift) & 255)));
        d.largest = std::max(d.largest, worst);
        two += worst > 2;
        one += worst > 1;
    }
    d.beyondTwo = static_cast<double>(two) / static_cast<double>(a.px.size());
    d.beyondOne = static_cast<double>(one) / static_cast<double>(a.px.size());
    return d;
}

void SaveBoth(const std::string& name) {
    const char* dir = std::getenv("KM_DRAW_SHOTS");
    if (!dir) return;
    eng::Scene& scene = *eng::Engine::scene();
    eng::Renderer::useReferencePath(true);
    eng::Renderer::screenshot(scene, std::string(dir) + "/" + name + "_reference.png");
    eng::Renderer::useReferencePath(false);
    eng::Renderer::screenshot(scene, std::string(dir) + "/" + name + ".png");
}

}  // namespace

TEST(BattleDraw, FastDrawingMatchesTheReferencePath) {
    gamesupport::ShippedGame g("battle-draw");
    ASSERT_TRUE(g.boot()) << g.error;
    game::CoreSystem* cs = g.cs;
    cs->settings().SetGrapQual(3);  // high quality: the 1600 x 900 screen drawn at its own size

    // The title's menus: fills, pictures and text, nothing turned: the very same pixels.
    {
        const Picture ref = Draw(true), fast = Draw(false);
        ASSERT_EQ(ref.px.size(), static_cast<size_t>(1600 * 900));
        const Difference d = Compare(ref, fast);
        SaveBoth("title");
        EXPECT_EQ(d.largest, 0) << "share of pixels off by more than 1: " << d.beyondOne;
    }

    // Five tanks of five kinds on "맵10", the countdown skipped, monsters walking and turning.
    cs->playerdata.batchtank = {1, 4, 5, 7, 9};
    cs->g_gamelevel = 9;
    ASSERT_TRUE(cs->battle().GameStart());
    g.frames(30);
    cs->battle().MissionCheck();
    if (eng::Object* hint = g.find("전체오브젝트 / 최상위 / 튜토리얼 / T1")) hint->setActive(false);
    cs->battle().GetMonsterSkip();
    cs->g_bolt = 1000000;
    for (int n = 2; n <= 5; ++n) cs->battle().TankSummon(n);
    g.frames(60);
    for (int n = 1; n <= 5; ++n) cs->ingamelevel[static_cast<size_t>(n)] = 5;
    cs->playerdata.CheckAssiset(cs->ingamelevel, *cs, *cs);
    for (int i = 0; i < 900 && g.enemies(false) < 40; ++i) {
        cs->g_playerhp = 1e6f;
        g.frames(1);
    }
    ASSERT_GE(g.enemies(false), 20) << "monsters on the field";
    // The camera over the walking monsters (kept on the map), so the frame is full of them.
    eng::Vec3 sum{};
    int walking = 0;
    for (eng::Object* e : cs->enemy)
        if (e && e->activeInHierarchy())
            if (auto* m = e->get<game::Monster>(); m && !m->IsBuilding()) sum = sum + e->position(), ++walking;
    eng::Object* camera = cs->camera_s;
    ASSERT_NE(camera, nullptr);
    camera->setPosition({std::round(sum.x / walking), std::round(sum.y / walking), camera->position().z});
    cs->battle().CameraCheck();

    for (int i = 0; i < 12; ++i) Draw(false);  // the map layer is made once it has held
    for (int panel : {0, 1}) {
        if (panel) {
            cs->battle().IngameTankShow(2);
            g.frames(30);
        }
        const Picture ref = Draw(true), fast = Draw(false);
        const Difference d = Compare(ref, fast);
        SaveBoth(panel ? "battle_panel" : "battle");
        // The rotated copy samples a turned sprite a little differently from two textured
        // triangles: pixels differ along the turned sprites' edges and, by a step or two of a
        // channel, inside them; opaque draws unblended give the same pixels.
        EXPECT_LE(d.beyondTwo, 0.01) << "panel " << panel << ", largest " << d.largest << ", beyond one " << d.beyondOne;
    }
}
