// The direct software drawing against SDL's software renderer: the same draw onto the same
// pixels must give the same pixels, every one.
#include <gtest/gtest.h>
#include <SDL.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "engine/soft_draw.h"

using namespace eng;

namespace {

constexpr int kW = 160, kH = 120;

// Noise with every alpha from clear to opaque, and runs of each end (the blend's special cases).
void noise(SDL_Surface* s, std::mt19937& rng) {
    // Cells of 7 by 5 pixels take the four bands in turn: (0, 0) is in band 0 and opaque, (7, 0)
    // in band 1 and clear, (15, 6) in band 3 with its random alpha kept. Clear pixels keep their
    // random colour, so a blend that lets it leak through shows up. Alpha is the top byte in both
    // ARGB8888 and ABGR8888, so the same masks serve either format.
    for (int y = 0; y < s->h; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < s->w; ++x) {
            uint32_t p = rng();
            const int band = (x / 7 + y / 5) % 4;
            if (band == 0) p |= 0xff000000u;
            if (band == 1) p &= 0x00ffffffu;
            row[x] = p;
        }
    }
}

// SDL's renderer and the direct drawing write to this one surface, so a result has to be copied
// out with pixels() before the other side draws. The surface is declared first because the
// renderer is made from it, and the renderer is destroyed first because it draws into it. If
// either cannot be made, renderer is null and SetUp() stops the test.
struct Canvas {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* renderer = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
    ~Canvas() {
        if (renderer) SDL_DestroyRenderer(renderer);
        SDL_FreeSurface(surface);
    }
    // The target counts its row length in pixels, while SDL's pitch is in bytes: 640 / 4 = 160.
    soft::Target target(soft::Rect clip = {0, 0, kW, kH}) { return {static_cast<uint32_t*>(surface->pixels), surface->pitch / 4, kW, kH, clip}; }
    std::vector<uint32_t> pixels() const {
        const auto* p = static_cast<const uint32_t*>(surface->pixels);
        // Reading one run of kW * kH pixels relies on rows without padding, which holds for 32-bit
        // pixels at this width.
        return {p, p + kW * kH};
    }
    void set(const std::vector<uint32_t>& px) { std::copy(px.begin(), px.end(), static_cast<uint32_t*>(surface->pixels)); }
};

// Pixels apart, and where the first one is.
std::string compare(const std::vector<uint32_t>& want, const std::vector<uint32_t>& got) {
    size_t n = 0, first = 0;
    // The count goes up only at a differing pixel, and its old value is zero just once, so first
    // keeps the earliest index. Index 1930 is reported as (10, 12), since 1930 = 12 * 160 + 10.
    // Equal images give an empty string, which is why the tests compare against "" and get the
    // message printed when they fail.
    for (size_t i = 0; i < want.size(); ++i)
        if (want[i] != got[i] && n++ == 0) first = i;
    if (n == 0) return "";
    char buf[160];
    std::snprintf(buf, sizeof buf, "%zu pixels differ, first at (%zu, %zu): SDL %08x, direct %08x", n, first % kW, first / kW, want[first],
                  got[first]);
    return buf;
}

class SoftDrawTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(canvas_.renderer, nullptr) << SDL_GetError();
        noise(canvas_.surface, rng_);
        // Blending depends on what lies beneath, so each case puts this same background back
        // before SDL draws and again before the direct drawing does.
        background_ = canvas_.pixels();
    }
    // A picture in `format` as a texture of the canvas's renderer, and its pixels.
    SDL_Surface* picture(int w, int h, Uint32 format) {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, format);
        noise(s, rng_);
        // The fixture owns the surface and frees it in TearDown(); a test destroys only its
        // textures.
        pictures_.push_back(s);
        return s;
    }
    SDL_Texture* texture(SDL_Surface* s) {
        SDL_Texture* t = SDL_CreateTextureFromSurface(canvas_.renderer, s);
        Uint32 f = 0;
        SDL_QueryTexture(t, &f, nullptr, nullptr, nullptr);
        // SDL may convert a surface to another format when it makes the texture. The direct
        // drawing reads the surface itself, so after a conversion the two sides would start from
        // different pixels.
        EXPECT_EQ(f, s->format->format) << "the texture holds the picture's own pixels";
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(t, SDL_ScaleModeNearest);
        return t;
    }
    static soft::Source source(SDL_Surface* s) {
        // The last value is true for ABGR8888, where red and blue sit in each other's place
        // compared with the ARGB8888 canvas.
        return {static_cast<const uint32_t*>(s->pixels), s->pitch / 4, s->w, s->h, s->format->format == SDL_PIXELFORMAT_ABGR8888};
    }
    void TearDown() override {
        for (SDL_Surface* s : pictures_) SDL_FreeSurface(s);
    }
    // A null rectangle turns clipping off. The renderer keeps its clip from one case to the next,
    // so a test with clipped cases has to call this for every case, clipped or not.
    void clip(const SDL_Rect* r) { SDL_RenderSetClipRect(canvas_.renderer, r); }

    // The fixed seed gives the same noise on every run. Background and pictures draw from this one
    // generator in turn, so a case put in the middle of a table changes the pictures of the cases
    // after it.
    std::mt19937 rng_{1234};
    Canvas canvas_;
    std::vector<uint32_t> background_;
    std::vector<SDL_Surface*> pictures_;
};

TEST_F(SoftDrawTest, SeeThroughFillsGiveSdlsPixels) {
    struct Case {
        SDL_FRect rect;
        SDL_Color color;
        SDL_Rect clip;  // w 0: none
    };
    const Case cases[] = {
        {{10, 10, 100, 60}, {200, 30, 90, 128}, {}},
        {{-20.7f, 5.5f, 60.2f, 30.9f}, {0, 0, 0, 102}, {}},            // off the left, between pixels
        {{100.5f, 90.2f, 200, 200}, {255, 255, 255, 1}, {}},           // off the bottom right
        {{40, 40, 0.3f, 0.2f}, {10, 250, 10, 254}, {}},                 // under a pixel: one pixel
        {{13, 7, 37, 9}, {90, 60, 250, 30}, {}},                        // a width not a multiple of four
        {{0, 0, kW, kH}, {255, 180, 40, 77}, {30, 20, 50, 40}},         // clipped
        {{5, 5, 20, 20}, {1, 2, 3, 200}, {100, 100, 10, 10}},           // clipped away
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.rect.x) + "," + std::to_string(c.rect.y) + " alpha " + std::to_string(c.color.a));
        canvas_.set(background_);
        clip(c.clip.w ? &c.clip : nullptr);
        // A renderer's draw blend mode starts as none, which would write the colour over the
        // canvas instead of mixing it in.
        SDL_SetRenderDrawBlendMode(canvas_.renderer, SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(canvas_.renderer, c.color.r, c.color.g, c.color.b, c.color.a);
        SDL_RenderFillRectF(canvas_.renderer, &c.rect);
        const std::vector<uint32_t> want = canvas_.pixels();
        canvas_.set(background_);
        // The direct drawing gets the clip SDL had; a width of zero stands for the whole canvas,
        // just as it gave SDL a null rectangle.
        soft::Target t = canvas_.target(c.clip.w ? soft::Rect{c.clip.x, c.clip.y, c.clip.w, c.clip.h} : soft::Rect{0, 0, kW, kH});
        soft::fillBlend(t, c.rect.x, c.rect.y, c.rect.w, c.rect.h, c.color.r, c.color.g, c.color.b, c.color.a);
        EXPECT_EQ(compare(want, canvas_.pixels()), "");
    }
}

TEST_F(SoftDrawTest, BlendedCopiesGiveSdlsPixels) {
    struct Case {
        Uint32 format;
        SDL_Rect src;     // of a 40 x 30 picture
        SDL_FPoint at;
        SDL_Color mod;
        SDL_Rect clip;
    };
    // The source parts stay inside the 40 x 30 picture; it is the canvas edge or the clip that
    // cuts them. At (140, 100) only 20 x 20 pixels are left. At (30, 30) the clip {40, 35, 20, 30}
    // takes 10 columns off each side and 5 rows off the top, while {45, 20, 100, 20} takes 15
    // columns off the left and leaves the top 10 rows.
    const Case cases[] = {
        {SDL_PIXELFORMAT_ARGB8888, {0, 0, 40, 30}, {20, 15}, {255, 255, 255, 255}, {}},
        {SDL_PIXELFORMAT_ABGR8888, {0, 0, 40, 30}, {20.7f, 15.2f}, {255, 255, 255, 255}, {}},
        {SDL_PIXELFORMAT_ARGB8888, {5, 3, 20, 20}, {-8.5f, -4}, {200, 100, 50, 255}, {}},   // a part, off the top left
        {SDL_PIXELFORMAT_ABGR8888, {0, 0, 40, 30}, {140, 100}, {255, 255, 255, 90}, {}},   // faded, off the bottom right
        {SDL_PIXELFORMAT_ABGR8888, {0, 0, 40, 30}, {30, 30}, {10, 220, 130, 160}, {40, 35, 20, 30}},
        {SDL_PIXELFORMAT_ARGB8888, {0, 0, 40, 30}, {30, 30}, {255, 255, 255, 255}, {45, 20, 100, 20}},
        {SDL_PIXELFORMAT_ABGR8888, {3, 2, 37, 21}, {11, 60}, {255, 255, 255, 255}, {}},    // widths not a multiple of four
        {SDL_PIXELFORMAT_ARGB8888, {1, 1, 35, 27}, {7.3f, 9.9f}, {90, 255, 200, 200}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(SDL_GetPixelFormatName(c.format)) + " at " + std::to_string(c.at.x) + "," + std::to_string(c.at.y));
        SDL_Surface* pic = picture(40, 30, c.format);
        SDL_Texture* tex = texture(pic);
        canvas_.set(background_);
        clip(c.clip.w ? &c.clip : nullptr);
        SDL_SetTextureColorMod(tex, c.mod.r, c.mod.g, c.mod.b);
        SDL_SetTextureAlphaMod(tex, c.mod.a);
        // The destination has the size of the source part, so SDL does not scale; copyBlend()
        // takes only a position.
        const SDL_FRect dst{c.at.x, c.at.y, static_cast<float>(c.src.w), static_cast<float>(c.src.h)};
        SDL_RenderCopyF(canvas_.renderer, tex, &c.src, &dst);
        const std::vector<uint32_t> want = canvas_.pixels();
        canvas_.set(background_);
        soft::Target t = canvas_.target(c.clip.w ? soft::Rect{c.clip.x, c.clip.y, c.clip.w, c.clip.h} : soft::Rect{0, 0, kW, kH});
        soft::copyBlend(t, source(pic), {c.src.x, c.src.y, c.src.w, c.src.h}, c.at.x, c.at.y, {c.mod.r, c.mod.g, c.mod.b, c.mod.a});
        EXPECT_EQ(compare(want, canvas_.pixels()), "");
        SDL_DestroyTexture(tex);
    }
}

// Untinted turned copies against SDL's rotated copy (sampled nearest); tinted ones against the
// rotated copy of a tinted copy of the picture, made as the sprites make theirs.
TEST_F(SoftDrawTest, TurnedCopiesGiveSdlsPixels) {
    struct Case {
        Uint32 format;
        SDL_FRect dst;
        double degrees;
        // An int, because two flip values joined with | give an int in C++; it is cast back for
        // SDL's call.
        int flip;
        SDL_Color tint;
        SDL_Rect clip;
    };
    // None of these angles is a multiple of 90, as turnedCopy() refuses those; 359.5 comes within
    // half a degree of a full turn.
    const Case cases[] = {
        {SDL_PIXELFORMAT_ARGB8888, {40, 30, 41, 29}, 30, SDL_FLIP_NONE, {255, 255, 255, 255}, {}},
        {SDL_PIXELFORMAT_ABGR8888, {40.6f, 30.3f, 41.8f, 29.5f}, -65.5, SDL_FLIP_NONE, {255, 255, 255, 255}, {}},
        {SDL_PIXELFORMAT_ABGR8888, {60, 20, 33, 50}, 150, SDL_FLIP_HORIZONTAL, {255, 255, 255, 255}, {}},
        {SDL_PIXELFORMAT_ARGB8888, {-15.5f, -10, 40, 40}, 200, SDL_FLIP_VERTICAL, {255, 255, 255, 255}, {}},  // off the top left
        {SDL_PIXELFORMAT_ABGR8888, {130, 95, 40, 30}, 359.5, SDL_FLIP_HORIZONTAL | SDL_FLIP_VERTICAL, {255, 255, 255, 255}, {}},
        {SDL_PIXELFORMAT_ABGR8888, {50, 40, 40, 30}, 12, SDL_FLIP_NONE, {128, 255, 51, 255}, {}},          // tinted
        {SDL_PIXELFORMAT_ARGB8888, {50, 40, 40, 30}, -100, SDL_FLIP_NONE, {255, 255, 255, 102}, {}},       // faded
        {SDL_PIXELFORMAT_ABGR8888, {50, 40, 40, 30}, 45, SDL_FLIP_VERTICAL, {204, 77, 255, 153}, {55, 45, 20, 15}},  // clipped
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(SDL_GetPixelFormatName(c.format)) + " turned " + std::to_string(c.degrees));
        // The casts drop the fraction: a destination of 41.8 x 29.5 gets a picture of 41 x 29, and
        // turnedCopy() is still expected to take the pair as unscaled.
        SDL_Surface* pic = picture(static_cast<int>(c.dst.w), static_cast<int>(c.dst.h), c.format);
        SDL_Texture* tex = texture(pic);
        SDL_Texture* drawn = tex;
        const soft::Mod tint{c.tint.r, c.tint.g, c.tint.b, c.tint.a};
        if (!tint.none()) {
            drawn = SDL_CreateTexture(canvas_.renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, pic->w, pic->h);
            SDL_SetRenderTarget(canvas_.renderer, drawn);
            SDL_SetRenderDrawColor(canvas_.renderer, 0, 0, 0, 0);
            SDL_RenderClear(canvas_.renderer);
            // Without blending the tinted pixels, alpha included, replace the cleared ones.
            // Blending here would mix them into the clear target, and the turned draw would then
            // blend them a second time.
            SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_NONE);
            SDL_SetTextureColorMod(tex, c.tint.r, c.tint.g, c.tint.b);
            SDL_SetTextureAlphaMod(tex, c.tint.a);
            SDL_RenderCopy(canvas_.renderer, tex, nullptr, nullptr);
            SDL_SetRenderTarget(canvas_.renderer, nullptr);
            SDL_SetTextureBlendMode(drawn, SDL_BLENDMODE_BLEND);
            SDL_SetTextureScaleMode(drawn, SDL_ScaleModeNearest);
        }
        canvas_.set(background_);
        clip(c.clip.w ? &c.clip : nullptr);
        SDL_RenderCopyExF(canvas_.renderer, drawn, nullptr, &c.dst, c.degrees, nullptr, static_cast<SDL_RendererFlip>(c.flip));
        const std::vector<uint32_t> want = canvas_.pixels();
        // If SDL had drawn nothing, a direct copy that also drew nothing would match and the case
        // would prove nothing.
        ASSERT_NE(compare(want, background_), "") << "SDL drew something";
        canvas_.set(background_);
        soft::Target t = canvas_.target(c.clip.w ? soft::Rect{c.clip.x, c.clip.y, c.clip.w, c.clip.h} : soft::Rect{0, 0, kW, kH});
        std::vector<uint32_t> tinted(static_cast<size_t>(pic->w * pic->h));
        soft::Source from = source(pic);
        if (!tint.none()) {
            soft::tint(from, tint, tinted.data(), pic->w);
            // The tinted pixels are in ARGB order whatever the picture's format was, hence false,
            // and their rows are pic->w long. From here on the source points into the vector,
            // which has to live until the copy is done.
            from = {tinted.data(), pic->w, pic->w, pic->h, false};
        }
        EXPECT_TRUE(soft::turnedCopy(t, from, c.dst.x, c.dst.y, c.dst.w, c.dst.h, c.degrees, c.flip & SDL_FLIP_HORIZONTAL,
                                     c.flip & SDL_FLIP_VERTICAL));
        EXPECT_EQ(compare(want, canvas_.pixels()), "");
        // An untinted case draws with tex itself, which must not be destroyed twice.
        if (drawn != tex) SDL_DestroyTexture(drawn);
        SDL_DestroyTexture(tex);
    }
}

// Turns by whole quarters move pixels without sampling; the colour is applied in the copy.
TEST_F(SoftDrawTest, QuarterTurnedCopiesGiveSdlsPixels) {
    struct Case {
        Uint32 format;
        SDL_FRect dst;
        double degrees;
        int flip;
        SDL_Color mod;
    };
    // Turning about the centre swaps width and height: 31 x 17 at (60, 20) turned by 270 covers x
    // 67 to 84 and y 13 to 44. Where one side is odd and the other even, the turned box falls
    // between pixels: 33 x 50 at (-10, 80) starts at x = -18.5, so the rounding has to agree with
    // SDL's as well. Zero degrees is taken only together with a flip.
    const Case cases[] = {
        {SDL_PIXELFORMAT_ABGR8888, {40, 30, 41, 29}, 90, SDL_FLIP_NONE, {255, 255, 255, 255}},
        {SDL_PIXELFORMAT_ARGB8888, {40.5f, 30.7f, 41.2f, 29.9f}, -90, SDL_FLIP_VERTICAL, {255, 255, 255, 255}},
        {SDL_PIXELFORMAT_ABGR8888, {-10, 80, 33, 50}, 90, SDL_FLIP_HORIZONTAL, {200, 120, 255, 160}},  // off the left, tinted
        {SDL_PIXELFORMAT_ARGB8888, {60, 20, 30, 30}, 180, SDL_FLIP_HORIZONTAL | SDL_FLIP_VERTICAL, {255, 255, 255, 255}},
        {SDL_PIXELFORMAT_ABGR8888, {60, 20, 31, 17}, 270, SDL_FLIP_NONE, {255, 255, 255, 90}},
        {SDL_PIXELFORMAT_ARGB8888, {60, 20, 31, 17}, 0, SDL_FLIP_HORIZONTAL, {255, 255, 255, 255}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(SDL_GetPixelFormatName(c.format)) + " turned " + std::to_string(c.degrees) + " flip " + std::to_string(c.flip));
        SDL_Surface* pic = picture(static_cast<int>(c.dst.w), static_cast<int>(c.dst.h), c.format);
        SDL_Texture* tex = texture(pic);
        SDL_SetTextureScaleMode(tex, SDL_ScaleModeLinear);  // as the sprites' textures
        SDL_SetTextureColorMod(tex, c.mod.r, c.mod.g, c.mod.b);
        SDL_SetTextureAlphaMod(tex, c.mod.a);
        canvas_.set(background_);
        SDL_RenderCopyExF(canvas_.renderer, tex, nullptr, &c.dst, c.degrees, nullptr, static_cast<SDL_RendererFlip>(c.flip));
        const std::vector<uint32_t> want = canvas_.pixels();
        canvas_.set(background_);
        // No clip on either side: each test gets a new fixture and so a new renderer, on which no
        // clip has been set.
        soft::Target t = canvas_.target();
        EXPECT_TRUE(soft::quarterCopy(t, source(pic), c.dst.x, c.dst.y, c.dst.w, c.dst.h, c.degrees, c.flip & SDL_FLIP_HORIZONTAL,
                                      c.flip & SDL_FLIP_VERTICAL, {c.mod.r, c.mod.g, c.mod.b, c.mod.a}));
        EXPECT_EQ(compare(want, canvas_.pixels()), "");
        SDL_DestroyTexture(tex);
    }
}

// A false result tells the caller to draw with SDL instead, so a refusal has to come before the
// first pixel is written. The canvas is therefore compared with the background once, after all the
// refused calls.
TEST_F(SoftDrawTest, TurnedCopiesItCannotMatchAreLeftToSdl) {
    SDL_Surface* pic = picture(40, 30, SDL_PIXELFORMAT_ARGB8888);
    soft::Target t = canvas_.target();
    canvas_.set(background_);
    EXPECT_FALSE(soft::turnedCopy(t, source(pic), 10, 10, 40, 30, 90, false, false));    // a quarter turn
    EXPECT_FALSE(soft::turnedCopy(t, source(pic), 10, 10, 40, 30, -180, false, false));  // a half turn
    EXPECT_FALSE(soft::turnedCopy(t, source(pic), 10, 10, 60, 45, 30, false, false));    // scaled
    EXPECT_FALSE(soft::quarterCopy(t, source(pic), 10, 10, 40, 30, 45, false, false, {}));   // not a quarter
    EXPECT_FALSE(soft::quarterCopy(t, source(pic), 10, 10, 40, 30, 0, false, false, {}));    // not turned at all
    EXPECT_FALSE(soft::quarterCopy(t, source(pic), 10, 10, 80, 60, 90, false, false, {}));   // scaled
    EXPECT_EQ(compare(background_, canvas_.pixels()), "") << "nothing drawn";
}

}  // namespace
