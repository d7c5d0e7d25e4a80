#include "engine/render.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "engine/font.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/particles.h"
#include "engine/png_write.h"
#include "engine/scene.h"
#include "engine/soft_draw.h"
#include "engine/sprite.h"
#include "engine/ui.h"
#include "engine/ui_internal.h"

namespace eng {
namespace {

struct State {
    bool inited = false;
    Renderer::Config cfg;
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    // The headless image (and a software window's frame) is drawn here; kept while the size
    // stays the same.
    SDL_Surface* shotSurface = nullptr;
    SDL_Renderer* shotRenderer = nullptr;
    bool img = false;
    int drawWidth = 0;  // 0: the window's
    bool smooth = true;
    SDL_Texture* target = nullptr;  // the smaller picture, before it is scaled to the window
    // A window drawn by SDL's software renderer: each frame is drawn into shotSurface as the
    // headless image is, straight into its pixels, then handed to the window through frame.
    bool softwareWindow = false;
    SDL_Texture* frame = nullptr;
};
State g;

// Drawn by the camera pass: a SpriteRenderer, or an Image or Text outside every canvas.
struct WorldItem {
    enum Kind : uint8_t { kSprite, kImage, kText };
    int order;     // sorting order
    uint32_t seq;  // scene order, for ties
    Kind kind;
    // Borrowed from the scene for one pass; `kind` tells which type to cast it back to.
    const Behaviour* what;
};

// What one drawing pass collects; kept between frames so the lists are not allocated anew.
struct Frame {
    std::vector<const Camera*> cams;
    std::vector<WorldItem> world;
    std::vector<const Particles*> particles;
    void clear() {
        cams.clear();
        world.clear();
        particles.clear();
    }
};
Frame g_frame;

constexpr int kLayerSteadyFrames = 10;
constexpr size_t kLayerMaxItems = 64;

// The map layer: the world sprites at the bottom of the draw order that stood still since the
// previous frame (the backdrop and the ground picture of a stage), drawn once over the camera's
// background into a texture and copied from it while they and the zoom hold. The camera pans
// every frame while the floor is dragged, so the texture is anchored in the world: it covers
// the layer up to half a screen beyond the view it was made for, and a pan only moves the copy.
struct LayerEntry {
    const SpriteRenderer* sr;
    std::string sprite;
    Color color;
    Vec2 size;
    bool flipX, flipY;
    std::array<float, 7> world;
    bool operator==(const LayerEntry&) const = default;
};
struct MapLayer {
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* tex = nullptr;
    std::vector<LayerEntry> held;  // what the texture shows
    std::vector<LayerEntry> seen;  // the bottom run of the previous frame
    float ppu = 0;
    Color background;
    int screenW = 0, screenH = 0;
    float x0 = 0, y0 = 0;          // the texture's lower-left corner on screen (y up) ...
    float tx = 0, ty = 0;          // ... under a projection with this translation
    int w = 0, h = 0;
    size_t steadyRun = 0;          // the sprites that held over the last `steady` frames
    int steady = 0;
    size_t cap = kLayerMaxItems;   // how far the layer may reach: not to a sprite that changed in it
    SDL_FRect at{};                // where this frame copies it, and ...
    size_t count = 0;              // ... how many sprites that stands for
};
MapLayer g_layer;

void dropLayer() {
    if (g_layer.tex) SDL_DestroyTexture(g_layer.tex);
    g_layer = MapLayer{};
}

void dropRenderer(SDL_Renderer*& r) {
    if (!r) return;
    if (g_layer.renderer == r) dropLayer();
    if (r == g.renderer && g.target) {
        SDL_DestroyTexture(g.target);
        g.target = nullptr;
    }
    // Our caches first: SDL frees a renderer's textures with it.
    Sprites::dropTextures(r);
    Fonts::dropTextures(r);
    SDL_DestroyRenderer(r);
    r = nullptr;
}

void dropTarget() {
    if (g.target) SDL_DestroyTexture(g.target);
    g.target = nullptr;
    if (g.frame) SDL_DestroyTexture(g.frame);
    g.frame = nullptr;
}

// Half to even, in integers: the drawing height of a window w x h drawn W wide.
int drawingHeight(int64_t W, int64_t w, int64_t h) {
    const int64_t num = W * h;
    int64_t q = num / w;
    const int64_t twice = 2 * (num % w);
    if (twice > w || (twice == w && q % 2 != 0)) ++q;
    return static_cast<int>(std::max<int64_t>(q, 1));
}

// Draws the scene where present() and screenshots take it from: straight into the window's
// renderer, or into the smaller target then scaled up over the whole window; in software,
// into the off-screen image then copied over the whole window.
void drawToWindow(const Scene& scene);

// The renderer goes first because it draws into the surface's memory. A surface whose renderer
// could not be made is handled as well.
void dropShotTarget() {
    dropRenderer(g.shotRenderer);
    if (g.shotSurface) SDL_FreeSurface(g.shotSurface);
    g.shotSurface = nullptr;
}

// Clamps first, so values outside 0 to 1 saturate instead of wrapping; 0.5 gives 127.5, rounded to
// 128.
Uint8 byte(float v) { return static_cast<Uint8>(std::lround(clampf(v, 0, 1) * 255.0f)); }
SDL_Color sdlColor(Color c) { return {byte(c.r), byte(c.g), byte(c.b), byte(c.a)}; }
constexpr Color kMissing{1, 0, 1, 1};  // where a sprite could not be loaded

// Every draw blended, every turned sprite as two triangles, no map layer texture: the drawing
// the faster one is compared with.
bool g_referencePath = false;
bool g_directDrawing = true;
bool g_drawnDirectly = false;  // the last frame's costly draws went straight into its pixels

// The stretch of a unit step along local x (0) or y (1), whatever the rotation. Times a local
// width or height it gives screen pixels.
float columnLength(const Affine& m, int col) { return col == 0 ? std::hypot(m.a, m.b) : std::hypot(m.c, m.d); }

// Texture coordinates, v down as in the image.
struct UV {
    float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
    bool full() const { return u0 == 0 && v0 == 0 && u1 == 1 && v1 == 1; }
    // Drops the mirroring that a swapped pair stands for: {1, 0, 0, 1} becomes {0, 0, 1, 1}, which
    // counts as full. quad() reads the flips from the unordered box first.
    UV ordered() const { return {std::min(u0, u1), std::min(v0, v1), std::max(u0, u1), std::max(v0, v1)}; }
};

// The pixels of a picture a sprite gave, for drawing them directly (with `tint` multiplied in
// unless it is white); none when not kept.
bool sourceOf(Sprite* from, SDL_Renderer* r, SDL_Texture* tex, soft::Source& out, SDL_Color tint = {255, 255, 255, 255}) {
    const uint32_t rgba = (uint32_t{tint.r} << 24) | (uint32_t{tint.g} << 16) | (uint32_t{tint.b} << 8) | tint.a;
    const SDL_Surface* s = !from ? nullptr : rgba == 0xffffffffu ? from->pixels(r, tex) : from->tintedPixels(r, tex, rgba);
    if (!s) return false;
    out = {static_cast<const uint32_t*>(s->pixels), s->pitch / 4, s->w, s->h, s->format->format == SDL_PIXELFORMAT_ABGR8888};
    return true;
}

// One drawing pass onto one SDL renderer. Screen coordinates are y up; SDL's are y down.
// `direct`: the ARGB8888 image the software renderer `r` draws into, where the costly draws
// are made straight into its pixels (to the same result); nullptr to leave every draw to SDL.
class Painter {
public:
    Painter(SDL_Renderer* r, int w, int h, SDL_Surface* direct = nullptr) : r_(r), w_(w), h_(h) {
        SDL_RendererInfo info{};
        software_ = SDL_GetRendererInfo(r_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
        SDL_RenderSetClipRect(r_, nullptr);
        SDL_SetRenderDrawBlendMode(r_, SDL_BLENDMODE_BLEND);
        if (direct && software_ && !g_referencePath && g_directDrawing && direct->format->format == SDL_PIXELFORMAT_ARGB8888 && !SDL_MUSTLOCK(direct) &&
            direct->w == w && direct->h == h) {
            direct_ = {static_cast<uint32_t*>(direct->pixels), direct->pitch / 4, w, h, {0, 0, w, h}};
        }
    }
    SDL_Renderer* sdl() const { return r_; }
    bool direct() const { return direct_.px != nullptr; }
    Vec2 size() const { return {static_cast<float>(w_), static_cast<float>(h_)}; }

    void clear(Color c) {
        const SDL_Color s = sdlColor(c);
        SDL_SetRenderDrawColor(r_, s.r, s.g, s.b, s.a);
        // SDL_RenderClear overwrites without blending, so it suits only an opaque colour. With
        // several cameras, a see-through background keeps the earlier camera's picture beneath it.
        if (s.a == 255) {
            SDL_RenderClear(r_);
        } else {
            SDL_RenderFillRect(r_, nullptr);  // a see-through background lays over what is there
        }
    }

    // A textured (or, without a texture, filled) rectangle given in local space. `texOpaque`:
    // every pixel of `tex` is fully opaque; `from`: the sprite that gave `tex`.
    void quad(SDL_Texture* tex, const Affine& m, const Rect& lr, UV uv, Color c, bool snap = false, bool texOpaque = false,
              Sprite* from = nullptr) {
        const SDL_Color col = sdlColor(c);
        if (col.a == 0) return;
        const Vec2 corners[4] = {{lr.x, lr.y}, {lr.x + lr.w, lr.y}, {lr.x + lr.w, lr.y + lr.h}, {lr.x, lr.y + lr.h}};
        Vec2 p[4];
        float x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
        for (int i = 0; i < 4; ++i) {
            p[i] = m.apply(corners[i]).xy();
            x0 = std::min(x0, p[i].x), x1 = std::max(x1, p[i].x), y0 = std::min(y0, p[i].y), y1 = std::max(y1, p[i].y);
        }
        if (!(x1 > 0 && y1 > 0 && x0 < w_ && y0 < h_)) return;  // off screen (or not a number)
        // Blending a fully opaque pixel gives the pixel itself: such draws are plain copies
        // and fills, several times cheaper in the software renderer.
        const bool solid = !g_referencePath && col.a == 255 && (!tex || texOpaque);
        const bool axisAligned = std::fabs(m.b) < 1e-6f && std::fabs(m.c) < 1e-6f;
        if (axisAligned) {
            SDL_FRect dst{x0, static_cast<float>(h_) - y1, x1 - x0, y1 - y0};
            if (snap) {
                dst.x = std::round(dst.x), dst.y = std::round(dst.y), dst.w = std::round(dst.w), dst.h = std::round(dst.h);
            }
            if (!tex && !solid && direct_.px) {
                soft::fillBlend(direct_, dst.x, dst.y, dst.w, dst.h, col.r, col.g, col.b, col.a);
                return;
            }
            if (!tex) {
                SDL_SetRenderDrawColor(r_, col.r, col.g, col.b, col.a);
                if (solid) SDL_SetRenderDrawBlendMode(r_, SDL_BLENDMODE_NONE);
                SDL_RenderFillRectF(r_, &dst);
                if (solid) SDL_SetRenderDrawBlendMode(r_, SDL_BLENDMODE_BLEND);
                return;
            }
            SDL_SetTextureColorMod(tex, col.r, col.g, col.b);
            SDL_SetTextureAlphaMod(tex, col.a);
            int flip = SDL_FLIP_NONE;
            if ((m.a < 0) != (uv.u0 > uv.u1)) flip |= SDL_FLIP_HORIZONTAL;
            if ((m.d < 0) != (uv.v0 > uv.v1)) flip |= SDL_FLIP_VERTICAL;
            const UV n = uv.ordered();
            const SDL_Rect src = sourceRect(tex, n);
            const SDL_Rect* srcp = n.full() ? nullptr : &src;
            soft::Source px;
            if (!solid && flip == SDL_FLIP_NONE && direct_.px && static_cast<int>(dst.w) == src.w && static_cast<int>(dst.h) == src.h &&
                sourceOf(from, r_, tex, px)) {
                soft::copyBlend(direct_, px, {src.x, src.y, src.w, src.h}, dst.x, dst.y, {col.r, col.g, col.b, col.a});
                return;
            }
            if (solid) SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_NONE);
            if (flip == SDL_FLIP_NONE) SDL_RenderCopyF(r_, tex, srcp, &dst);
            else SDL_RenderCopyExF(r_, tex, srcp, &dst, 0, nullptr, static_cast<SDL_RendererFlip>(flip));
            if (solid) SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
            return;
        }
        const bool quarterTurn = std::fabs(m.a) < 1e-6f && std::fabs(m.d) < 1e-6f;
        // Turned without skew, in the software renderer (off the reference path): SDL's rotated
        // copy, which there, sampled nearest, takes a fraction of the time of two textured
        // triangles. Its colour and alpha modulation is slow, so a tinted or faded sprite is
        // copied from a texture with the colour multiplied in (made once per colour). A GPU draws triangles smoothed and
        // fast, and keeps them. A quarter turn always goes this way: the software renderer takes
        // two triangles that make an upright rectangle for a plain copy and loses the turn of
        // their texture coordinates.
        const bool unskewed = std::fabs(m.a * m.c + m.b * m.d) <= 1e-4f * (m.a * m.a + m.b * m.b + m.c * m.c + m.d * m.d);
        bool rotatedCopy = tex && (quarterTurn || (software_ && !g_referencePath && unskewed));
        soft::Source px;
        if (rotatedCopy && !quarterTurn && direct_.px && uv.ordered().full() && sourceOf(from, r_, tex, px, col)) {
            const Vec2 mid = m.apply(Vec2{lr.x + lr.w * 0.5f, lr.y + lr.h * 0.5f}).xy();
            const float w = columnLength(m, 0) * lr.w, h = columnLength(m, 1) * lr.h;
            const double angle = -std::atan2(m.b, m.a) * 180.0 / 3.14159265358979323846;
            const bool flipY = (m.det() < 0) != (uv.v0 > uv.v1);
            if (soft::turnedCopy(direct_, px, mid.x - w * 0.5f, static_cast<float>(h_) - mid.y - h * 0.5f, w, h, angle, uv.u0 > uv.u1,
                                 flipY))
                return;
        }
        if (rotatedCopy && quarterTurn && direct_.px && uv.ordered().full() && sourceOf(from, r_, tex, px)) {
            const Vec2 mid = m.apply(Vec2{lr.x + lr.w * 0.5f, lr.y + lr.h * 0.5f}).xy();
            const float w = columnLength(m, 0) * lr.w, h = columnLength(m, 1) * lr.h;
            if (soft::quarterCopy(direct_, px, mid.x - w * 0.5f, static_cast<float>(h_) - mid.y - h * 0.5f, w, h, m.b > 0 ? -90.0 : 90.0,
                                  uv.u0 > uv.u1, (m.det() < 0) != (uv.v0 > uv.v1), {col.r, col.g, col.b, col.a}))
                return;
        }
        SDL_Color mod = col;
        if (rotatedCopy && !quarterTurn && (col.r & col.g & col.b & col.a) != 255) {
            const uint32_t rgba = (uint32_t{col.r} << 24) | (uint32_t{col.g} << 16) | (uint32_t{col.b} << 8) | col.a;
            SDL_Texture* tinted = from ? from->tinted(r_, tex, rgba) : nullptr;
            if (tinted) tex = tinted, mod = {255, 255, 255, 255};
            else rotatedCopy = false;
        }
        if (rotatedCopy) {
            const Vec2 mid = m.apply(Vec2{lr.x + lr.w * 0.5f, lr.y + lr.h * 0.5f}).xy();
            const float w = columnLength(m, 0) * lr.w, h = columnLength(m, 1) * lr.h;
            const SDL_FRect dst{mid.x - w * 0.5f, static_cast<float>(h_) - mid.y - h * 0.5f, w, h};
            int flip = SDL_FLIP_NONE;
            if (uv.u0 > uv.u1) flip |= SDL_FLIP_HORIZONTAL;
            if ((m.det() < 0) != (uv.v0 > uv.v1)) flip |= SDL_FLIP_VERTICAL;  // a mirrored frame
            // The turn of the local x axis, counter-clockwise on screen; SDL turns clockwise.
            const double angle = quarterTurn ? (m.b > 0 ? -90.0 : 90.0) : -std::atan2(m.b, m.a) * 180.0 / 3.14159265358979323846;
            SDL_SetTextureColorMod(tex, mod.r, mod.g, mod.b);
            SDL_SetTextureAlphaMod(tex, mod.a);
            const UV n = uv.ordered();
            const SDL_Rect src = sourceRect(tex, n);
            // Sampled nearest, as the triangles are: closer to them, and the software renderer's
            // smoothed turn costs a third of the frame.
            const bool nearest = !quarterTurn;
            if (nearest) SDL_SetTextureScaleMode(tex, SDL_ScaleModeNearest);
            SDL_RenderCopyExF(r_, tex, n.full() ? nullptr : &src, &dst, angle, nullptr, static_cast<SDL_RendererFlip>(flip));
            if (nearest) SDL_SetTextureScaleMode(tex, SDL_ScaleModeLinear);
            return;
        }
        // Skewed: two triangles.
        SDL_Vertex v[4];
        const float us[4] = {uv.u0, uv.u1, uv.u1, uv.u0};
        const float vs[4] = {uv.v1, uv.v1, uv.v0, uv.v0};
        for (int i = 0; i < 4; ++i) v[i] = {{p[i].x, static_cast<float>(h_) - p[i].y}, col, {us[i], vs[i]}};
        static const int kIdx[6] = {0, 1, 2, 0, 2, 3};
        if (tex) {
            SDL_SetTextureColorMod(tex, 255, 255, 255);
            SDL_SetTextureAlphaMod(tex, 255);
        }
        SDL_RenderGeometry(r_, tex, v, 4, kIdx, 6);
    }

    // Triangles from local points with their texture coordinates.
    void triangles(SDL_Texture* tex, const Affine& m, const std::vector<Vec2>& pts, const std::vector<Vec2>& uvs,
                   const std::vector<int>& idx, Color c) {
        const SDL_Color col = sdlColor(c);
        if (col.a == 0 || pts.empty()) return;
        // `uvs` runs parallel to `pts` and must be at least as long; `idx` holds three entries per
        // triangle, each an index into `pts`.
        std::vector<SDL_Vertex> v(pts.size());
        for (size_t i = 0; i < pts.size(); ++i) {
            const Vec2 q = m.apply(pts[i]).xy();
            v[i] = {{q.x, static_cast<float>(h_) - q.y}, col, {uvs[i].x, uvs[i].y}};
        }
        if (tex) {
            SDL_SetTextureColorMod(tex, 255, 255, 255);
            SDL_SetTextureAlphaMod(tex, 255);
        }
        SDL_RenderGeometry(r_, tex, v.data(), static_cast<int>(v.size()), idx.data(), static_cast<int>(idx.size()));
    }

    // Clipping (screen rect, y up); nested clips intersect. False: nothing is visible.
    bool pushClip(const Rect& s) {
        SDL_Rect c{static_cast<int>(std::floor(s.x)), h_ - static_cast<int>(std::ceil(s.y + s.h)), 0, 0};
        c.w = static_cast<int>(std::ceil(s.x + s.w)) - c.x;
        c.h = (h_ - static_cast<int>(std::floor(s.y))) - c.y;
        SDL_Rect bounds{0, 0, w_, h_};
        const SDL_Rect outer = clips_.empty() ? bounds : clips_.back();
        SDL_Rect inter{};
        if (!SDL_IntersectRect(&outer, &c, &inter)) return false;
        clips_.push_back(inter);
        SDL_RenderSetClipRect(r_, &clips_.back());
        direct_.clip = {inter.x, inter.y, inter.w, inter.h};
        return true;
    }
    void popClip() {
        clips_.pop_back();
        SDL_RenderSetClipRect(r_, clips_.empty() ? nullptr : &clips_.back());
        direct_.clip = clips_.empty() ? soft::Rect{0, 0, w_, h_} : soft::Rect{clips_.back().x, clips_.back().y, clips_.back().w, clips_.back().h};
    }

private:
    // The texture pixels of a uv box (in either order).
    static SDL_Rect sourceRect(SDL_Texture* tex, UV uv) {
        int tw = 0, th = 0;
        SDL_QueryTexture(tex, nullptr, nullptr, &tw, &th);
        const UV n = uv.ordered();
        SDL_Rect src{static_cast<int>(std::lround(n.u0 * tw)), static_cast<int>(std::lround(n.v0 * th)), 0, 0};
        src.w = std::max(1, static_cast<int>(std::lround(n.u1 * tw)) - src.x);
        src.h = std::max(1, static_cast<int>(std::lround(n.v1 * th)) - src.y);
        return src;
    }
    SDL_Renderer* r_;
    int w_, h_;
    bool software_ = false;
    soft::Target direct_;
    std::vector<SDL_Rect> clips_;
};

// --- widgets ----------------------------------------------------------------------------

// Fits the sprite's shape inside the rect, centred.
Rect fitAspect(Rect r, Vec2 natural) {
    // Without a positive shape and area there is no ratio to divide by, so the rect is returned as
    // it is.
    if (natural.x <= 0 || natural.y <= 0 || r.w <= 0 || r.h <= 0) return r;
    const float want = natural.x / natural.y;
    // A rect wider than the sprite is limited by its height: a square sprite in 200 by 100 becomes
    // 100 by 100, moved 50 to the right.
    if (r.w / r.h > want) {
        const float w = r.h * want;
        return {r.x + (r.w - w) * 0.5f, r.y, w, r.h};
    }
    const float h = r.w / want;
    return {r.x, r.y + (r.h - h) * 0.5f, r.w, h};
}

// A point of the square [-1, 1]^2 boundary in the direction of `degrees`.
Vec2 squareBoundary(float degrees) {
    const float t = degrees * 3.14159265358979323846f / 180.0f;
    const float x = std::cos(t), y = std::sin(t);
    // Dividing by the larger part pushes the unit vector out to the square: 45 degrees gives (1,
    // 1). Sine and cosine are never both 0, so k cannot be 0.
    const float k = std::max(std::fabs(x), std::fabs(y));
    return {x / k, y / k};
}

// Builds a fan of triangles on the square [-1, 1]^2: its centre, the start point, the corners
// swept over, the end point. The same points are then mapped to both the rect and the texture, so
// in an oblong rect the sweep stretches with the picture.
void drawRadial(Painter& p, SDL_Texture* tex, const Affine& m, const Rect& r, float amount, int origin, Color c) {
    static const float kStart[4] = {-90, 0, 90, 180};  // bottom, right, top, left
    const float start = kStart[std::clamp(origin, 0, 3)];
    const float end = start - amount * 360.0f;  // clockwise
    std::vector<Vec2> sq{{0, 0}, squareBoundary(start)};
    // Corners of the square lie at 45 + 90k degrees; each one passed is a point of the fan.
    float corner = std::floor((start - 45.0f) / 90.0f) * 90.0f + 45.0f;
    if (corner >= start - 1e-3f) corner -= 90.0f;
    // From the top (90) with amount 0.25 the end is 0: corner 45 is added, -45 is not, and the fan
    // covers the upper right quarter. The margin leaves a corner that coincides with the end to
    // the final push, so it is not added twice.
    for (; corner > end + 1e-3f; corner -= 90.0f) sq.push_back(squareBoundary(corner));
    sq.push_back(squareBoundary(end));
    std::vector<Vec2> pts, uvs;
    for (const Vec2& q : sq) {
        const float u = (q.x + 1) * 0.5f, v = (q.y + 1) * 0.5f;
        pts.push_back({r.x + u * r.w, r.y + v * r.h});
        // The image's v runs down while q.y runs up.
        uvs.push_back({u, 1 - v});
    }
    std::vector<int> idx;
    // Every triangle shares point 0, the centre; four points give 0, 1, 2 and 0, 2, 3.
    for (int i = 1; i + 1 < static_cast<int>(sq.size()); ++i) idx.insert(idx.end(), {0, i, i + 1});
    p.triangles(tex, m, pts, uvs, idx, c);
}

// `m` maps the widget's local space to the screen: its world matrix under a canvas, the
// camera's projection times it in the world.
void drawImage(Painter& p, const Image& im, const Affine& m) {
    const Object& o = im.object();
    const auto* rt = o.get<RectTransform>();
    if (!rt) return;
    Rect r = rt->localRect();
    if (r.w <= 0 || r.h <= 0 || im.color.a <= 0) return;
    Color c = im.color;
    SDL_Texture* tex = nullptr;
    bool opaque = false;
    if (!im.sprite.empty()) {
        Sprite* sp = Sprites::get(im.sprite);
        if (im.type == ImageType::Sliced && sp->valid() && sp->slice().any()) {
            // Rasterised at the sprite's own size on this screen, so the borders keep theirs.
            const Vec2 n = sp->size();
            tex = sp->texture(p.sdl(), {n.x * columnLength(m, 0), n.y * columnLength(m, 1)});
            if (!tex) c = {kMissing.r, kMissing.g, kMissing.b, c.a};
            for (const SlicePiece& pc : slicePieces(sp->slice(), n, r)) p.quad(tex, m, pc.rect, {pc.u0, pc.v0, pc.u1, pc.v1}, c);
            return;
        }
        if (sp->valid() && im.preserveAspect) r = fitAspect(r, sp->size());
        tex = sp->texture(p.sdl(), {r.w * columnLength(m, 0), r.h * columnLength(m, 1)}, &opaque);
        if (!tex) c = {kMissing.r, kMissing.g, kMissing.b, c.a};
    }
    if (im.type != ImageType::Filled || im.fillAmount >= 1) {
        p.quad(tex, m, r, {}, c, false, opaque, tex ? Sprites::get(im.sprite) : nullptr);
        return;
    }
    const float a = clampf(im.fillAmount, 0, 1);
    if (a <= 0) return;
    switch (im.fillMethod) {
        case FillMethod::Horizontal:
            if (im.fillOrigin == 1) p.quad(tex, m, {r.x + r.w * (1 - a), r.y, r.w * a, r.h}, {1 - a, 0, 1, 1}, c);
            else p.quad(tex, m, {r.x, r.y, r.w * a, r.h}, {0, 0, a, 1}, c);
            break;
        case FillMethod::Vertical:
            if (im.fillOrigin == 1) p.quad(tex, m, {r.x, r.y + r.h * (1 - a), r.w, r.h * a}, {0, 0, 1, a}, c);
            else p.quad(tex, m, {r.x, r.y, r.w, r.h * a}, {0, 1 - a, 1, 1}, c);
            break;
        case FillMethod::Radial360: drawRadial(p, tex, m, r, a, im.fillOrigin, c); break;
    }
}

void drawText(Painter& p, const Text& t, const Affine& m) {
    if (t.text.empty() || t.color.a <= 0) return;
    const Object& o = t.object();
    const auto* rt = o.get<RectTransform>();
    const Rect r = rt ? rt->localRect() : Rect{};
    // One scale for both axes, the square root of the area factor: 2 by 8 gives 4. Text is laid
    // out at this size and divided by it again when drawn.
    const float s = std::sqrt(std::fabs(m.det()));
    // Written as a negation so that NaN is turned away along with 0; `s` is a divisor below.
    if (!(s > 0)) return;
    const TextLayout& l = Fonts::layout(t.text, ui_detail::textRequest(t, s, r));
    if (!l.ok || l.lines.empty()) return;
    // Placed in pixels of the text's own frame, then handed back in its local units.
    const float rx = r.x * s, ry = r.y * s, rw = r.w * s, rh = r.h * s;
    const int align = static_cast<int>(t.alignment);
    // The alignment value counts a 3 by 3 grid row by row from the top left, so 5 is middle right.
    const int col = align % 3, row = align / 3;
    // The upper edge of the first line, y up. In a 100 px rect starting at 0, a 40 px text in the
    // middle row starts at 50 + 20 = 70.
    const float top = row == 0 ? ry + rh : row == 1 ? ry + rh * 0.5f + l.height * 0.5f : ry + static_cast<float>(l.height);
    for (size_t i = 0; i < l.lines.size(); ++i) {
        int tw = 0, th = 0;
        SDL_Texture* tex = Fonts::lineTexture(p.sdl(), t.font, l.pixelSize, l.lines[i].text, &tw, &th);
        // A skipped line still keeps its row, because yTop is worked out from the index.
        if (!tex) continue;
        const float x = col == 0 ? rx : col == 1 ? rx + (rw - tw) * 0.5f : rx + rw - tw;
        const float yTop = top - static_cast<float>(i) * l.lineHeight;
        p.quad(tex, m, {x / s, (yTop - th) / s, tw / s, th / s}, {}, t.color, true);
    }
}

// Draws an object's own widgets, then its children, so children cover their parent and later
// siblings cover earlier ones. An inactive object hides its whole subtree, a disabled behaviour
// only itself.
void drawUI(Painter& p, const Object& o) {
    if (!o.activeSelf() || o.pendingDestroy()) return;
    const Mask* mask = nullptr;
    for (auto& b : o.behaviours()) {
        if (!b->enabled()) continue;
        if (auto* im = dynamic_cast<const Image*>(b.get())) drawImage(p, *im, o.worldMatrix());
        else if (auto* tx = dynamic_cast<const Text*>(b.get())) drawText(p, *tx, o.worldMatrix());
        else if (auto* mk = dynamic_cast<const Mask*>(b.get())) mask = mk;
        else if (auto* ps = dynamic_cast<const Particles*>(b.get())) drawParticles(p.sdl(), *ps, Affine{}, p.size());
    }
    bool clipped = false;
    // The object's own widgets are already drawn, so the mask clips only the children. The early
    // return needs no popClip(), since a failed pushClip() leaves the stack alone.
    if (mask) {
        const auto* rt = o.get<RectTransform>();
        if (!rt || !p.pushClip(rt->screenRect())) return;  // nothing of the children shows
        clipped = true;
    }
    for (size_t i = 0, n = o.childCount(); i < n; ++i) drawUI(p, *o.child(i));
    if (clipped) p.popClip();
}

// --- world -----------------------------------------------------------------------------

const SpriteRenderer* ownSprite(const Object& o) {
    for (auto& b : o.behaviours())
        if (auto* sr = dynamic_cast<const SpriteRenderer*>(b.get())) return sr;
    return nullptr;
}

// A widget in the world takes the sorting order of the nearest SpriteRenderer before it in the
// tree: its own object's, else the closest earlier sibling's, else the same one level up, and
// so on (shown or not: the order is the tree's, not the moment's). A gauge placed after its
// frame sprite thus draws at the frame's order, over it.
int worldSortingOrder(const Object& o) {
    for (const Object* at = &o; at; at = at->parent()) {
        if (const SpriteRenderer* sr = ownSprite(*at)) return sr->sortingOrder;
        const Object* parent = at->parent();
        const Scene* scene = at->scene();
        // A root outside a scene has no siblings to search, and the order falls back to 0.
        if (!parent && !scene) break;
        // Nearest sibling first: after sprites of order 5 and then 7, a widget gets 7. Only a
        // sibling's own sprite counts, not those deeper in its subtree.
        for (int i = at->siblingIndex() - 1; i >= 0; --i) {
            const Object* before = parent ? parent->child(static_cast<size_t>(i)) : scene->root(static_cast<size_t>(i));
            if (const SpriteRenderer* sr = before ? ownSprite(*before) : nullptr) return sr->sortingOrder;
        }
    }
    return 0;
}

void drawSprite(Painter& p, const SpriteRenderer& sr, const Affine& proj) {
    if (sr.color.a <= 0) return;
    const Affine m = proj * sr.object().worldMatrix();
    const Rect r{-sr.size.x * 0.5f, -sr.size.y * 0.5f, sr.size.x, sr.size.y};
    UV uv;
    if (sr.flipX) std::swap(uv.u0, uv.u1);
    if (sr.flipY) std::swap(uv.v0, uv.v1);
    Color c = sr.color;
    SDL_Texture* tex = nullptr;
    bool opaque = false;
    Sprite* from = nullptr;
    if (!sr.sprite.empty()) {
        from = Sprites::get(sr.sprite);
        tex = from->texture(p.sdl(), {r.w * columnLength(m, 0), r.h * columnLength(m, 1)}, &opaque);
        if (!tex) c = {kMissing.r, kMissing.g, kMissing.b, c.a};
    }
    p.quad(tex, m, r, uv, c, false, opaque, from);
}

// Everything under a Canvas component (enabled or not) belongs to the UI pass, apart from
// SpriteRenderers, which always draw through the cameras.
void collectWorld(const Object& o, bool inCanvas, Frame& f) {
    if (!o.activeSelf() || o.pendingDestroy()) return;
    // Looked up before the loop below, so a Canvas also claims an Image listed ahead of it on the
    // same object. The flag is passed by value and so reaches only this object and its
    // descendants.
    if (!inCanvas)
        for (auto& b : o.behaviours())
            if (dynamic_cast<const Canvas*>(b.get())) {
                inCanvas = true;
                break;
            }
    for (auto& b : o.behaviours()) {
        const Behaviour* be = b.get();
        if (!be->enabled()) continue;
        // The list's length grows with each item pushed, which numbers the items in tree order.
        const auto seq = static_cast<uint32_t>(f.world.size());
        if (auto* sr = dynamic_cast<const SpriteRenderer*>(be)) {
            f.world.push_back({sr->sortingOrder, seq, WorldItem::kSprite, sr});
        } else if (auto* gr = !inCanvas ? dynamic_cast<const Graphic*>(be) : nullptr) {
            if (auto* im = dynamic_cast<const Image*>(gr)) f.world.push_back({worldSortingOrder(o), seq, WorldItem::kImage, im});
            else if (auto* tx = dynamic_cast<const Text*>(gr)) f.world.push_back({worldSortingOrder(o), seq, WorldItem::kText, tx});
        } else if (auto* c = dynamic_cast<const Camera*>(be)) {
            f.cams.push_back(c);
        } else if (auto* ps = dynamic_cast<const Particles*>(be); ps && !inCanvas) {
            f.particles.push_back(ps);
        }
    }
    for (size_t i = 0, n = o.childCount(); i < n; ++i) collectWorld(*o.child(i), inCanvas, f);
}

LayerEntry layerEntry(const SpriteRenderer& sr) {
    const Affine m = sr.object().worldMatrix();
    return {&sr, sr.sprite, sr.color, sr.size, sr.flipX, sr.flipY, {m.a, m.b, m.c, m.d, m.tx, m.ty, m.tz}};
}

// Readies the map layer's texture (made again when what it holds, the zoom, the background or
// the screen changed, or the view left it) and where it goes on screen; returns how many of
// the frame's first world items it stands for, 0 when they are to be drawn one by one.
size_t mapLayer(Painter& p, const Frame& f, const Camera& cam, const Affine& proj) {
    MapLayer& L = g_layer;
    SDL_Renderer* r = p.sdl();
    const int sw = static_cast<int>(p.size().x), sh = static_cast<int>(p.size().y);
    // The bottom run: the leading sprites (a few dozen at most), and how many of them are
    // unchanged since the previous frame.
    std::vector<LayerEntry> run;
    size_t stable = 0;
    for (const WorldItem& it : f.world) {
        if (it.kind != WorldItem::kSprite || run.size() == kLayerMaxItems) break;
        run.push_back(layerEntry(*static_cast<const SpriteRenderer*>(it.what)));
        if (stable == run.size() - 1 && stable < L.seen.size() && run.back() == L.seen[stable]) ++stable;
    }
    L.seen = std::move(run);
    // The shortest run over the frames since it last fell to nothing or the texture was made.
    L.steadyRun = stable == 0 ? 0 : L.steady == 0 ? stable : std::min(L.steadyRun, stable);
    L.steady = stable == 0 ? 0 : L.steady + 1;
    if (g_referencePath || cam.background.a < 1 || !SDL_RenderTargetSupported(r)) return 0;
    const float ppu = proj.a;
    // The texture's corner on screen now.
    float x0 = L.x0 + (proj.tx - L.tx), y0 = L.y0 + (proj.ty - L.ty);
    const bool covers = x0 <= 0 && y0 <= 0 && x0 + L.w >= sw && y0 + L.h >= sh;
    const bool fresh = L.tex && L.renderer == r && !L.held.empty() && L.held.size() <= stable &&
                       std::equal(L.held.begin(), L.held.end(), L.seen.begin()) && L.ppu == ppu &&
                       L.background == cam.background && L.screenW == sw && L.screenH == sh && covers;
    // Made again only once a run has held for a while, and then of the sprites that held all
    // that while: a stage being built or a sprite that flickers does not remake it every frame.
    // A sprite it held that changed (one that animates now and then) bounds it from then on,
    // and it is made again at once without it: else it would be lost and made again over and
    // over, every frame in between drawn sprite by sprite.
    const bool lost = L.tex && stable > 0 && stable < L.held.size();
    if (stable == 0) L.cap = kLayerMaxItems;
    if (lost) L.cap = std::min(L.cap, stable);
    const size_t reach = std::min(L.steadyRun, L.cap);
    const bool remake = (L.steady >= kLayerSteadyFrames || lost) && (!fresh || reach > L.held.size());
    if (!fresh && !remake) return 0;
    const size_t count = remake ? reach : L.held.size();
    if (remake) L.steady = 0;
    const std::vector<LayerEntry> layer(L.seen.begin(), L.seen.begin() + static_cast<std::ptrdiff_t>(count));
    if (remake) {
        // The layer's screen bounds, kept to half a screen beyond the view.
        float bx0 = INFINITY, by0 = INFINITY, bx1 = -INFINITY, by1 = -INFINITY;
        for (const LayerEntry& e : layer) {
            const Affine m = proj * e.sr->object().worldMatrix();
            for (Vec2 c : {Vec2{-0.5f, -0.5f}, Vec2{0.5f, -0.5f}, Vec2{0.5f, 0.5f}, Vec2{-0.5f, 0.5f}}) {
                const Vec2 q = m.apply(Vec2{c.x * e.size.x, c.y * e.size.y}).xy();
                bx0 = std::min(bx0, q.x), by0 = std::min(by0, q.y), bx1 = std::max(bx1, q.x), by1 = std::max(by1, q.y);
            }
        }
        bx0 = std::floor(std::max(bx0, -0.5f * sw)), by0 = std::floor(std::max(by0, -0.5f * sh));
        bx1 = std::ceil(std::min(bx1, 1.5f * sw)), by1 = std::ceil(std::min(by1, 1.5f * sh));
        // Worth it only when the layer covers the view: else the drawing stays as it is.
        if (!(bx0 <= 0 && by0 <= 0 && bx1 >= sw && by1 >= sh)) {
            L.held.clear();
            return 0;
        }
        const int w = static_cast<int>(bx1 - bx0), h = static_cast<int>(by1 - by0);
        if (!L.tex || L.renderer != r || L.w != w || L.h != h) {
            if (L.tex) SDL_DestroyTexture(L.tex);
            L.tex = SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
            L.renderer = r;
            L.w = w, L.h = h;
            if (!L.tex) {
                L.held.clear();
                return 0;
            }
        }
        if (SDL_SetRenderTarget(r, L.tex) != 0) {
            L.held.clear();
            return 0;
        }
        {
            Painter lp(r, w, h);
            lp.clear(cam.background);
            Affine shifted = proj;
            shifted.tx -= bx0, shifted.ty -= by0;
            for (size_t i = 0; i < layer.size(); ++i) drawSprite(lp, *static_cast<const SpriteRenderer*>(f.world[i].what), shifted);
        }
        SDL_SetRenderTarget(r, nullptr);
        SDL_RenderSetClipRect(r, nullptr);
        SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
        SDL_SetTextureBlendMode(L.tex, SDL_BLENDMODE_NONE);  // the background makes it opaque
        L.held = layer;
        L.ppu = ppu;
        L.background = cam.background;
        L.screenW = sw, L.screenH = sh;
        L.x0 = bx0, L.y0 = by0, L.tx = proj.tx, L.ty = proj.ty;
        x0 = bx0, y0 = by0;
    }
    L.at = {x0, static_cast<float>(sh) - (y0 + static_cast<float>(L.h)), static_cast<float>(L.w), static_cast<float>(L.h)};
    L.count = layer.size();
    return layer.size();
}

// The camera's background with the map layer over it; returns how many of the frame's first
// world items the layer stands for. The layer covers the whole screen and is opaque, so where
// it is drawn the screen is not cleared first.
size_t drawMapLayer(Painter& p, const Frame& f, const Camera& cam, const Affine& proj) {
    if (!mapLayer(p, f, cam, proj)) {
        p.clear(cam.background);
        return 0;
    }
    SDL_RenderCopyF(p.sdl(), g_layer.tex, nullptr, &g_layer.at);
    return g_layer.count;
}

void drawScene(SDL_Renderer* r, int w, int h, const Scene& scene, SDL_Surface* direct = nullptr) {
    Painter p(r, w, h, direct);
    g_drawnDirectly = p.direct();
    Frame& f = g_frame;
    f.clear();
    for (size_t i = 0; i < scene.rootCount(); ++i) collectWorld(*scene.root(i), false, f);
    std::stable_sort(f.cams.begin(), f.cams.end(), [](auto* a, auto* b) { return a->depth < b->depth; });
    // Sorting order, then scene order: no stable sort needed (nor its buffer).
    std::sort(f.world.begin(), f.world.end(),
              [](const WorldItem& a, const WorldItem& b) { return a.order != b.order ? a.order < b.order : a.seq < b.seq; });
    if (f.cams.empty()) p.clear({0, 0, 0, 1});
    for (const Camera* cam : f.cams) {
        const Affine proj = cam->projection(p.size());
        size_t skip = 0;
        if (f.cams.size() == 1) skip = drawMapLayer(p, f, *cam, proj);
        else p.clear(cam->background);
        for (size_t i = skip; i < f.world.size(); ++i) {
            const WorldItem& it = f.world[i];
            switch (it.kind) {
                case WorldItem::kSprite: drawSprite(p, *static_cast<const SpriteRenderer*>(it.what), proj); break;
                case WorldItem::kImage:
                    drawImage(p, *static_cast<const Image*>(it.what), proj * it.what->object().worldMatrix());
                    break;
                case WorldItem::kText:
                    drawText(p, *static_cast<const Text*>(it.what), proj * it.what->object().worldMatrix());
                    break;
            }
        }
        for (const Particles* ps : f.particles) drawParticles(p.sdl(), *ps, proj, p.size());
    }
    for (Canvas* c : ui_detail::rootCanvases(scene)) drawUI(p, c->object());
    f.clear();  // nothing of this scene is kept past the frame
    Fonts::endFrame();
}

}  // namespace

bool Renderer::init(const Config& cfg, std::string* error) {
    if (g.inited) shutdown();
    g = State{};
    g.cfg = cfg;
    if (cfg.width <= 0 || cfg.height <= 0) {
        if (error) *error = "screen size " + std::to_string(cfg.width) + "x" + std::to_string(cfg.height) + " is not positive";
        return false;
    }
    g.img = (IMG_Init(IMG_INIT_PNG) & IMG_INIT_PNG) != 0;
    if (!g.img) logWarn("SDL_image PNG support did not start: %s", IMG_GetError());
    if (TTF_Init() != 0) {  // counted: shutdown's TTF_Quit matches it
        if (error) *error = std::string("SDL_ttf could not start: ") + TTF_GetError();
        if (g.img) IMG_Quit();
        return false;
    }
    if (!cfg.headless) {
        if (!SDL_WasInit(SDL_INIT_VIDEO) && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            if (error) *error = std::string("SDL video could not start: ") + SDL_GetError();
            TTF_Quit();
            if (g.img) IMG_Quit();
            return false;
        }
        g.window = SDL_CreateWindow(cfg.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, cfg.width, cfg.height,
                                    SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
        if (!g.window) {
            if (error) *error = std::string("the window could not be opened: ") + SDL_GetError();
            TTF_Quit();
            if (g.img) IMG_Quit();
            return false;
        }
        g.renderer = SDL_CreateRenderer(g.window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
        if (!g.renderer) g.renderer = SDL_CreateRenderer(g.window, -1, SDL_RENDERER_ACCELERATED);
        if (!g.renderer) {
            logWarn("no accelerated renderer (%s); drawing in software", SDL_GetError());
            g.renderer = SDL_CreateRenderer(g.window, -1, SDL_RENDERER_SOFTWARE);
        }
        SDL_RendererInfo info{};
        g.softwareWindow = g.renderer && SDL_GetRendererInfo(g.renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
        if (!g.renderer) {
            if (error) *error = std::string("no renderer for the window: ") + SDL_GetError();
            SDL_DestroyWindow(g.window);
            g.window = nullptr;
            TTF_Quit();
            if (g.img) IMG_Quit();
            return false;
        }
    }
    g.inited = true;
    return true;
}

void Renderer::shutdown() {
    if (!g.inited) return;
    dropShotTarget();
    dropTarget();
    Sprites::clear();
    Fonts::clear();
    dropRenderer(g.renderer);
    if (g.window) SDL_DestroyWindow(g.window);
    g.window = nullptr;
    TTF_Quit();
    if (g.img) IMG_Quit();
    g = State{};
}

// Also true before init() and after shutdown(), when there is no window either.
bool Renderer::headless() { return !g.window; }

Vec2 Renderer::screenSize() {
    const Vec2 win = windowSize();
    const int w = static_cast<int>(win.x), h = static_cast<int>(win.y);
    if (g.drawWidth <= 0 || w <= 0 || h <= 0 || g.drawWidth >= w) return win;
    return {static_cast<float>(g.drawWidth), static_cast<float>(drawingHeight(g.drawWidth, w, h))};
}

void Renderer::setDrawingWidth(int width, bool smooth) {
    if (width != g.drawWidth || smooth != g.smooth) dropTarget();
    g.drawWidth = std::max(width, 0);
    g.smooth = smooth;
}

Vec2 Renderer::windowSize() {
    if (g.renderer) {
        int w = 0, h = 0;
        if (SDL_GetRendererOutputSize(g.renderer, &w, &h) == 0 && w > 0 && h > 0)
            return {static_cast<float>(w), static_cast<float>(h)};
    }
    if (g.window) {
        int w = 0, h = 0;
        SDL_GetWindowSize(g.window, &w, &h);
        return {static_cast<float>(w), static_cast<float>(h)};
    }
    return {static_cast<float>(g.cfg.width), static_cast<float>(g.cfg.height)};
}

float Renderer::pixelScale() {
    if (!g.window || !g.renderer) return 1;
    int ww = 0, wh = 0, ow = 0, oh = 0;
    SDL_GetWindowSize(g.window, &ww, &wh);
    if (ww <= 0 || SDL_GetRendererOutputSize(g.renderer, &ow, &oh) != 0 || ow <= 0) return 1;
    return screenSize().x / static_cast<float>(ww);
}

void Renderer::setVSync(bool on) {
    if (g.renderer && SDL_RenderSetVSync(g.renderer, on ? 1 : 0) != 0)
        logWarn("vertical sync could not be turned %s: %s", on ? "on" : "off", SDL_GetError());
}

namespace {
// The scene drawn into the off-screen image of w x h (made anew when the size changed), its
// costly draws straight into its pixels.
SDL_Surface* drawImage(const Scene& scene, int w, int h, std::string* error) {
    if (g.shotSurface && (g.shotSurface->w != w || g.shotSurface->h != h)) dropShotTarget();
    if (!g.shotSurface) {
        g.shotSurface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
        g.shotRenderer = g.shotSurface ? SDL_CreateSoftwareRenderer(g.shotSurface) : nullptr;
        if (!g.shotRenderer) {
            if (error) *error = std::string("no off-screen renderer (") + SDL_GetError() + ")";
            dropShotTarget();
            return nullptr;
        }
    }
    drawScene(g.shotRenderer, w, h, scene, g.shotSurface);
    SDL_RenderFlush(g.shotRenderer);
    return g.shotSurface;
}

// A window without a GPU: SDL's software renderer would make every draw through its general
// routines. The frame is drawn as the headless image is (the same pixels, its costly draws
// in tight loops) and copied to the window, scaled up as a smaller drawing is. False when that
// is not possible here; the window is then drawn by the renderer itself.
bool drawToSoftwareWindow(const Scene& scene, int sw, int sh) {
    if (!g.softwareWindow || g_referencePath || !g_directDrawing) return false;
    std::string why;
    SDL_Surface* image = drawImage(scene, sw, sh, &why);
    int tw = 0, th = 0;
    if (g.frame && (SDL_QueryTexture(g.frame, nullptr, nullptr, &tw, &th) != 0 || tw != sw || th != sh)) {
        SDL_DestroyTexture(g.frame);
        g.frame = nullptr;
    }
    if (image && !g.frame) {
        g.frame = SDL_CreateTexture(g.renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, sw, sh);
        if (g.frame) {
            // The picture replaces the window's pixels, as drawing into the window would.
            SDL_SetTextureBlendMode(g.frame, SDL_BLENDMODE_NONE);
            SDL_SetTextureScaleMode(g.frame, g.smooth ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
        }
    }
    if (!image || !g.frame || SDL_UpdateTexture(g.frame, nullptr, image->pixels, image->pitch) != 0) {
        logWarn("the window's frame could not be drawn off-screen (%s); the renderer draws it", image ? SDL_GetError() : why.c_str());
        g.softwareWindow = false;
        dropShotTarget();
        dropTarget();
        return false;
    }
    SDL_RenderSetClipRect(g.renderer, nullptr);
    SDL_RenderCopy(g.renderer, g.frame, nullptr, nullptr);
    return true;
}

void drawToWindow(const Scene& scene) {
    const Vec2 win = Renderer::windowSize(), s = Renderer::screenSize();
    const int sw = static_cast<int>(s.x), sh = static_cast<int>(s.y);
    if (drawToSoftwareWindow(scene, sw, sh)) return;
    if (s.x != win.x || s.y != win.y) {
        int tw = 0, th = 0;
        if (g.target && (SDL_QueryTexture(g.target, nullptr, nullptr, &tw, &th) != 0 || tw != sw || th != sh)) dropTarget();
        if (!g.target) {
            g.target = SDL_CreateTexture(g.renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, sw, sh);
            if (g.target) SDL_SetTextureScaleMode(g.target, g.smooth ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
        }
        if (g.target && SDL_SetRenderTarget(g.renderer, g.target) == 0) {
            drawScene(g.renderer, sw, sh, scene);
            SDL_SetRenderTarget(g.renderer, nullptr);
            SDL_RenderSetClipRect(g.renderer, nullptr);
            SDL_RenderCopy(g.renderer, g.target, nullptr, nullptr);
            return;
        }
        // No drawing into textures here: the window's own size from the next frame on.
        logWarn("drawing %dx%d and scaling up is not possible (%s); drawing at the window's size", sw, sh, SDL_GetError());
        dropTarget();
        g.drawWidth = 0;
    }
    drawScene(g.renderer, static_cast<int>(win.x), static_cast<int>(win.y), scene);
}
}  // namespace

void Renderer::present(Scene& scene) {
    if (!g.renderer) return;
    drawToWindow(scene);
    SDL_RenderPresent(g.renderer);
}

SDL_Surface* Renderer::drawOffscreen(Scene& scene, std::string* error) {
    if (!g.inited || g.renderer) {
        if (error) *error = g.inited ? "off-screen drawing is for the headless backend" : "the renderer is not started";
        return nullptr;
    }
    const Vec2 size = screenSize();
    return drawImage(scene, static_cast<int>(size.x), static_cast<int>(size.y), error);
}

bool Renderer::screenshot(Scene& scene, const std::string& pngPath, std::string* error) {
    if (!g.inited) {
        if (error) *error = pngPath + ": no screenshot, the renderer is not started";
        return false;
    }
    const Vec2 size = screenSize(), win = windowSize();
    const int w = static_cast<int>(size.x), h = static_cast<int>(size.y);
    const int ww = static_cast<int>(win.x), wh = static_cast<int>(win.y);
    SDL_Surface* out = nullptr;
    if (g.renderer) {
        drawToWindow(scene);
        out = SDL_CreateRGBSurfaceWithFormat(0, ww, wh, 32, SDL_PIXELFORMAT_ARGB8888);
        if (out && SDL_RenderReadPixels(g.renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, out->pixels, out->pitch) != 0) {
            SDL_FreeSurface(out);
            out = nullptr;
        }
        if (!out) {
            if (error) *error = pngPath + ": the screen could not be read (" + SDL_GetError() + ")";
            return false;
        }
    } else {
        std::string why;
        out = drawOffscreen(scene, &why);
        if (!out) {
            if (error) *error = pngPath + ": " + why;
            return false;
        }
        if (w != ww || h != wh) {  // the picture as the window would show it
            SDL_Surface* up = SDL_CreateRGBSurfaceWithFormat(0, ww, wh, 32, SDL_PIXELFORMAT_ARGB8888);
            const bool scaled = up && (g.smooth ? SDL_SoftStretchLinear(out, nullptr, up, nullptr)
                                                : SDL_SoftStretch(out, nullptr, up, nullptr)) == 0;
            if (!scaled) {
                if (up) SDL_FreeSurface(up);
                if (error) *error = pngPath + ": the picture could not be scaled to the window (" + SDL_GetError() + ")";
                return false;
            }
            out = up;
        }
    }
    std::string why;
    const bool ok = writePngFast(out, pngPath, &why);
    if (!ok && error) *error = pngPath + ": not written (" + why + ")";
    if (out != g.shotSurface) SDL_FreeSurface(out);
    return ok;
}

void Renderer::useReferencePath(bool on) { g_referencePath = on; }

void Renderer::useDirectDrawing(bool on) { g_directDrawing = on; }

bool Renderer::drawnDirectly() { return g_drawnDirectly; }

void Renderer::clearCaches() {
    dropLayer();
    Sprites::clear();
    Fonts::clear();
}

}  // namespace eng


