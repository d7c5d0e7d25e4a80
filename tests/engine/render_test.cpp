// Drawing, checked on headless screenshots: pixels are read back from the PNG.
#include <gtest/gtest.h>
#include <SDL.h>
#include <SDL_image.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/font.h"
#include "engine/log.h"
#include "support/log_capture.h"
#include "support/turned_sprites.h"
#include "engine/object.h"
#include "engine/render.h"
#include "engine/resources.h"
#include "engine/scene.h"
#include "engine/sprite.h"
#include "engine/ui.h"

using namespace eng;
namespace fs = std::filesystem;

namespace {

// The probe coordinates in the tests are worked out for this size, with the screen centre at (200,
// 150). Changing it means recomputing them.
constexpr int kW = 400, kH = 300;

struct Rgb {
    int r, g, b;
};

// A screenshot read back, addressed y up like the screen.
class Shot {
public:
    explicit Shot(const std::string& file) {
        if (SDL_Surface* raw = IMG_Load(file.c_str())) {
            s_ = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ARGB8888, 0);
            SDL_FreeSurface(raw);
        }
    }
    ~Shot() { SDL_FreeSurface(s_); }
    Shot(const Shot&) = delete;
    Shot& operator=(const Shot&) = delete;
    bool ok() const { return s_ != nullptr; }
    Vec2 size() const { return {static_cast<float>(s_->w), static_cast<float>(s_->h)}; }
    Rgb at(int x, int y) const {
        const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s_->pixels) + (s_->h - 1 - y) * s_->pitch);
        const Uint32 p = row[x];
        return {static_cast<int>((p >> 16) & 255), static_cast<int>((p >> 8) & 255), static_cast<int>(p & 255)};
    }
    // Bounds of the pixels brighter than `level` (any channel), y up; w = 0 when none.
    Rect brightBox(int level = 60) const {
        int x0 = s_->w, y0 = s_->h, x1 = -1, y1 = -1;
        for (int y = 0; y < s_->h; ++y)
            for (int x = 0; x < s_->w; ++x) {
                const Rgb c = at(x, y);
                if (std::max({c.r, c.g, c.b}) > level) x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
            }
        if (x1 < 0) return {};
        return {static_cast<float>(x0), static_cast<float>(y0), static_cast<float>(x1 - x0 + 1), static_cast<float>(y1 - y0 + 1)};
    }
private:
    SDL_Surface* s_ = nullptr;
};

::testing::AssertionResult near(Rgb got, Rgb want, int tol = 8) {
    // Channels are compared one by one. With the default tolerance (248, 8, 0) passes for red,
    // while (246, 0, 0) is 9 off and fails.
    if (std::abs(got.r - want.r) <= tol && std::abs(got.g - want.g) <= tol && std::abs(got.b - want.b) <= tol)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "pixel (" << got.r << "," << got.g << "," << got.b << ") wanted (" << want.r << ","
                                         << want.g << "," << want.b << ")";
}

// Black stands for "nothing drawn here" in most tests, and magenta is the placeholder expected for
// a sprite that cannot be loaded.
constexpr Rgb kBlack{0, 0, 0}, kRed{255, 0, 0}, kBlue{0, 0, 255}, kGreen{0, 255, 0}, kMagenta{255, 0, 255};

// The text tests ask this first and skip themselves when the lookup gives null, so a machine
// without the font does not report failures.
bool haveGameFont() { return Fonts::get("Sorvel", 16) != nullptr; }

// The renderer is started once for the suite, while the scene and the data directory are new for
// each test. A test builds objects in scene_, calls shoot() to lay them out and write a PNG, and
// reads that file back through Shot. Sprites are found by name under the data directory, so a test
// writes its image files before the first shot that needs them.
class RenderTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // SDL picks its video driver when the subsystem starts, so the variable has to be set
        // before that. The dummy driver needs no display.
        SDL_setenv("SDL_VIDEODRIVER", "dummy", 1);
        SDL_InitSubSystem(SDL_INIT_VIDEO);
        std::string err;
        ASSERT_TRUE(Renderer::init({.headless = true, .width = kW, .height = kH}, &err)) << err;
    }
    static void TearDownTestSuite() {
        Renderer::shutdown();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    void SetUp() override {
        // The process id keeps test processes running at the same time out of each other's files.
        dir_ = fs::temp_directory_path() / ("km_render_" + std::to_string(getpid()));
        fs::create_directories(dir_ / "data");
        oldData_ = Resources::dataDir();
        Resources::setDataDir((dir_ / "data").string());
        // Tests reuse names such as img/halves for files they write themselves, so nothing loaded
        // under an earlier data directory may be left in the caches.
        Renderer::clearCaches();
    }
    void TearDown() override {
        // Some tests install a sink that captures a local vector by reference. That vector is gone
        // once the test body has returned, so the sink is removed before any further call that
        // might log.
        setLogSink({});
        Resources::setDataDir(oldData_);
        Renderer::clearCaches();
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }

    // A canvas whose units are screen pixels (its reference view is the screen).
    Object* canvas(int sortOrder = 0) {
        Object* c = scene_.createRoot("canvas" + std::to_string(sortOrder));
        auto* cv = c->add<Canvas>();
        // With the reference equal to the shot size the canvas scale is 1, so a box of {100, 100,
        // 200, 100} covers pixels 100 to 299 across and 100 to 199 up.
        cv->referenceSize = {kW, kH};
        cv->sortOrder = sortOrder;
        c->add<RectTransform>();
        return c;
    }
    // A widget placed by its lower-left corner, in parent pixels.
    static Object* box(Object* parent, const std::string& name, Rect r) {
        Object* o = parent->createChild(name);
        auto* rt = o->add<RectTransform>();
        // With both anchors on the parent's lower-left corner and the pivot on the widget's own,
        // anchoredPosition is the distance between those corners. Since the anchors coincide,
        // sizeDelta is the full size. Boxes nest by adding up: one at (50, 50) inside one at (100,
        // 100) starts at pixel (150, 150).
        rt->anchorMin = rt->anchorMax = {0, 0};
        rt->pivot = {0, 0};
        rt->anchoredPosition = {r.x, r.y};
        rt->sizeDelta = {r.w, r.h};
        return o;
    }
    // Returns the image so that a caller can go on to set its sprite or fill. A white colour
    // leaves the sprite's own colours unchanged.
    static Image* fill(Object* o, Color c) {
        auto* im = o->add<Image>();
        im->color = c;
        return im;
    }
    // A camera on a black background showing `pixelsPerUnit` pixels a world unit.
    Camera* worldCamera(float pixelsPerUnit, Vec2 at = {}) {
        Object* o = scene_.createRoot("camera");
        o->setLocalPosition({at.x, at.y, 0});
        auto* cam = o->add<Camera>();
        // orthographicSize is half the visible height in world units. At 2 pixels a unit it is 300
        // / 4 = 75, so 150 units fill the 300 px height.
        cam->orthographicSize = kH / (2 * pixelsPerUnit);
        cam->background = {0, 0, 0, 1};
        return cam;
    }
    std::string shoot(const std::string& name = "shot") {
        // Layout has to run first, or changes made to a RectTransform since the last shot would
        // not show in this one.
        layoutUI(scene_, Renderer::screenSize());
        // Calls with the same name overwrite one file. Shot reads the pixels in its constructor,
        // so an earlier Shot keeps its picture.
        const std::string file = (dir_ / (name + ".png")).string();
        std::string err;
        EXPECT_TRUE(Renderer::screenshot(scene_, file, &err)) << err;
        return file;
    }
    void writeData(const std::string& path, const std::string& text) {
        // The parent directories are created first because opening a stream does not make them.
        fs::create_directories((dir_ / "data" / path).parent_path());
        std::ofstream(dir_ / "data" / path, std::ios::binary) << text;
    }
    // A PNG of two colour halves, left and right.
    void writeHalvesPng(const std::string& path, int w, int h, Rgb left, Rgb right) {
        fs::create_directories((dir_ / "data" / path).parent_path());
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
        // The right half takes w - w / 2 columns, so an odd width leaves no column unpainted.
        SDL_Rect l{0, 0, w / 2, h}, r{w / 2, 0, w - w / 2, h};
        SDL_FillRect(s, &l, SDL_MapRGBA(s->format, static_cast<Uint8>(left.r), static_cast<Uint8>(left.g), static_cast<Uint8>(left.b), 255));
        SDL_FillRect(s, &r, SDL_MapRGBA(s->format, static_cast<Uint8>(right.r), static_cast<Uint8>(right.g), static_cast<Uint8>(right.b), 255));
        // ASSERT leaves this helper but not the calling test, which goes on and fails at its own
        // probes.
        ASSERT_EQ(IMG_SavePNG(s, (dir_ / "data" / path).string().c_str()), 0);
        SDL_FreeSurface(s);
    }

    // The test framework builds a new fixture object for each test, so objects from one test do
    // not reach the next.
    Scene scene_{"render test"};
    fs::path dir_;
    std::string oldData_;
};

// --- image fills ----------------------------------------------------------------------------

struct FillCase {
    const char* name;
    FillMethod method;
    // What it means depends on the method. Horizontal fills from the left at 0 and from the right
    // at 1, Vertical from the bottom at 0. Radial360 sweeps clockwise, starting at the bottom for
    // 0 and at the top for 2.
    int origin;
    float amount;
    std::vector<std::pair<int, int>> filled, empty;  // probes, in pixels of the 200 x 100 bar at (100, 100)
};

TEST_F(RenderTest, FilledImageCoversOnlyItsShare) {
    // The bar's centre is (200, 150). Half from the left therefore ends at x = 200, and a quarter
    // from the right is 50 px and starts at x = 250, so 255 is red and 245 is not. A radial
    // quarter from the top covers the upper right quadrant. Probes keep about 5 px or more from an
    // edge, where a pixel could be either colour.
    const std::vector<FillCase> cases = {
        {"half from the left", FillMethod::Horizontal, 0, 0.5f, {{105, 150}, {195, 150}}, {{205, 150}, {295, 150}}},
        {"quarter from the right", FillMethod::Horizontal, 1, 0.25f, {{255, 150}, {295, 110}}, {{245, 150}, {105, 150}}},
        {"half from the bottom", FillMethod::Vertical, 0, 0.5f, {{150, 105}, {290, 145}}, {{150, 155}, {290, 195}}},
        {"radial quarter from the top", FillMethod::Radial360, 2, 0.25f, {{210, 190}, {290, 155}}, {{190, 190}, {290, 145}, {110, 110}}},
        {"radial three quarters from the bottom", FillMethod::Radial360, 0, 0.75f, {{110, 110}, {110, 190}, {290, 190}}, {{290, 110}}},
        {"nothing", FillMethod::Horizontal, 0, 0.0f, {}, {{105, 150}, {200, 150}}},
    };
    Object* c = canvas();
    Image* im = fill(box(c, "bar", {100, 100, 200, 100}), {1, 0, 0, 1});
    im->type = ImageType::Filled;
    for (const FillCase& fc : cases) {
        SCOPED_TRACE(fc.name);
        // One image serves all the cases, so each case has to set all three fill fields.
        im->fillMethod = fc.method;
        im->fillOrigin = fc.origin;
        im->fillAmount = fc.amount;
        Shot s(shoot());
        ASSERT_TRUE(s.ok());
        for (auto [x, y] : fc.filled) EXPECT_TRUE(near(s.at(x, y), kRed)) << "at " << x << "," << y;
        for (auto [x, y] : fc.empty) EXPECT_TRUE(near(s.at(x, y), kBlack)) << "at " << x << "," << y;
    }
}

TEST_F(RenderTest, FilledSpriteShowsThePartOfTheImageItCovers) {
    writeHalvesPng("img/halves.png", 40, 20, kRed, kBlue);
    Object* c = canvas();
    // The 40 px picture is stretched over 200 px, which puts the border between its colours at x =
    // 200.
    Image* im = fill(box(c, "bar", {100, 100, 200, 100}), {1, 1, 1, 1});
    im->sprite = "img/halves";
    im->type = ImageType::Filled;
    im->fillMethod = FillMethod::Horizontal;
    // Half from the right leaves x = 200 to 299 visible. Were the whole picture squeezed into that
    // part, the probe at 205 would be red instead of blue.
    im->fillOrigin = 1;
    im->fillAmount = 0.5f;
    Shot s(shoot());
    ASSERT_TRUE(s.ok());
    // Filled from the right: the blue right half of the picture, where it belongs.
    EXPECT_TRUE(near(s.at(205, 150), kBlue));
    EXPECT_TRUE(near(s.at(295, 150), kBlue));
    EXPECT_TRUE(near(s.at(195, 150), kBlack));
    // Radial, half from the bottom, clockwise: the left half of the picture.
    im->fillMethod = FillMethod::Radial360;
    // fillAmount is still 0.5, so the sweep runs from the bottom up the left side to the top and
    // leaves everything right of x = 200 empty.
    im->fillOrigin = 0;
    Shot radial(shoot());
    EXPECT_TRUE(near(radial.at(110, 150), kRed));
    EXPECT_TRUE(near(radial.at(190, 110), kRed));
    EXPECT_TRUE(near(radial.at(210, 110), kBlack));
    EXPECT_TRUE(near(radial.at(290, 190), kBlack));
    // Simple: the whole picture stretched over the rect.
    im->type = ImageType::Simple;
    // fillAmount has not been reset, so this also shows that a Simple image ignores it.
    Shot whole(shoot());
    EXPECT_TRUE(near(whole.at(105, 150), kRed));
    EXPECT_TRUE(near(whole.at(295, 150), kBlue));
}

// A 24 x 24 frame: red borders 8 pixels wide round a centre whose left half is green and
// right half blue.
TEST_F(RenderTest, SlicedSpriteKeepsItsBordersAndStretchesOrTilesItsCentre) {
    auto frame = [&](const std::string& path, const char* centre) {
        writeData(path, std::string(R"(<svg xmlns="http://www.w3.org/2000/svg" width="24" height="24" viewBox="0 0 24 24" )") +
                            R"(data-slice="8 8 8 8" data-slice-centre=")" + centre + R"(">)" +
                            R"(<rect width="24" height="24" fill="#ff0000"/><rect x="8" y="8" width="4" height="8" fill="#00ff00"/>)"
                            R"(<rect x="12" y="8" width="4" height="8" fill="#0000ff"/></svg>)");
    };
    frame("img/stretch.svg", "stretch");
    frame("img/tile.svg", "tile");
    auto is = [](Rgb c, Rgb want) { return std::abs(c.r - want.r) < 60 && std::abs(c.g - want.g) < 60 && std::abs(c.b - want.b) < 60; };
    Object* c = canvas();
    Image* im = fill(box(c, "panel", {100, 100, 160, 80}), {1, 1, 1, 1});
    im->type = ImageType::Sliced;
    struct Probe {
        int x, y;
        Rgb want;
    };
    // Borders 8 pixels wide on every side, whatever the panel's size.
    const std::vector<Probe> borders = {{100, 140, kRed}, {107, 140, kRed}, {252, 140, kRed}, {259, 140, kRed},
                                        {180, 100, kRed}, {180, 107, kRed}, {180, 172, kRed}, {180, 179, kRed}};
    const struct {
        const char* sprite;
        std::vector<Probe> centre;
    } cases[] = {
        {"img/stretch", {{112, 140, kGreen}, {170, 140, kGreen}, {190, 140, kBlue}, {248, 140, kBlue}, {112, 110, kGreen}}},
        {"img/tile", {{109, 140, kGreen}, {113, 140, kBlue}, {117, 140, kGreen}, {121, 140, kBlue}, {245, 140, kGreen}, {249, 140, kBlue}}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.sprite);
        im->sprite = k.sprite;
        Shot s(shoot());
        ASSERT_TRUE(s.ok());
        for (const Probe& p : borders) EXPECT_TRUE(is(s.at(p.x, p.y), p.want)) << "border at " << p.x << "," << p.y;
        for (const Probe& p : k.centre) EXPECT_TRUE(is(s.at(p.x, p.y), p.want)) << "centre at " << p.x << "," << p.y;
        EXPECT_TRUE(is(s.at(99, 140), kBlack));
        EXPECT_TRUE(is(s.at(260, 140), kBlack));
    }
    // A simple image of the same sprite scales its borders with the panel.
    im->type = ImageType::Simple;
    im->sprite = "img/stretch";
    Shot simple(shoot());
    EXPECT_TRUE(is(simple.at(120, 140), kRed));
}

// A drawing width below the window's: the scene is laid out and drawn in fewer pixels and the
// picture scaled up over the whole window, which keeps its size.
TEST_F(RenderTest, ASmallerDrawingWidthIsScaledUpToTheWindow) {
    Renderer::setDrawingWidth(kW / 2);
    EXPECT_EQ(Renderer::screenSize(), (Vec2{kW / 2, kH / 2}));
    EXPECT_EQ(Renderer::windowSize(), (Vec2{kW, kH}));
    Object* c = canvas();
    c->get<Canvas>()->referenceSize = {kW / 2, kH / 2};
    fill(box(c, "left half", {0, 0, kW / 4, kH / 2}), {1, 0, 0, 1});
    Shot s(shoot());
    Renderer::setDrawingWidth(0);
    ASSERT_TRUE(s.ok());
    ASSERT_EQ(s.size(), (Vec2{kW, kH}));
    EXPECT_TRUE(near(s.at(10, 10), kRed));
    EXPECT_TRUE(near(s.at(kW / 2 - 10, kH - 10), kRed));
    EXPECT_TRUE(near(s.at(kW / 2 + 10, kH / 2), kBlack));
    EXPECT_TRUE(near(s.at(kW - 10, 10), kBlack));
    EXPECT_EQ(Renderer::screenSize(), (Vec2{kW, kH}));
    // A width at or above the window's draws at the window's own size.
    Renderer::setDrawingWidth(kW * 2);
    EXPECT_EQ(Renderer::screenSize(), (Vec2{kW, kH}));
    Renderer::setDrawingWidth(0);
}

TEST_F(RenderTest, TintAndAlphaBlendOverWhatIsBelow) {
    Object* c = canvas();
    fill(box(c, "under", {0, 0, 200, 200}), {0, 0, 1, 1});
    // The later sibling is drawn on top. Half red over full blue gives 255 * 0.5 = 127.5 in both
    // channels, hence the tight tolerance around (128, 0, 127).
    fill(box(c, "over", {0, 0, 100, 100}), {1, 0, 0, 0.5f});
    Shot s(shoot());
    EXPECT_TRUE(near(s.at(50, 50), {128, 0, 127}, 3));
    EXPECT_TRUE(near(s.at(150, 150), kBlue));
}

TEST_F(RenderTest, RotatedImageIsDrawnRotated) {
    Object* c = canvas();
    Object* o = c->createChild("diamond");
    auto* rt = o->add<RectTransform>();
    rt->sizeDelta = {100, 100};  // centred on the screen
    o->setLocalRotation(45);
    fill(o, {0, 1, 0, 1});
    Shot s(shoot());
    // Half the diagonal is 50 * 1.414 = 70.7, so 65 px above the centre is inside the turned
    // square; unturned it would end at 50.
    EXPECT_TRUE(near(s.at(200, 150 + 65), kGreen));  // the tip reaches 70.7 px up
    // 45 px both ways adds up to 90, more than the 70.7 the turned edges allow, while the unturned
    // square would cover this point.
    EXPECT_TRUE(near(s.at(200 + 45, 150 + 45), kBlack));  // the square's unrotated corner is empty
}

// --- order and clipping -------------------------------------------------------------------

TEST_F(RenderTest, CanvasesBySortOrderThenChildrenOverParents) {
    Object* top = canvas(5);  // first in the scene, drawn last
    fill(box(top, "red", {0, 0, 100, 100}), {1, 0, 0, 1});
    Object* low = canvas(0);
    Object* parent = box(low, "green", {50, 0, 200, 100});
    fill(parent, {0, 1, 0, 1});
    // The child sits at 150 inside a parent at 50, so it covers pixels 200 to 249, all of them
    // over the parent.
    fill(box(parent, "blue child", {150, 0, 50, 100}), {0, 0, 1, 1});
    Shot s(shoot());
    // Red and green overlap from x = 50 to 99. Red wins there through its canvas's sort order,
    // although that canvas was created first.
    EXPECT_TRUE(near(s.at(75, 50), kRed));
    EXPECT_TRUE(near(s.at(150, 50), kGreen));
    EXPECT_TRUE(near(s.at(225, 50), kBlue));
}

TEST_F(RenderTest, MasksClipChildrenAndNestedMasksIntersect) {
    Object* c = canvas();
    Object* outer = box(c, "outer", {100, 100, 100, 100});
    outer->add<Mask>();
    // The outer mask covers pixels 100 to 199 and the inner one 150 to 249 in both directions,
    // which leaves 150 to 199 for the intersection.
    Object* inner = box(outer, "inner", {50, 50, 100, 100});  // reaches past the outer mask
    inner->add<Mask>();
    // Starts at 150 - 200 = -50 and ends at 550, so it covers the whole screen and a black probe
    // can only come from the masks.
    fill(box(inner, "paint", {-200, -200, 600, 600}), {1, 0, 0, 1});
    Shot s(shoot());
    EXPECT_TRUE(near(s.at(175, 175), kRed));    // inside both
    EXPECT_TRUE(near(s.at(125, 125), kBlack));  // inside the outer only
    EXPECT_TRUE(near(s.at(225, 225), kBlack));  // inside the inner only
    EXPECT_TRUE(near(s.at(10, 10), kBlack));
}

TEST_F(RenderTest, WorldSpritesGoThroughTheCameraInSortingOrder) {
    Object* cam = scene_.createRoot("camera");
    auto* camera = cam->add<Camera>();
    camera->orthographicSize = kH / 2.0f;  // one world unit per pixel
    camera->background = {0, 0, 1, 1};
    // With the camera at x = 100, a world x appears at pixel x + 100. Sprite a covers pixels 180
    // to 219 and b covers 200 to 239, so 215 is in the overlap and 235 belongs to b alone.
    cam->setLocalPosition({100, 0, 0});
    Object* a = scene_.createRoot("a");
    auto* ra = a->add<SpriteRenderer>();
    ra->color = {1, 0, 0, 1};
    ra->size = {40, 40};
    ra->sortingOrder = 2;
    a->setLocalPosition({100, 0, 0});
    Object* b = scene_.createRoot("b");
    auto* rb = b->add<SpriteRenderer>();
    rb->color = {0, 1, 0, 1};
    rb->size = {40, 40};
    // b keeps the default sorting order. It comes later in the scene, so it would cover a if order
    // in the scene decided.
    b->setLocalPosition({120, 0, 0});
    Shot s(shoot());
    EXPECT_TRUE(near(s.at(200, 150), kRed));    // the camera looks at (100, 0): the screen centre
    EXPECT_TRUE(near(s.at(215, 150), kRed));    // higher sorting order on top, though first in the scene
    EXPECT_TRUE(near(s.at(235, 150), kGreen));
    EXPECT_TRUE(near(s.at(10, 10), kBlue));     // the camera's background
    EXPECT_EQ(camera->worldToScreen({100, 0, 0}), (Vec2{200, 150}));
    // A point off the centre on both axes, so a wrong sign or scale in either conversion would not
    // cancel out.
    const Vec3 back = camera->screenToWorld(camera->worldToScreen({37, -12, 0}));
    EXPECT_NEAR(back.x, 37, 1e-3);
    EXPECT_NEAR(back.y, -12, 1e-3);
}

TEST_F(RenderTest, WorldSpritesFlipRotateAndMirror) {
    writeHalvesPng("img/halves.png", 40, 20, kRed, kBlue);
    // For the quarter and three-quarter turns, left holds the colour expected in the lower half
    // and right the one in the upper half.
    struct Case {
        const char* name;
        bool flipX;
        float rotation, scaleX;
        Rgb left, right;
    };
    const Case cases[] = {
        {"as drawn", false, 0, 1, kRed, kBlue},
        {"flipped", true, 0, 1, kBlue, kRed},
        {"turned half round", false, 180, 1, kBlue, kRed},
        {"flipped and turned", true, 180, 1, kRed, kBlue},
        {"mirrored by scale", false, 0, -1, kBlue, kRed},
        // Read bottom to top from here on.
        {"a quarter turn", false, 90, 1, kRed, kBlue},
        {"three quarters", false, 270, 1, kBlue, kRed},
        {"a quarter turn, flipped", true, 90, 1, kBlue, kRed},
        {"a quarter turn, mirrored", false, 90, -1, kBlue, kRed},
    };
    Object* cam = scene_.createRoot("camera");
    // One world unit is one pixel, and the sprite stays at the origin, so it covers 100 x 50 px
    // around (200, 150).
    cam->add<Camera>()->orthographicSize = kH / 2.0f;
    Object* o = scene_.createRoot("tank");
    auto* sr = o->add<SpriteRenderer>();
    sr->sprite = "img/halves";
    sr->size = {100, 50};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sr->flipX = c.flipX;
        o->setLocalRotation(c.rotation);
        // The mirroring has to take effect before the turn. At 90 degrees with a scale of -1 the
        // blue half moves to the left and is then turned to the bottom. Mirroring after the turn
        // would swap the screen's left and right and leave red at the bottom.
        o->setLocalScale({c.scaleX, 1, 1});
        Shot s(shoot());
        // After a quarter turn the 100 px side stands upright. Rotation is counterclockwise, so
        // the picture's left end points down, and the probes lie 25 px below and above the centre,
        // in the middle of each half.
        if (c.rotation == 90 || c.rotation == 270) {
            EXPECT_TRUE(near(s.at(200, 125), c.left));
            EXPECT_TRUE(near(s.at(200, 175), c.right));
        } else {
            EXPECT_TRUE(near(s.at(175, 150), c.left));
            // The probes at 175 and 225 are in the middle of the two 50 px halves.
            EXPECT_TRUE(near(s.at(225, 150), c.right));
        }
    }
}

// --- widgets in the world -------------------------------------------------------------------

// Which colour shows where a world widget and the sprites around it overlap: the widget takes
// the order of the nearest sprite before it in the tree.
TEST_F(RenderTest, WorldWidgetsSortWithTheSpritesByTheNearestSpriteBeforeThem) {
    // One object of a small tree. Nodes are listed in tree order, and a parent must come before
    // its children because the index refers to objects already made.
    struct Node {
        const char* name;
        int parent;        // index of an earlier node; -1: the case's root
        const char* kind;  // "sprite", "widget", "both" (a sprite, then a widget, on one object), "" (neither)
        Rgb colour;        // the sprite's (a widget is always red)
        int order;
        bool active;
    };
    struct Case {
        const char* name;
        std::vector<Node> nodes;
        Rgb seen;
    };
    // The orders are chosen so that a wrong rule changes the visible colour. In the parent case
    // the label takes 5 from the body and covers the blue sprite of order 4; at 0 it would lie
    // beneath it. With the cover also at 5 the orders are equal, and the later one in the tree is
    // on top. In the hidden case the inactive sprite's 9 puts the gauge above the cover's 8.
    const std::vector<Case> cases = {
        {"a gauge after its frame sprite draws over it",
         {{"frame", -1, "sprite", kGreen, 5, true}, {"gauge", -1, "widget", {}, 0, true}}, kRed},
        {"with no sprite before it the widget is at 0, under a later sprite of order 0",
         {{"gauge", -1, "widget", {}, 0, true}, {"cover", -1, "sprite", kGreen, 0, true}}, kGreen},
        {"the parent's sprite gives the order",
         {{"body", -1, "sprite", kGreen, 5, true}, {"label", 0, "widget", {}, 0, true}, {"low", -1, "sprite", kBlue, 4, true}},
         kRed},
        {"a later sprite of the same order covers it",
         {{"body", -1, "sprite", kGreen, 5, true}, {"label", 0, "widget", {}, 0, true}, {"cover", -1, "sprite", kBlue, 5, true}},
         kBlue},
        {"a hidden sprite before it still gives the order",
         {{"hidden", -1, "sprite", kBlue, 9, false}, {"gauge", -1, "widget", {}, 0, true}, {"cover", -1, "sprite", kGreen, 8, true}},
         kRed},
        {"its own object's sprite comes before its siblings'",
         {{"before", -1, "sprite", kBlue, 3, true}, {"self", -1, "both", kGreen, 4, true}}, kRed},
        {"an earlier sibling of an ancestor counts",
         {{"frame", -1, "sprite", kGreen, 5, true}, {"group", -1, "", {}, 0, true}, {"gauge", 1, "widget", {}, 0, true},
          {"low", -1, "sprite", kBlue, 4, true}},
         kRed},
    };
    // The objects are left at the world origin, so the squares of a case all lie over the screen
    // centre and one probe shows which is on top.
    worldCamera(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Object* root = scene_.createRoot("case");
        std::vector<Object*> made;
        for (const Node& n : c.nodes) {
            // A negative parent hangs the node under the case's root, which makes such nodes
            // siblings of each other.
            Object* o = (n.parent < 0 ? root : made[static_cast<size_t>(n.parent)])->createChild(n.name);
            made.push_back(o);
            const std::string kind = n.kind;
            if (kind == "sprite" || kind == "both") {
                auto* sr = o->add<SpriteRenderer>();
                sr->color = {n.colour.r / 255.0f, n.colour.g / 255.0f, n.colour.b / 255.0f, 1};
                sr->size = {40, 40};
                sr->sortingOrder = n.order;
            }
            if (kind == "widget" || kind == "both") {
                o->add<RectTransform>()->sizeDelta = {40, 40};
                fill(o, {1, 0, 0, 1});
            }
        }
        for (size_t i = 0; i < made.size(); ++i) made[i]->setActive(c.nodes[i].active);
        Shot s(shoot());
        EXPECT_TRUE(near(s.at(kW / 2, kH / 2), c.seen));
        // Each case paints the same spot, so this tree has to be gone from the scene before the
        // next one is built.
        root->destroy();
        scene_.runRemovals();
    }
}

// Fills, the object's world transform and the camera all apply: probes given in the widget's
// own rectangle land where the camera shows them.
TEST_F(RenderTest, WorldWidgetsDrawTheirFillWhereTheCameraShowsTheirRectangle) {
    // The points are given in the bar's own units, from -26 to 26 across and -4 to 4 up, so they
    // do not depend on the case's rotation and scale.
    struct Case {
        const char* name;
        float rotation;
        Vec3 scale;
        FillMethod method;
        int origin;
        float amount;
        std::vector<Vec2> filled, empty;  // local points of the 52 x 8 bar (pivot at its centre)
    };
    // A quarter from the right is 13 units and starts at x = 13, so 15 is filled and 11 is not.
    // The empty point (0, 8) of the full bar lies beyond its upper edge at 4.
    const std::vector<Case> cases = {
        {"half from the left", 0, {1, 1, 1}, FillMethod::Horizontal, 0, 0.5f, {{-24, 0}, {-2, 3}}, {{2, 0}, {24, -3}}},
        {"a quarter from the right, doubled", 0, {2, 2, 1}, FillMethod::Horizontal, 1, 0.25f, {{24, 0}, {15, 3}}, {{11, 0}, {-24, 0}}},
        {"full, turned a quarter", 90, {1, 1, 1}, FillMethod::Horizontal, 0, 1, {{-24, 0}, {24, 3}}, {{0, 8}}},
        {"half from the left, turned 30 degrees", 30, {1.5f, 1.5f, 1}, FillMethod::Horizontal, 0, 0.5f, {{-20, 0}, {-4, 2}},
         {{4, 0}, {20, -2}}},
        {"half from the bottom", 0, {2, 2, 1}, FillMethod::Vertical, 0, 0.5f, {{-20, -3}, {20, -1}}, {{-20, 1.5f}, {20, 3}}},
    };
    // The camera sits away from the origin, so a widget drawn without the camera's offset would
    // miss the probes.
    Camera* camera = worldCamera(2, {300, -200});
    Object* tank = scene_.createRoot("tank");
    tank->setLocalPosition({280, -190, 0});
    Object* bar = tank->createChild("gauge");
    // The offset is in the tank's space and follows its rotation and scale. Unscaled, the bar's
    // centre is at world (280, -180), which is pixel (160, 190); at scale 2 the offset doubles to
    // 20 units and the centre moves to (160, 210).
    bar->setLocalPosition({0, 10, 0});
    bar->add<RectTransform>()->sizeDelta = {52, 8};
    Image* im = fill(bar, {1, 0, 0, 1});
    im->type = ImageType::Filled;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        tank->setLocalRotation(c.rotation);
        tank->setLocalScale(c.scale);
        im->fillMethod = c.method;
        im->fillOrigin = c.origin;
        im->fillAmount = c.amount;
        Shot s(shoot());
        // Read from right to left: the bar's own units to world, then world to screen pixels. In
        // the first case local (-24, 0) becomes world (256, -180) and pixel (112, 190).
        const Affine toScreen = camera->projection(Renderer::screenSize()) * bar->worldMatrix();
        auto probe = [&](Vec2 local, Rgb want) {
            const Vec2 at = toScreen.apply(local).xy();
            EXPECT_TRUE(near(s.at(static_cast<int>(at.x), static_cast<int>(at.y)), want))
                << "local " << local.x << "," << local.y << " at " << at.x << "," << at.y;
        };
        for (Vec2 p : c.filled) probe(p, kRed);
        for (Vec2 p : c.empty) probe(p, kBlack);
    }
    // The rectangle is the RectTransform's size in world units: 52 x 8 at two pixels a unit.
    tank->setLocalRotation(0);
    tank->setLocalScale({1, 1, 1});
    // The last case left a vertical half fill, so the amount goes to 1 to show the whole bar
    // before it is measured.
    im->fillAmount = 1;
    Shot s(shoot());
    const Rect ink = s.brightBox();
    EXPECT_NEAR(ink.w, 104, 1);
    EXPECT_NEAR(ink.h, 16, 1);
    EXPECT_NEAR(ink.x + ink.w / 2, camera->worldToScreen(bar->position()).x, 1);
}

TEST_F(RenderTest, WorldTextDrawsAtItsSizeInWorldUnits) {
    if (!haveGameFont()) GTEST_SKIP() << "the game font (NanumGothic) is not installed";
    Camera* camera = worldCamera(1);
    Object* o = scene_.createRoot("price");
    // Away from the centre on both axes, so the place of the text must follow the zoom: pixel
    // (230, 130) at one pixel a unit and (260, 110) at two.
    o->setLocalPosition({30, -20, 0});
    o->add<RectTransform>()->sizeDelta = {60, 20};
    auto* t = o->add<Text>();
    t->text = "수리";
    t->fontSize = 16;
    std::vector<Rect> inks;
    for (float pixelsPerUnit : {1.0f, 2.0f}) {
        // Doubling the pixels per unit halves orthographicSize, from 150 to 75.
        camera->orthographicSize = kH / (2 * pixelsPerUnit);
        Shot s(shoot());
        const Rect ink = s.brightBox();
        // With no ink the comparisons below would say nothing. Leaving the test here also
        // guarantees that inks has both entries after the loop.
        ASSERT_GT(ink.w, 0) << pixelsPerUnit;
        const Vec2 centre = camera->worldToScreen(o->position());
        // Glyph ink need not be centred in its line, and that offset grows with the zoom, so the
        // tolerance does too.
        EXPECT_NEAR(ink.x + ink.w / 2, centre.x, 2 * pixelsPerUnit);
        EXPECT_NEAR(ink.y + ink.h / 2, centre.y, 3 * pixelsPerUnit);
        inks.push_back(ink);
    }
    EXPECT_GT(inks[0].h, 9);   // 16 units at one pixel a unit
    EXPECT_LT(inks[0].w, 40);  // two syllables
    // The text's world size is fixed, so twice the zoom must give twice the ink.
    EXPECT_NEAR(inks[1].w, 2 * inks[0].w, 3);
    EXPECT_NEAR(inks[1].h, 2 * inks[0].h, 3);
}

// A canvas's widgets are drawn by the canvas alone, even where a camera looks at their world
// position; under a switched-off canvas they are not drawn at all.
TEST_F(RenderTest, WidgetsUnderACanvasAreNotDrawnInTheWorld) {
    // A world point appears 100 px further right and 50 px further up. The panel's world square
    // around (100, 100) would thus show at the screen centre if the camera drew it too, well away
    // from where the canvas draws it.
    worldCamera(1, {100, 100});  // world (100, 100) at the screen centre
    Object* c = canvas();
    fill(box(c, "panel", {90, 90, 20, 20}), {1, 0, 0, 1});  // world = screen pixels (90..110)
    Object* off = scene_.createRoot("off");
    off->add<Canvas>()->setEnabled(false);
    off->add<RectTransform>();
    Object* hidden = off->createChild("hidden");
    hidden->add<RectTransform>()->sizeDelta = {40, 40};
    fill(hidden, {0, 1, 0, 1});
    Shot s(shoot());
    EXPECT_TRUE(near(s.at(100, 100), kRed));
    EXPECT_TRUE(near(s.at(kW / 2, kH / 2), kBlack)) << "drawn again through the camera";
    // World (0, 0) is shown at pixel (100, 50), where a widget left at the origin would turn up
    // green.
    EXPECT_TRUE(near(s.at(kW / 2 - 100, kH / 2 - 100), kBlack)) << "a switched-off canvas's widget shown in the world";
}

// --- sprites --------------------------------------------------------------------------------

TEST_F(RenderTest, MissingSpriteDrawsAPlaceholderAndIsReportedOnce) {
    LogLines log;
    const std::vector<std::string>& lines = log.lines;
    Object* c = canvas();
    fill(box(c, "ghost", {100, 100, 50, 50}), {1, 1, 1, 1})->sprite = "Imagekr/없는/그림";
    shoot();
    Shot s(shoot());
    EXPECT_TRUE(near(s.at(125, 125), kMagenta));
    int mentions = 0;
    for (auto& l : lines) mentions += l.find("Imagekr/없는/그림") != std::string::npos;
    EXPECT_EQ(mentions, 1);
}

TEST_F(RenderTest, BrokenImageFilesAreReportedNotCrashedOn) {
    LogLines log;
    const std::vector<std::string>& lines = log.lines;
    writeData("img/bad.svg", "this is not svg");
    writeData("img/bad2.png", "\x89PNG but truncated");
    writeData("img/bad3.svg", "<svg><rect width=");
    writeData("img/empty.svg", "<svg width=\"0\" height=\"0\"/>");
    Object* c = canvas();
    fill(box(c, "a", {0, 0, 50, 50}), {1, 1, 1, 1})->sprite = "img/bad";
    fill(box(c, "b", {100, 0, 50, 50}), {1, 1, 1, 1})->sprite = "img/bad2";
    fill(box(c, "c", {200, 0, 50, 50}), {1, 1, 1, 1})->sprite = "img/bad3";
    fill(box(c, "d", {300, 0, 50, 50}), {1, 1, 1, 1})->sprite = "img/empty";
    Shot s(shoot());
    EXPECT_TRUE(near(s.at(25, 25), kMagenta));
    EXPECT_TRUE(near(s.at(125, 25), kMagenta));
    EXPECT_TRUE(near(s.at(225, 25), kMagenta));
    EXPECT_TRUE(near(s.at(325, 25), kMagenta));
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_NE(lines[0].find("bad.svg"), std::string::npos) << lines[0];
    EXPECT_NE(lines[1].find("bad2.png"), std::string::npos) << lines[1];
    EXPECT_NE(lines[2].find("bad3.svg"), std::string::npos) << lines[2];
    EXPECT_NE(lines[3].find("empty.svg"), std::string::npos) << lines[3];
}

TEST_F(RenderTest, SvgIsRasterisedAtTheDrawnSizeAndKeptWhileTheSizeHolds) {
    writeData("img/split.svg",
              R"(<svg xmlns="http://www.w3.org/2000/svg" width="10" height="10" viewBox="0 0 10 10">)"
              R"(<rect x="0" y="0" width="5" height="10" fill="#ff0000"/><rect x="5" y="0" width="5" height="10" fill="#0000ff"/></svg>)");
    Object* c = canvas();
    Object* o = box(c, "split", {100, 50, 200, 200});
    fill(o, {1, 1, 1, 1})->sprite = "img/split";
    Shot s(shoot());
    // Sharp at 20x its natural size: an upscaled 10 px raster would blur across the middle.
    EXPECT_TRUE(near(s.at(197, 150), kRed, 2));
    // The border is at x = 200, and both probes are 3 px from it with a tolerance of 2, so even a
    // slight blur would fail.
    EXPECT_TRUE(near(s.at(203, 150), kBlue, 2));
    Sprite* sp = Sprites::get("img/split");
    // Taken after the first shot, so the counts below show how many rasters each new size added.
    const int rasters = sp->rasterCount();
    o->get<RectTransform>()->sizeDelta = {210, 210};  // within 10%: the raster is kept
    shoot();
    EXPECT_EQ(sp->rasterCount(), rasters);
    o->get<RectTransform>()->sizeDelta = {300, 250};  // 50% larger: drawn again
    shoot();
    EXPECT_EQ(sp->rasterCount(), rasters + 1);
    o->get<RectTransform>()->sizeDelta = {200, 200};  // back: the first raster is still there
    shoot();
    EXPECT_EQ(sp->rasterCount(), rasters + 1);
}

// Quality drops texture levels: the first two cost no sharpness (sources count as authored at
// four times their drawn size), each further level halves the raster.
TEST_F(RenderTest, DroppedTextureLevelsBeyondTheAuthoredHeadroomHalveTheRaster) {
    writeData("img/split.svg",
              R"(<svg xmlns="http://www.w3.org/2000/svg" width="10" height="10" viewBox="0 0 10 10">)"
              R"(<rect x="0" y="0" width="5" height="10" fill="#ff0000"/><rect x="5" y="0" width="5" height="10" fill="#0000ff"/></svg>)");
    Object* c = canvas();
    fill(box(c, "split", {100, 50, 200, 200}), {1, 1, 1, 1})->sprite = "img/split";
    struct Case {
        int levels;
        bool sharp;  // the columns beside the middle keep their pure colours
    };
    for (const Case& k : {Case{0, true}, Case{2, true}, Case{4, false}}) {
        Sprites::setQuality(true, k.levels);
        Shot s(shoot());
        const bool sharp = near(s.at(199, 150), kRed, 2) && near(s.at(200, 150), kBlue, 2);
        EXPECT_EQ(sharp, k.sharp) << k.levels << " levels dropped";
    }
    Sprites::setQuality(true, 0);
}

TEST_F(RenderTest, PreserveAspectLetterboxesTheSprite) {
    writeHalvesPng("img/wide.png", 40, 20, kRed, kBlue);
    Object* c = canvas();
    Image* im = fill(box(c, "wide", {100, 50, 200, 200}), {1, 1, 1, 1});
    im->sprite = "img/wide";
    im->preserveAspect = true;
    Shot s(shoot());
    // The 40 x 20 picture fits at five times its size, 200 x 100, and fills y = 100 to 199 of a
    // box that runs from 50 to 249. The probes at 70 and 230 fall in the bands left free below and
    // above it.
    EXPECT_TRUE(near(s.at(150, 150), kRed));
    EXPECT_TRUE(near(s.at(250, 150), kBlue));
    EXPECT_TRUE(near(s.at(150, 70), kBlack));   // 200 x 100 picture centred in a 200 x 200 box
    EXPECT_TRUE(near(s.at(150, 230), kBlack));
}

TEST_F(RenderTest, SpriteSheetFramesAreTheFolderFilesInNameOrder) {
    // Written out of order, so that the expected list does not simply repeat the order of
    // creation.
    writeHalvesPng("fx/boom/02.png", 4, 4, kRed, kRed);
    writeHalvesPng("fx/boom/00.png", 4, 4, kRed, kRed);
    writeHalvesPng("fx/boom/01.png", 4, 4, kRed, kRed);
    // Shares its name with 01.png, and the two must count as one frame. The text file must not
    // count at all.
    writeData("fx/boom/01.svg", "<svg/>");
    writeData("fx/boom/readme.txt", "not a frame");
    // The entries have the data-relative form without extension that Image::sprite takes.
    EXPECT_EQ(spriteSheet("fx/boom"), (std::vector<std::string>{"fx/boom/00", "fx/boom/01", "fx/boom/02"}));
    // A folder that does not exist gives an empty list and not an error.
    EXPECT_TRUE(spriteSheet("fx/none").empty());
}

// --- text -----------------------------------------------------------------------------------

TEST_F(RenderTest, KoreanTextIsDrawnInsideItsRectWhereAligned) {
    if (!haveGameFont()) GTEST_SKIP() << "the game font (NanumGothic) is not installed";
    // An axis with neither of its edges set is expected to be centred.
    struct Case {
        TextAlign align;
        bool left, right, top, bottom;  // which edges of the rect the ink hugs
    };
    const Case cases[] = {
        {TextAlign::MiddleCenter, false, false, false, false},
        {TextAlign::UpperLeft, true, false, true, false},
        {TextAlign::LowerRight, false, true, false, true},
    };
    Object* c = canvas();
    const Rect r{50, 50, 300, 200};
    Object* o = box(c, "label", r);
    // One Text is used for all the cases, so only the alignment differs between the shots.
    auto* t = o->add<Text>();
    t->text = "한국어 글자";
    t->fontSize = 40;
    for (const Case& k : cases) {
        SCOPED_TRACE(static_cast<int>(k.align));
        t->alignment = k.align;
        Shot s(shoot("korean" + std::to_string(static_cast<int>(k.align))));
        const Rect ink = s.brightBox();
        // Must hold before the edge checks, because an empty box has no meaningful position.
        ASSERT_GT(ink.w, 100);  // five syllables at 40 px
        EXPECT_GT(ink.h, 25);
        EXPECT_GE(ink.x, r.x);
        EXPECT_LE(ink.x + ink.w, r.x + r.w);
        EXPECT_GE(ink.y, r.y);
        EXPECT_LE(ink.y + ink.h, r.y + r.h);
        const float midX = ink.x + ink.w / 2, midY = ink.y + ink.h / 2;
        if (k.left) { EXPECT_LT(ink.x - r.x, 8); }
        if (k.right) { EXPECT_LT(r.x + r.w - (ink.x + ink.w), 8); }
        // The vertical limits are wider than the horizontal ones, since a line of text keeps room
        // above and below its ink.
        if (k.top) { EXPECT_LT(r.y + r.h - (ink.y + ink.h), 14); }
        if (k.bottom) { EXPECT_LT(ink.y - r.y, 14); }
        // The rect is centred at (200, 150), and the ink may be a few pixels off because glyphs do
        // not fill their cells evenly.
        if (!k.left && !k.right) { EXPECT_NEAR(midX, r.x + r.w / 2, 4); }
        if (!k.top && !k.bottom) { EXPECT_NEAR(midY, r.y + r.h / 2, 6); }
    }
}

TEST_F(RenderTest, TextIsRasterisedAtTheScreenSize) {
    if (!haveGameFont()) GTEST_SKIP() << "the game font (NanumGothic) is not installed";
    // The same canvas-unit text on a screen twice the reference: twice the pixels, drawn at
    // 80 px rather than a 40 px raster stretched.
    Object* c = scene_.createRoot("canvas");
    // Half the screen size as reference gives a canvas scale of 2, so a font size of 40 must come
    // out as 80 px.
    c->add<Canvas>()->referenceSize = {kW / 2.0f, kH / 2.0f};
    c->add<RectTransform>();
    Object* o = box(c, "label", {0, 0, kW / 2.0f, kH / 2.0f});
    auto* t = o->add<Text>();
    t->text = "가";
    t->fontSize = 40;
    Shot s(shoot());
    const Rect ink = s.brightBox();
    ASSERT_GT(ink.w, 0);
    // An unscaled 40 px glyph could not reach this height.
    EXPECT_GT(ink.h, 60);
    EXPECT_NEAR(t->preferredWidth(), 40, 4);  // in canvas units, whatever the screen
    // A 40 px raster doubled would come in uniform 2x2 blocks at some alignment; glyph edges
    // rasterised at 80 px do not.
    int leastMixed = 1 << 30;
    // Tries all four positions a 2x2 grid can have over the picture. For a doubled raster one of
    // them would line up with its blocks and count close to zero, so the smallest of the four
    // counts is the one that tells.
    for (int ox = 0; ox < 2; ++ox)
        for (int oy = 0; oy < 2; ++oy) {
            int mixed = 0;
            // Starts just outside the ink and steps by whole blocks; ox shifts the grid by one
            // pixel. The bound on x + 1 keeps the block's second column within the margin.
            for (int x = static_cast<int>(ink.x) - 2 + ox; x + 1 < ink.x + ink.w + 2; x += 2)
                for (int y = static_cast<int>(ink.y) - 2 + oy; y + 1 < ink.y + ink.h + 2; y += 2) {
                    const int a = s.at(x, y).r;
                    // Adds 1 when any of the other three pixels differs from the first, so a block
                    // counts once however mixed it is.
                    mixed += a != s.at(x + 1, y).r || a != s.at(x, y + 1).r || a != s.at(x + 1, y + 1).r;
                }
            leastMixed = std::min(leastMixed, mixed);
        }
    EXPECT_GT(leastMixed, 50);
}

TEST_F(RenderTest, MissingFontDrawsNothingAndSaysWhichFont) {
    LogLines log;
    const std::vector<std::string>& lines = log.lines;
    Object* c = canvas();
    auto* t = box(c, "label", {0, 0, 400, 300})->add<Text>();
    t->text = "보이지 않음";
    t->font = "NoSuchFace";
    Shot s(shoot());
    shoot();
    EXPECT_EQ(t->preferredWidth(), 0);
    EXPECT_EQ(s.brightBox().w, 0);
    int mentions = 0;
    for (auto& l : lines) mentions += l.find("NoSuchFace") != std::string::npos;
    EXPECT_EQ(mentions, 1);
}

TEST_F(RenderTest, UnusedLineTexturesAreLetGo) {
    if (!haveGameFont()) GTEST_SKIP() << "the game font (NanumGothic) is not installed";
    Object* c = canvas();
    auto* t = box(c, "label", {0, 0, 400, 300})->add<Text>();
    // Each string is new and is drawn for one frame, which leaves at least twenty line textures in
    // the cache.
    for (int i = 0; i < 20; ++i) {
        t->text = "점수 " + std::to_string(i);
        shoot();
    }
    const size_t busy = Fonts::textureCount();
    EXPECT_GE(busy, 20u);
    // The other nineteen strings go unused for 200 frames and must be released, while the one
    // still being drawn keeps its texture.
    for (int i = 0; i < 200; ++i) shoot();  // same text for a while
    EXPECT_EQ(Fonts::textureCount(), 1u);
}

TEST_F(RenderTest, ScreenshotToAnUnwritablePlaceFailsNamingIt) {
    canvas();
    std::string err;
    // Calls the renderer directly because shoot() writes into the test's directory and expects
    // success. The error text must contain the path, so that a caller can report what could not be
    // written.
    EXPECT_FALSE(Renderer::screenshot(scene_, "/nonexistent-dir/x.png", &err));
    EXPECT_NE(err.find("/nonexistent-dir/x.png"), std::string::npos) << err;
}

// --- the fast drawing against the reference path ------------------------------------------

// The off-screen image's pixels (ARGB, rows top down) as drawn by one path.
std::vector<Uint32> drawnPixels(Scene& scene, bool reference) {
    layoutUI(scene, Renderer::screenSize());
    Renderer::useReferencePath(reference);
    SDL_Surface* s = Renderer::drawOffscreen(scene);
    Renderer::useReferencePath(false);
    std::vector<Uint32> px;
    if (!s) return px;
    for (int y = 0; y < s->h; ++y) {
        const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch);
        px.insert(px.end(), row, row + s->w);
    }
    return px;
}

TEST_F(RenderTest, UnblendedOpaqueDrawsGiveTheReferencePixels) {
    writeHalvesPng("img/solid.png", 20, 20, {200, 30, 30}, {30, 200, 30});
    // Half see-through: its clear half must let the background show, not be copied over it.
    {
        fs::create_directories(dir_ / "data" / "img");
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 20, 20, 32, SDL_PIXELFORMAT_ARGB8888);
        SDL_Rect l{0, 0, 10, 20}, r{10, 0, 10, 20};
        SDL_FillRect(s, &l, SDL_MapRGBA(s->format, 250, 250, 0, 255));
        SDL_FillRect(s, &r, SDL_MapRGBA(s->format, 0, 0, 0, 0));
        ASSERT_EQ(IMG_SavePNG(s, (dir_ / "data" / "img/holed.png").string().c_str()), 0);
        SDL_FreeSurface(s);
    }
    writeData("img/solid.svg", R"(<svg xmlns="http://www.w3.org/2000/svg" width="10" height="10"><rect width="10" height="10" fill="#3050f0"/></svg>)");
    writeData("img/disc.svg", R"(<svg xmlns="http://www.w3.org/2000/svg" width="10" height="10"><circle cx="5" cy="5" r="4" fill="#f0a030"/></svg>)");
    Camera* cam = worldCamera(1);
    cam->background = {0.2f, 0.4f, 0.6f, 1};
    struct Item {
        const char* sprite;
        Color color;
        Vec2 at;
    };
    const Item items[] = {
        {"", {0.9f, 0.9f, 0.9f, 1}, {-150, 90}},        // an opaque fill
        {"", {0.9f, 0.1f, 0.1f, 0.5f}, {-120, 80}},     // a see-through fill over it
        {"img/solid", {1, 1, 1, 1}, {-60, 90}},          // an opaque picture
        {"img/solid", {1, 1, 1, 0.6f}, {-30, 80}},       // faded: blended after all
        {"img/solid", {0.5f, 1, 0.5f, 1}, {0, 90}},      // tinted, still opaque
        {"img/holed", {1, 1, 1, 1}, {60, 90}},           // with a clear half
        {"img/solid.svg", {1, 1, 1, 1}, {-150, -40}},    // an opaque vector picture
        {"img/disc", {1, 1, 1, 1}, {-60, -40}},          // a vector picture with clear corners
    };
    for (const Item& it : items) {
        Object* o = scene_.createRoot(std::string("item ") + it.sprite);
        auto* sr = o->add<SpriteRenderer>();
        sr->sprite = it.sprite;
        sr->color = it.color;
        sr->size = {50, 50};
        o->setLocalPosition({it.at.x, it.at.y, 0});
    }
    Object* c = canvas();
    fill(box(c, "panel", {250, 20, 120, 80}), {0.05f, 0.1f, 0.2f, 1});
    fill(box(c, "shade", {280, 40, 120, 80}), {0, 0, 0, 0.4f});
    fill(box(c, "picture", {300, 200, 60, 60}), {1, 1, 1, 1})->sprite = "img/holed";
    const std::vector<Uint32> ref = drawnPixels(scene_, true), fast = drawnPixels(scene_, false);
    ASSERT_EQ(ref.size(), static_cast<size_t>(kW * kH));
    ASSERT_EQ(fast.size(), ref.size());
    size_t differing = 0, first = ref.size();
    for (size_t i = 0; i < ref.size(); ++i)
        if (ref[i] != fast[i]) {
            ++differing;
            first = std::min(first, i);
        }
    EXPECT_EQ(differing, 0u) << "first at x " << first % kW << ", y " << first / kW << " (top down)";
}

// A turned sprite goes through the rotated copy (tinted or faded ones from a copy of their
// texture with the colour multiplied in): the same picture but for its rim, where the copy and
// the two triangles of the reference path cover edge pixels a little differently, and a step
// of a channel where the colour is rounded.
TEST_F(RenderTest, TurnedSpritesMatchTheReferenceButForTheirRim) {
    writeHalvesPng("img/halves.png", 40, 40, {255, 0, 0}, {0, 0, 255});
    Camera* cam = worldCamera(1);
    cam->background = {0.3f, 0.6f, 0.3f, 1};
    struct Turn {
        float degrees;
        Vec3 scale;
        Color color;
    };
    const Turn turns[] = {
        {30, {1, 1, 1}, {1, 1, 1, 1}},         {-65, {1, 1, 1}, {0.5f, 1, 0.2f, 1}},
        {150, {1.5f, 0.8f, 1}, {1, 1, 1, 0.4f}}, {200, {-1, 1, 1}, {0.8f, 0.3f, 1, 0.6f}},
    };
    float x = -150;
    for (const Turn& t : turns) {
        Object* o = scene_.createRoot("turned");
        auto* sr = o->add<SpriteRenderer>();
        sr->sprite = "img/halves";
        sr->size = {60, 60};
        sr->color = t.color;
        o->setLocalPosition({x, 0, 0});
        o->setLocalRotation(t.degrees);
        o->setLocalScale(t.scale);
        x += 100;
    }
    const std::vector<Uint32> ref = drawnPixels(scene_, true), fast = drawnPixels(scene_, false);
    ASSERT_EQ(fast.size(), ref.size());
    auto channelsApart = [](Uint32 a, Uint32 b) {
        int worst = 0;
        for (int shift : {0, 8, 16})
            worst = std::max(worst, std::abs(static_cast<int>((a >> shift) & 255) - static_cast<int>((b >> shift) & 255)));
        return worst;
    };
    const Uint32 background = ref[0];
    size_t coloured = 0, differing = 0;
    for (size_t i = 0; i < ref.size(); ++i) {
        coloured += ref[i] != background;
        differing += channelsApart(ref[i], fast[i]) > 2;
    }
    ASSERT_GT(coloured, 4u * 3000u) << "the four sprites are drawn";
    // A 60 px square has a rim of about 240 pixels: a pixel wide all round, four times.
    EXPECT_LE(differing, 4u * 240u) << "of " << coloured << " coloured pixels";
}

// The bottom sprites that stand still are drawn once into a texture and copied from it: the
// copy must follow the camera's pans and be made again for a new zoom or a changed sprite.
TEST_F(RenderTest, MapLayerCopyFollowsPansZoomsAndChanges) {
    writeHalvesPng("img/ground.png", 64, 32, {120, 90, 60}, {60, 90, 120});
    writeData("img/stone.svg", R"(<svg xmlns="http://www.w3.org/2000/svg" width="10" height="10"><circle cx="5" cy="5" r="4" fill="#d0d0c0"/></svg>)");
    Camera* cam = worldCamera(1);
    auto sprite = [&](const char* name, const char* file, Color c, Vec2 size, Vec2 at, int order) {
        Object* o = scene_.createRoot(name);
        auto* sr = o->add<SpriteRenderer>();
        sr->sprite = file;
        sr->color = c;
        sr->size = size;
        sr->sortingOrder = order;
        o->setLocalPosition({at.x, at.y, 0});
        return o;
    };
    sprite("backdrop", "", {0.1f, 0.2f, 0.1f, 1}, {1400, 1000}, {0, 0}, -30);
    sprite("ground", "img/ground", {1, 1, 1, 1}, {640, 480}, {20, -10}, -20);
    Object* stone = sprite("stone", "img/stone", {1, 1, 1, 0.8f}, {60, 60}, {-100, 50}, -10);
    Object* unit = sprite("unit", "img/stone", {1, 0.3f, 0.3f, 1}, {40, 40}, {0, 0}, 5);
    struct Step {
        const char* what;
        Vec2 camera;
        float pixelsPerUnit;
        bool moveStone;
        size_t tolerated;  // pixels that may differ
    };
    // Between pixels, SDL's software renderer cuts a position toward zero: off the left or the
    // bottom of the screen that is up, in the texture (where every position is positive) down,
    // so the layer's sprites may sit a pixel off along their edges there.
    const Step steps[] = {
        {"at rest", {0, 0}, 1, false, 0},
        {"zoomed", {0, 0}, 2, false, 0},
        {"panned by whole pixels", {37, -21}, 2, false, 0},
        {"panned beyond the made part", {260, 190}, 2, false, 0},
        {"a layer sprite moved", {37, -21}, 2, true, 0},
        {"between pixels", {37.5f, -21.25f}, 2, false, (kW + kH) * 2 + 4 * 120},
    };
    int frame = 0;
    for (const Step& st : steps) {
        cam->object().setLocalPosition({st.camera.x, st.camera.y, 0});
        cam->orthographicSize = kH / (2 * st.pixelsPerUnit);
        if (st.moveStone) stone->setLocalPosition({-90, 60, 0});
        for (int i = 0; i < 15; ++i) {  // long enough for the layer to be made
            unit->setLocalPosition({static_cast<float>(++frame % 50), 0, 0});  // never still
            const std::vector<Uint32> fast = drawnPixels(scene_, false);
            const std::vector<Uint32> ref = drawnPixels(scene_, true);
            ASSERT_EQ(fast.size(), ref.size());
            size_t differing = 0;
            for (size_t k = 0; k < ref.size(); ++k) differing += ref[k] != fast[k];
            ASSERT_LE(differing, st.tolerated) << st.what << ", frame " << i;
        }
    }
}

// In the off-screen image the costly draws are made straight into its pixels: the same frame
// drawn with every draw left to SDL must come out the same, pixel for pixel, clipped by masks.
TEST_F(RenderTest, DirectDrawingGivesSdlsPixels) {
    writeData("img/disc.svg", R"(<svg xmlns="http://www.w3.org/2000/svg" width="10" height="10"><circle cx="5" cy="5" r="4.3" fill="#f0a030" fill-opacity="0.8"/><rect x="1" y="4" width="3" height="2" fill="#2040e0"/></svg>)");
    Camera* cam = worldCamera(1);
    cam->background = {0.2f, 0.3f, 0.25f, 1};
    testsupport::addTurnedSprites(scene_, "img/disc");
    Object* c = canvas();
    fill(box(c, "shade", {0, 0, kW, kH}), {0.9f, 0.6f, 0.2f, 0.3f});  // a see-through flash over all
    Object* window = box(c, "window", {250, 30, 100, 80});
    window->add<Mask>();
    fill(box(window, "tint", {-30, -20, 90, 70}), {0.1f, 0.1f, 0.8f, 0.5f});
    fill(box(window, "icon", {60, 40, 50, 40}), {1, 1, 1, 0.8f})->sprite = "img/disc";  // half outside the mask
    Renderer::useDirectDrawing(false);
    const std::vector<Uint32> sdl = drawnPixels(scene_, false);
    Renderer::useDirectDrawing(true);
    const std::vector<Uint32> direct = drawnPixels(scene_, false);
    ASSERT_EQ(sdl.size(), static_cast<size_t>(kW * kH));
    ASSERT_EQ(direct.size(), sdl.size());
    size_t differing = 0, first = sdl.size(), coloured = 0;
    for (size_t i = 0; i < sdl.size(); ++i) {
        coloured += sdl[i] != sdl[0];
        if (sdl[i] != direct[i]) ++differing, first = std::min(first, i);
    }
    EXPECT_GT(coloured, 7u * 1000u) << "the sprites are drawn";
    EXPECT_EQ(differing, 0u) << "first at x " << first % kW << ", y " << first / kW << " (top down)";
}

TEST_F(RenderTest, SvgDrawnAtSeveralSizesInOneFrameKeepsEveryRaster) {
    writeData("img/dot.svg", R"(<svg xmlns="http://www.w3.org/2000/svg" width="10" height="10"><circle cx="5" cy="5" r="5" fill="#fff"/></svg>)");
    Object* c = canvas();
    float x = 0;
    for (float side : {12.0f, 24.0f, 40.0f, 64.0f, 100.0f, 150.0f}) {  // each over 10% from the next
        fill(box(c, "dot", {x, 0, side, side}), {1, 1, 1, 1})->sprite = "img/dot";
        x += side;
    }
    shoot();
    Sprite* sp = Sprites::get("img/dot");
    const int rasters = sp->rasterCount();
    EXPECT_GE(rasters, 6);
    shoot();
    shoot();
    EXPECT_EQ(sp->rasterCount(), rasters) << "no raster is made again while the sizes hold";
}

TEST_F(RenderTest, ScreenshotFileHoldsTheDrawnPixels) {
    Object* c = canvas();
    fill(box(c, "red", {0, 0, 200, 300}), {1, 0, 0, 1});
    fill(box(c, "blue", {200, 0, 200, 300}), {0, 0, 1, 1});
    fill(box(c, "shade", {100, 100, 200, 100}), {0, 1, 0, 0.3f});
    const std::vector<Uint32> drawn = drawnPixels(scene_, false);
    SDL_Surface* raw = IMG_Load(shoot().c_str());
    ASSERT_NE(raw, nullptr) << IMG_GetError();
    SDL_Surface* read = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(raw);
    ASSERT_NE(read, nullptr);
    ASSERT_EQ(read->w, kW);
    ASSERT_EQ(read->h, kH);
    size_t differing = 0;
    for (int y = 0; y < kH; ++y) {
        const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(read->pixels) + y * read->pitch);
        for (int x = 0; x < kW; ++x) differing += row[x] != drawn[static_cast<size_t>(y * kW + x)];
    }
    SDL_FreeSurface(read);
    EXPECT_EQ(differing, 0u);
}

}  // namespace
