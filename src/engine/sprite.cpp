#include "engine/sprite.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string_view>
#include <unordered_map>

#include <pugixml.hpp>

#include "engine/log.h"
#include "engine/resources.h"
#include "engine/soft_draw.h"

namespace eng {
namespace {

constexpr int kMaxRasterSide = 4096;   // keeps a wildly zoomed sprite from eating memory
constexpr float kRasterTolerance = 1.1f;
// One sprite drawn at several sizes in the same frame (the soft circle under shadows, auras
// and ranges comes in half a dozen) must not evict a raster it needs again in that frame.
constexpr size_t kRastersPerRenderer = 8;
constexpr size_t kTintsPerTexture = 8;  // a sprite comes in a few colours, not many
constexpr int kMaxHalvings = 4;
constexpr int kAuthoredHeadroomLevels = 2;

struct Quality {
    bool smooth = true;
    int halvings = 0;
};
Quality g_quality;

bool endsWith(const std::string& s, const char* tail) {
    const size_t n = std::char_traits<char>::length(tail);
    return s.size() >= n && s.compare(s.size() - n, n, tail) == 0;
}

// The stream reads svg's memory in place, and the SVG loader leaves it open, so it is closed here.
// Zero for both w and h gives the natural size; the caller frees the surface.
SDL_Surface* rasterise(const std::string& svg, int w, int h) {
    SDL_RWops* rw = SDL_RWFromConstMem(svg.data(), static_cast<int>(svg.size()));
    if (!rw) return nullptr;
    SDL_Surface* s = IMG_LoadSizedSVG_RW(rw, w, h);
    SDL_RWclose(rw);
    return s;
}

// SDL_image 2.6 leaks the parsed image of an SVG it finds no size for, so such files are
// turned away here first (with a better message, too).
bool plausibleSvg(const std::string& text, std::string& why, SpriteSlice& slice) {
    pugi::xml_document doc;
    const auto res = doc.load_buffer(text.data(), text.size());
    if (!res) {
        why = "malformed XML at line " + std::to_string(lineOfOffset(text, static_cast<size_t>(res.offset))) + " (" +
              res.description() + ")";
        return false;
    }
    const pugi::xml_node svg = doc.document_element();
    if (std::string_view(svg.name()) != "svg") {
        why = "not an SVG document";
        return false;
    }
    const auto w = svg.attribute("width"), h = svg.attribute("height");
    if ((w && w.as_float() <= 0) || (h && h.as_float() <= 0)) {
        why = "width or height is not positive";
        return false;
    }
    if (!w && !h && !svg.attribute("viewBox") && !svg.first_child()) {
        why = "an empty SVG document";
        return false;
    }
    if (const auto b = svg.attribute("data-slice")) {
        float v[4] = {};
        if (std::sscanf(b.value(), "%f %f %f %f", &v[0], &v[1], &v[2], &v[3]) != 4 || *std::min_element(v, v + 4) < 0) {
            logWarn("data-slice=\"%s\" is not four numbers of 0 or more (left bottom right top); drawn unsliced", b.value());
        } else {
            slice = {v[0], v[1], v[2], v[3], std::string_view(svg.attribute("data-slice-centre").value()) == "tile"};
        }
    }
    return true;
}

// Whether every pixel is fully opaque. Formats without an alpha channel are, unless a colour
// key cuts holes; anything unusual counts as see-through (blended, as before).
bool opaqueSurface(SDL_Surface* s) {
    if (!s || SDL_HasColorKey(s)) return false;
    const SDL_PixelFormat* f = s->format;
    if (f->palette) return false;
    if (f->Amask == 0) return true;
    if (f->BytesPerPixel != 4) return false;
    if (SDL_MUSTLOCK(s) && SDL_LockSurface(s) != 0) return false;
    bool all = true;
    for (int y = 0; y < s->h && all; ++y) {
        const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < s->w; ++x)
            if ((row[x] & f->Amask) != f->Amask) {
                all = false;
                break;
            }
    }
    if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
    return all;
}

}  // namespace

Sprite::Sprite(std::string path) : path_(std::move(path)) {
    std::vector<std::string> candidates;
    if (endsWith(path_, ".svg") || endsWith(path_, ".png")) candidates.push_back(path_);
    candidates.push_back(path_ + ".svg");
    candidates.push_back(path_ + ".png");
    std::string why = "no " + path_ + ".svg or .png in " + Resources::dataDir();
    for (const auto& c : candidates) {
        if (!Resources::exists(c)) continue;
        std::string bytes, err;
        if (!Resources::readBytes(c, bytes, &err)) {
            why = err;
            break;
        }
        file_ = c;
        if (endsWith(c, ".svg")) {
            std::string fault;
            if (!plausibleSvg(bytes, fault, slice_)) {
                why = Resources::fileName(c) + ": " + fault;
                break;
            }
            // Rasterising once at the natural size both checks the file and gives its size.
            SDL_Surface* s = rasterise(bytes, 0, 0);
            if (!s || s->w <= 0 || s->h <= 0) {
                why = Resources::fileName(c) + ": not a readable SVG image";
                if (s) SDL_FreeSurface(s);
                break;
            }
            size_ = {static_cast<float>(s->w), static_cast<float>(s->h)};
            SDL_FreeSurface(s);
            svg_ = std::move(bytes);
        } else {
            SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
            png_ = rw ? IMG_LoadTyped_RW(rw, 0, "PNG") : nullptr;
            if (rw) SDL_RWclose(rw);
            if (!png_) {
                why = Resources::fileName(c) + ": not a readable PNG image (" + IMG_GetError() + ")";
                break;
            }
            size_ = {static_cast<float>(png_->w), static_cast<float>(png_->h)};
        }
        valid_ = true;
        break;
    }
    if (!valid_) logWarn("sprite \"%s\" cannot be shown: %s", path_.c_str(), why.c_str());
}

void Sprite::destroy(Tex& t) {
    for (auto& [_, tex] : t.tints) SDL_DestroyTexture(tex);
    t.tints.clear();
    SDL_DestroyTexture(t.texture);
    if (t.pixels && t.pixels != png_) SDL_FreeSurface(t.pixels);
    t.pixels = nullptr;
    for (auto& [_, s] : t.tintedPixels) SDL_FreeSurface(s);
    t.tintedPixels.clear();
}

// For a software renderer: `s` when the texture made of it holds the same 32-bit pixels with
// alpha (which its drawing then reads from `s`); `s` is taken over (set to nullptr) unless it is
// the decoded PNG. nullptr otherwise.
SDL_Surface* Sprite::keepPixels(SDL_Renderer* r, SDL_Texture* t, SDL_Surface*& s) {
    SDL_RendererInfo info{};
    Uint32 format = 0;
    if (!t || !s || SDL_GetRendererInfo(r, &info) != 0 || !(info.flags & SDL_RENDERER_SOFTWARE) ||
        SDL_QueryTexture(t, &format, nullptr, nullptr, nullptr) != 0 || format != s->format->format ||
        (format != SDL_PIXELFORMAT_ARGB8888 && format != SDL_PIXELFORMAT_ABGR8888) || SDL_MUSTLOCK(s))
        return nullptr;
    SDL_Surface* kept = s;
    if (s != png_) s = nullptr;
    return kept;
}

const SDL_Surface* Sprite::pixels(SDL_Renderer* r, SDL_Texture* tex) const {
    for (const auto& t : textures_)
        if (t.renderer == r && t.texture == tex) return t.pixels;
    return nullptr;
}

const SDL_Surface* Sprite::tintedPixels(SDL_Renderer* r, SDL_Texture* tex, uint32_t rgba) {
    Tex* t = nullptr;
    for (auto& x : textures_)
        if (x.renderer == r && x.texture == tex) t = &x;
    if (!t || !t->pixels) return nullptr;
    for (auto& [c, s] : t->tintedPixels)
        if (c == rgba) return s;
    const SDL_Surface* from = t->pixels;
    SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, from->w, from->h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!out) return nullptr;
    const soft::Source src{static_cast<const uint32_t*>(from->pixels), from->pitch / 4, from->w, from->h,
                           from->format->format == SDL_PIXELFORMAT_ABGR8888};
    soft::tint(src, {static_cast<uint8_t>(rgba >> 24), static_cast<uint8_t>(rgba >> 16), static_cast<uint8_t>(rgba >> 8), static_cast<uint8_t>(rgba)},
               static_cast<uint32_t*>(out->pixels), out->pitch / 4);
    if (t->tintedPixels.size() >= kTintsPerTexture) {
        SDL_FreeSurface(t->tintedPixels.front().second);
        t->tintedPixels.erase(t->tintedPixels.begin());
    }
    t->tintedPixels.emplace_back(rgba, out);
    return out;
}

Sprite::~Sprite() {
    for (auto& t : textures_) destroy(t);
    if (png_) SDL_FreeSurface(png_);
}

SDL_Texture* Sprite::upload(SDL_Renderer* r, SDL_Surface* s) {
    SDL_Texture* t = SDL_CreateTextureFromSurface(r, s);
    if (!t) {
        logWarn("sprite \"%s\": texture not made (%s)", path_.c_str(), SDL_GetError());
        return nullptr;
    }
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(t, g_quality.smooth ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
    return t;
}

SDL_Texture* Sprite::texture(SDL_Renderer* r, Vec2 drawn, bool* opaque) {
    if (opaque) *opaque = false;
    if (!valid_ || !r) return nullptr;
    ++uses_;
    if (png_) {
        for (auto& t : textures_)
            if (t.renderer == r) {
                if (opaque) *opaque = t.opaque;
                return t.texture;
            }
        SDL_Texture* t = upload(r, png_);
        if (!t) return nullptr;
        SDL_Surface* png = png_;
        textures_.push_back({r, t, png_->w, png_->h, uses_, opaqueSurface(png_), {}, keepPixels(r, t, png), {}});
        if (opaque) *opaque = textures_.back().opaque;
        return t;
    }
    // Vector: one uniform scale that covers the drawn size in both directions.
    float k = std::max(std::fabs(drawn.x) / size_.x, std::fabs(drawn.y) / size_.y);
    k = std::min(k, kMaxRasterSide / std::max(size_.x, size_.y));
    // Dropped texture levels count from sources authored at four times their drawn size, as
    // pictures made for a phone's screen are: the first two levels cost no sharpness on screen,
    // each further one halves the raster.
    k = std::ldexp(k, -std::max(0, g_quality.halvings - kAuthoredHeadroomLevels));
    if (!(k > 0)) k = 1.0f / std::max(size_.x, size_.y);
    const int w = std::max(1, static_cast<int>(std::ceil(size_.x * k - 0.01f)));
    const int h = std::max(1, static_cast<int>(std::ceil(size_.y * k - 0.01f)));
    Tex* oldest = nullptr;
    size_t mine = 0;
    for (auto& t : textures_) {
        if (t.renderer != r) continue;
        ++mine;
        const float ratio = static_cast<float>(t.w) / static_cast<float>(w);
        if (ratio <= kRasterTolerance && ratio >= 1.0f / kRasterTolerance) {
            t.lastUse = uses_;
            if (opaque) *opaque = t.opaque;
            return t.texture;
        }
        if (!oldest || t.lastUse < oldest->lastUse) oldest = &t;
    }
    SDL_Surface* s = rasterise(svg_, w, h);
    ++rasters_;
    if (!s) {
        logWarn("sprite \"%s\": SVG not rasterised at %dx%d (%s)", path_.c_str(), w, h, IMG_GetError());
        return nullptr;
    }
    SDL_Texture* t = upload(r, s);
    const bool solid = t && opaqueSurface(s);
    SDL_Surface* kept = keepPixels(r, t, s);
    if (s) SDL_FreeSurface(s);
    if (!t) return nullptr;
    if (mine >= kRastersPerRenderer && oldest) {
        destroy(*oldest);
        *oldest = {r, t, w, h, uses_, solid, {}, kept, {}};
    } else {
        textures_.push_back({r, t, w, h, uses_, solid, {}, kept, {}});
    }
    if (opaque) *opaque = solid;
    return t;
}

SDL_Texture* Sprite::tinted(SDL_Renderer* r, SDL_Texture* base, uint32_t rgba) {
    Tex* t = nullptr;
    for (auto& x : textures_)
        if (x.renderer == r && x.texture == base) t = &x;
    if (!t || !SDL_RenderTargetSupported(r)) return nullptr;
    for (auto& [c, tex] : t->tints)
        if (c == rgba) return tex;
    int w = 0, h = 0;
    SDL_QueryTexture(base, nullptr, nullptr, &w, &h);
    SDL_Texture* out = SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
    if (!out) return nullptr;
    SDL_Texture* before = SDL_GetRenderTarget(r);
    bool ok = SDL_SetRenderTarget(r, out) == 0;
    if (ok) {
        // A plain copy with the colour applied: each channel, alpha too, times the colour's.
        SDL_SetRenderDrawColor(r, 0, 0, 0, 0);
        SDL_RenderClear(r);
        SDL_SetTextureBlendMode(base, SDL_BLENDMODE_NONE);
        SDL_SetTextureColorMod(base, static_cast<Uint8>(rgba >> 24), static_cast<Uint8>(rgba >> 16), static_cast<Uint8>(rgba >> 8));
        SDL_SetTextureAlphaMod(base, static_cast<Uint8>(rgba));
        ok = SDL_RenderCopy(r, base, nullptr, nullptr) == 0;
        SDL_SetTextureBlendMode(base, SDL_BLENDMODE_BLEND);
        SDL_SetTextureColorMod(base, 255, 255, 255);
        SDL_SetTextureAlphaMod(base, 255);
    }
    SDL_SetRenderTarget(r, before);
    if (!ok) {
        SDL_DestroyTexture(out);
        return nullptr;
    }
    SDL_SetTextureBlendMode(out, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(out, g_quality.smooth ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
    if (t->tints.size() >= kTintsPerTexture) {
        SDL_DestroyTexture(t->tints.front().second);
        t->tints.erase(t->tints.begin());
    }
    t->tints.emplace_back(rgba, out);
    return out;
}

void Sprite::dropAllTextures() {
    for (auto& t : textures_) destroy(t);
    textures_.clear();
}

void Sprite::dropTextures(SDL_Renderer* r) {
    auto it = std::remove_if(textures_.begin(), textures_.end(), [this, r](Tex& t) {
        if (t.renderer != r) return false;
        destroy(t);
        return true;
    });
    textures_.erase(it, textures_.end());
}

namespace {
// Along one axis: the three bands (low border, middle, high border) as spans of the
// destination and of the texture; the middle is cut into tiles of its natural length.
struct Span {
    float a, b;  // destination
    float t0, t1;  // texture, 0..1 along the axis as the image lies (low end first)
};

std::vector<Span> bands(float lo, float hi, float natural, float from, float length, bool tile) {
    std::vector<Span> out;
    if (natural <= 0 || length <= 0) return out;
    float k = 1;
    if (lo + hi > length) k = length / (lo + hi);  // borders wider than the box shrink together
    const float l = lo * k, h = hi * k;
    const float middle = natural - lo - hi;
    if (l > 0) out.push_back({from, from + l, 0, lo / natural});
    const float m0 = from + l, m1 = from + length - h;
    if (m1 > m0 && middle > 0) {
        if (!tile || (m1 - m0) / middle > 256) {  // a hairline centre over a wide box: stretch it
            out.push_back({m0, m1, lo / natural, (natural - hi) / natural});
        } else {
            for (float x = m0; x < m1 - 1e-3f; x += middle) {
                const float e = std::min(x + middle, m1);
                out.push_back({x, e, lo / natural, (lo + (e - x)) / natural});
            }
        }
    }
    if (h > 0) out.push_back({from + length - h, from + length, (natural - hi) / natural, 1});
    return out;
}

// Sprites sit behind unique_ptr, so their addresses hold when the map rehashes; pointers from
// get() last until clear().
std::unordered_map<std::string, std::unique_ptr<Sprite>>& cache() {
    static std::unordered_map<std::string, std::unique_ptr<Sprite>> c;
    return c;
}
}  // namespace

Sprite* Sprites::get(const std::string& path) {
    auto& c = cache();
    auto it = c.find(path);
    if (it != c.end()) return it->second.get();
    // A sprite that failed to load is cached too, so its files are not searched for again until
    // clear().
    return c.emplace(path, std::make_unique<Sprite>(path)).first->second.get();
}

void Sprites::dropTextures(SDL_Renderer* r) {
    for (auto& [_, s] : cache()) s->dropTextures(r);
}

void Sprites::clear() { cache().clear(); }

void Sprites::setQuality(bool smooth, int rasterHalvings) {
    const Quality q{smooth, std::clamp(rasterHalvings, 0, kMaxHalvings)};
    if (q.smooth == g_quality.smooth && q.halvings == g_quality.halvings) return;
    g_quality = q;
    for (auto& [_, s] : cache()) s->dropAllTextures();
}

std::vector<SlicePiece> slicePieces(const SpriteSlice& sl, Vec2 natural, Rect dest) {
    std::vector<SlicePiece> out;
    const std::vector<Span> xs = bands(sl.left, sl.right, natural.x, dest.x, dest.w, sl.tile);
    const std::vector<Span> ys = bands(sl.bottom, sl.top, natural.y, dest.y, dest.h, sl.tile);
    for (const Span& y : ys)
        for (const Span& x : xs)  // v runs down the image: the bottom band is its last rows
            out.push_back({{x.a, y.a, x.b - x.a, y.b - y.a}, x.t0, 1 - y.t1, x.t1, 1 - y.t0});
    return out;
}

std::vector<std::string> spriteSheet(const std::string& path) {
    std::vector<std::string> frames;
    for (const auto& f : Resources::list(path)) {
        if (!endsWith(f, ".svg") && !endsWith(f, ".png")) continue;
        // Both extensions are four characters long. The duplicate test looks at the previous frame
        // alone, so it needs names with the same stem listed side by side.
        std::string stem = f.substr(0, f.size() - 4);
        // A frame kept as both .svg and .png is one frame.
        if (frames.empty() || frames.back() != stem) frames.push_back(std::move(stem));
    }
    return frames;
}

}  // namespace eng
