// The window backend on a machine without a GPU (SDL's dummy video driver offers only the
// software renderer): frames are drawn off-screen by the direct loops and copied to the
// window, and the window shows the very picture SDL's renderer drew into it before.
#include <gtest/gtest.h>
#include <SDL.h>
#include <SDL_image.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/object.h"
#include "engine/render.h"
#include "engine/resources.h"
#include "engine/scene.h"
#include "engine/sprite.h"
#include "engine/ui.h"
#include "support/turned_sprites.h"

using namespace eng;
namespace fs = std::filesystem;

namespace {

constexpr int kW = 400, kH = 300;

class WindowDrawing : public ::testing::Test {
protected:
    void SetUp() override {
        SDL_setenv("SDL_VIDEODRIVER", "dummy", 1);
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
        dir_ = fs::temp_directory_path() / ("km_window_draw_" + std::to_string(getpid()));
        fs::create_directories(dir_ / "data" / "img");
        std::ofstream(dir_ / "data" / "img" / "disc.svg")
            << R"(<svg xmlns="http://www.w3.org/2000/svg" width="10" height="10"><circle cx="5" cy="5" r="4.3" fill="#f0a030" fill-opacity="0.8"/><rect x="1" y="4" width="3" height="2" fill="#2040e0"/></svg>)";
        oldData_ = Resources::dataDir();
        Resources::setDataDir((dir_ / "data").string());
        std::string err;
        ASSERT_TRUE(Renderer::init({.headless = false, .width = kW, .height = kH}, &err)) << err;
    }
    void TearDown() override {
        Renderer::useDirectDrawing(true);
        Renderer::setDrawingWidth(0);
        scene_.clear();
        Renderer::shutdown();
        Resources::setDataDir(oldData_);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }

    // Sprites turned, tinted, faded, mirrored and quarter-turned under a camera, and a canvas
    // with a see-through flash and a masked window over them: the draws the direct loops take.
    void build() {
        Object* camera = scene_.createRoot("camera");
        auto* cam = camera->add<Camera>();
        cam->orthographicSize = kH / 2.0f;
        cam->background = {0.2f, 0.3f, 0.25f, 1};
        testsupport::addTurnedSprites(scene_, "img/disc");
        Object* c = scene_.createRoot("canvas");
        auto* cv = c->add<Canvas>();
        cv->referenceSize = {kW, kH};
        c->add<RectTransform>();
        auto box = [](Object* parent, Rect r, Color colour) {
            Object* o = parent->createChild("box");
            auto* rt = o->add<RectTransform>();
            rt->anchorMin = rt->anchorMax = rt->pivot = {0, 0};
            rt->anchoredPosition = {r.x, r.y};
            rt->sizeDelta = {r.w, r.h};
            o->add<Image>()->color = colour;
            return o;
        };
        box(c, {0, 0, kW, kH}, {0.9f, 0.6f, 0.2f, 0.3f});
        Object* window = box(c, {250, 30, 100, 80}, {1, 1, 1, 0});
        window->add<Mask>();
        box(window, {-30, -20, 90, 70}, {0.1f, 0.1f, 0.8f, 0.5f});
        box(window, {60, 40, 50, 40}, {1, 1, 1, 0.8f})->get<Image>()->sprite = "img/disc";
    }

    // The window's picture, as a screenshot reads it back (RGB; the window keeps no alpha).
    std::vector<Uint32> windowPixels(const std::string& name) {
        layoutUI(scene_, Renderer::screenSize());
        const std::string file = (dir_ / (name + ".png")).string();
        std::string err;
        EXPECT_TRUE(Renderer::screenshot(scene_, file, &err)) << err;
        std::vector<Uint32> px;
        SDL_Surface* raw = IMG_Load(file.c_str());
        SDL_Surface* s = raw ? SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ARGB8888, 0) : nullptr;
        for (int y = 0; s && y < s->h; ++y) {
            const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch);
            for (int x = 0; x < s->w; ++x) px.push_back(row[x] & 0xffffffu);
        }
        if (s) SDL_FreeSurface(s);
        if (raw) SDL_FreeSurface(raw);
        return px;
    }

    Scene scene_{"window drawing"};
    fs::path dir_;
    std::string oldData_;
};

}  // namespace

// The window shows the headless image pixel for pixel. (SDL's renderer drawing straight into
// the window differs from that image, and from what it draws off-screen, on the rims of turned
// sprites: its rotated copies land otherwise on the window's alpha-less pixels.)
TEST_F(WindowDrawing, ASoftwareWindowShowsTheHeadlessImageDrawnByTheDirectLoops) {
    ASSERT_FALSE(Renderer::headless());
    build();
    Renderer::setDrawingWidth(250);
    windowPixels("smaller");
    EXPECT_TRUE(Renderer::drawnDirectly()) << "a smaller drawing too";
    Renderer::setDrawingWidth(0);
    Renderer::useDirectDrawing(false);  // every draw made by SDL's renderer into the window
    const std::vector<Uint32> sdl = windowPixels("sdl");
    EXPECT_FALSE(Renderer::drawnDirectly());
    Renderer::useDirectDrawing(true);
    const std::vector<Uint32> window = windowPixels("direct");
    EXPECT_TRUE(Renderer::drawnDirectly()) << "a window in software is drawn by the direct loops";

    // The same scene drawn headless, every draw left to SDL's software renderer.
    Renderer::shutdown();
    std::string err;
    ASSERT_TRUE(Renderer::init({.headless = true, .width = kW, .height = kH}, &err)) << err;
    Renderer::useDirectDrawing(false);
    layoutUI(scene_, Renderer::screenSize());
    const SDL_Surface* s = Renderer::drawOffscreen(scene_, &err);
    ASSERT_NE(s, nullptr) << err;
    std::vector<Uint32> headless;
    for (int y = 0; y < s->h; ++y) {
        const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < s->w; ++x) headless.push_back(row[x] & 0xffffffu);
    }
    ASSERT_EQ(window.size(), static_cast<size_t>(kW * kH));
    ASSERT_EQ(headless.size(), window.size());
    size_t differing = 0, first = window.size(), coloured = 0, offWindow = 0;
    for (size_t i = 0; i < window.size(); ++i) {
        coloured += window[i] != window[0];
        offWindow += sdl[i] != window[i];
        if (headless[i] != window[i]) ++differing, first = std::min(first, i);
    }
    EXPECT_GT(coloured, 7u * 1000u) << "the sprites are drawn";
    EXPECT_EQ(differing, 0u) << "first at x " << first % kW << ", y " << first / kW << " (top down)";
    // The rims of the four turned sprites, no more.
    EXPECT_LT(offWindow, 2000u);
}
