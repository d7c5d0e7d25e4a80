#include "engine/soft_draw.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <utility>
#include <vector>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace eng::soft {
namespace {

// x / 255 for x up to 255 * 255, without a division (so that loops of it vectorise).
inline uint32_t div255(uint32_t x) { return (x + 1 + (x >> 8)) >> 8; }

bool intersect(const Rect& a, const Rect& b, Rect& out) {
    const int x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const int x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
    if (a.w <= 0 || a.h <= 0 || b.w <= 0 || b.h <= 0 || x1 <= x0 || y1 <= y0) return false;
    out = {x0, y0, x1 - x0, y1 - y0};
    return true;
}

inline uint32_t argb(uint32_t a, uint32_t r, uint32_t g, uint32_t b) { return (a << 24) | (r << 16) | (g << 8) | b; }

// The three ways the software renderer blends a copied pixel over an ARGB8888 one; each with
// the arithmetic of the blitter it picks, so their roundings match.

// An ARGB8888 picture, unmodulated: alpha and its complement shifted down by eight bits each.
inline uint32_t overArgb(uint32_t s, uint32_t d) {
    const uint32_t a = s >> 24;
    if (a == 0) return d;
    if (a == 255) return s;
    const uint32_t na = 255 - a;
    auto ch = [&](int shift, uint32_t k) {
        return std::min<uint32_t>((((s >> shift) & 255) * k >> 8) + (((d >> shift) & 255) * na >> 8), 255);
    };
    return argb(ch(24, 255), ch(16, a), ch(8, a), ch(0, a));
}

// An ABGR8888 picture, unmodulated: the two outer channels stepped together.
inline uint32_t overAbgr(uint32_t s, uint32_t d) {
    const uint32_t a = s >> 24;
    if (a == 0) return d;
    uint32_t s1 = s & 0xff00ff;
    s1 = (s1 >> 16) | (s1 << 16);
    s &= 0xff00;
    if (a == 255) return 0xff000000u | s | s1;
    uint32_t d1 = d & 0xff00ff;
    d1 = (d1 + ((s1 - d1) * a >> 8)) & 0xff00ff;
    uint32_t dg = d & 0xff00;
    dg = (dg + ((s - dg) * a >> 8)) & 0xff00;
    const uint32_t da = a + ((d >> 24) * (a ^ 0xff) >> 8);
    return d1 | dg | (da << 24);
}

// Either format with a colour multiplied in: divided by 255 throughout.
inline uint32_t overModulated(uint32_t s, bool abgr, Mod m, uint32_t d) {
    uint32_t r = (s >> 16) & 255, g = (s >> 8) & 255, b = s & 255, a = s >> 24;
    if (abgr) std::swap(r, b);
    r = div255(r * m.r), g = div255(g * m.g), b = div255(b * m.b), a = div255(a * m.a);
    if (a < 255) r = div255(r * a), g = div255(g * a), b = div255(b * a);
    const uint32_t na = 255 - a;
    return argb(a + div255(na * (d >> 24)), r + div255(na * ((d >> 16) & 255)), g + div255(na * ((d >> 8) & 255)),
                b + div255(na * (d & 255)));
}

#ifdef __SSE2__
// The same three blends, four pixels at a time, to the same bits.
inline __m128i div255x8(__m128i x) {  // eight 16-bit lanes, each at most 255 * 255
    return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(x, _mm_set1_epi16(1)), _mm_srli_epi16(x, 8)), 8);
}
inline __m128i alphaLanes(__m128i px16) {  // each pixel's alpha in its four lanes
    return _mm_shufflehi_epi16(_mm_shufflelo_epi16(px16, _MM_SHUFFLE(3, 3, 3, 3)), _MM_SHUFFLE(3, 3, 3, 3));
}
// Where the picture is clear the target stays, where it is opaque the picture is copied.
inline __m128i pickEnds(__m128i s, __m128i d, __m128i blended, __m128i opaque) {
    const __m128i a = _mm_srli_epi32(s, 24);
    const __m128i clear = _mm_cmpeq_epi32(a, _mm_setzero_si128()), full = _mm_cmpeq_epi32(a, _mm_set1_epi32(255));
    const __m128i mid = _mm_andnot_si128(_mm_or_si128(clear, full), blended);
    return _mm_or_si128(_mm_or_si128(_mm_and_si128(clear, d), _mm_and_si128(full, opaque)), mid);
}
inline __m128i overArgb4(__m128i s, __m128i d) {
    const __m128i z = _mm_setzero_si128(), ff = _mm_set1_epi16(255), alphaLane = _mm_setr_epi16(0, 0, 0, 255, 0, 0, 0, 255);
    auto half = [&](__m128i s16, __m128i d16) {
        const __m128i a = alphaLanes(s16);
        const __m128i sm = _mm_mullo_epi16(s16, _mm_or_si128(a, alphaLane)), dm = _mm_mullo_epi16(d16, _mm_xor_si128(a, ff));
        return _mm_add_epi16(_mm_srli_epi16(sm, 8), _mm_srli_epi16(dm, 8));
    };
    const __m128i blended = _mm_packus_epi16(half(_mm_unpacklo_epi8(s, z), _mm_unpacklo_epi8(d, z)),
                                             half(_mm_unpackhi_epi8(s, z), _mm_unpackhi_epi8(d, z)));
    return pickEnds(s, d, blended, s);
}
inline __m128i mullo32(__m128i a, __m128i b) {  // what SSE4.1 has as one instruction
    const __m128i even = _mm_mul_epu32(a, b), odd = _mm_mul_epu32(_mm_srli_si128(a, 4), _mm_srli_si128(b, 4));
    return _mm_unpacklo_epi32(_mm_shuffle_epi32(even, _MM_SHUFFLE(0, 0, 2, 0)), _mm_shuffle_epi32(odd, _MM_SHUFFLE(0, 0, 2, 0)));
}
inline __m128i overAbgr4(__m128i s, __m128i d) {
    const __m128i rb = _mm_set1_epi32(0xff00ff), gm = _mm_set1_epi32(0xff00);
    const __m128i a = _mm_srli_epi32(s, 24);
    __m128i s1 = _mm_and_si128(s, rb);
    s1 = _mm_or_si128(_mm_srli_epi32(s1, 16), _mm_slli_epi32(s1, 16));
    const __m128i sg = _mm_and_si128(s, gm);
    const __m128i opaque = _mm_or_si128(_mm_or_si128(_mm_set1_epi32(static_cast<int>(0xff000000u)), sg), s1);
    __m128i d1 = _mm_and_si128(d, rb);
    d1 = _mm_and_si128(_mm_add_epi32(d1, _mm_srli_epi32(mullo32(_mm_sub_epi32(s1, d1), a), 8)), rb);
    __m128i dg = _mm_and_si128(d, gm);
    dg = _mm_and_si128(_mm_add_epi32(dg, _mm_srli_epi32(mullo32(_mm_sub_epi32(sg, dg), a), 8)), gm);
    const __m128i da = _mm_add_epi32(a, _mm_srli_epi32(mullo32(_mm_srli_epi32(d, 24), _mm_xor_si128(a, _mm_set1_epi32(255))), 8));
    const __m128i blended = _mm_or_si128(_mm_or_si128(d1, dg), _mm_slli_epi32(da, 24));
    return pickEnds(s, d, blended, opaque);
}
inline __m128i overModulated4(__m128i s, bool abgr, __m128i mod16, __m128i d) {
    const __m128i z = _mm_setzero_si128(), ff = _mm_set1_epi16(255), alphaLane = _mm_setr_epi16(0, 0, 0, 255, 0, 0, 0, 255);
    auto half = [&](__m128i s16, __m128i d16) {
        if (abgr) s16 = _mm_shufflehi_epi16(_mm_shufflelo_epi16(s16, _MM_SHUFFLE(3, 0, 1, 2)), _MM_SHUFFLE(3, 0, 1, 2));
        s16 = div255x8(_mm_mullo_epi16(s16, mod16));
        // Premultiplied (x * 255 / 255 is x, so an opaque pixel needs no exception).
        const __m128i a = alphaLanes(s16);
        s16 = div255x8(_mm_mullo_epi16(s16, _mm_or_si128(_mm_andnot_si128(alphaLane, a), alphaLane)));
        return _mm_add_epi16(s16, div255x8(_mm_mullo_epi16(d16, _mm_xor_si128(a, ff))));
    };
    return _mm_packus_epi16(half(_mm_unpacklo_epi8(s, z), _mm_unpacklo_epi8(d, z)), half(_mm_unpackhi_epi8(s, z), _mm_unpackhi_epi8(d, z)));
}
#endif

// A pixel of a copy of the picture with `m` multiplied in (no blending): ARGB8888.
inline uint32_t tinted(uint32_t s, bool abgr, Mod m) {
    uint32_t r = (s >> 16) & 255, g = (s >> 8) & 255, b = s & 255;
    if (abgr) std::swap(r, b);
    return argb(div255((s >> 24) * m.a), div255(r * m.r), div255(g * m.g), div255(b * m.b));
}

// The x in [0, n) where lo <= f0 + x * k < hi (a run, as f is linear), as [first, end).
void linearRun(int64_t f0, int64_t k, int64_t lo, int64_t hi, int n, int& first, int& end) {
    auto floorDiv = [](int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); };
    auto ceilDiv = [&](int64_t a, int64_t b) { return -floorDiv(-a, b); };
    int64_t x0 = 0, x1 = n;
    if (k == 0) {
        if (f0 < lo || f0 >= hi) x1 = 0;
    } else if (k > 0) {
        x0 = std::max<int64_t>(x0, ceilDiv(lo - f0, k));
        x1 = std::min<int64_t>(x1, ceilDiv(hi - f0, k));
    } else {
        x0 = std::max<int64_t>(x0, floorDiv(hi - f0, k) + 1);
        x1 = std::min<int64_t>(x1, floorDiv(lo - f0, k) + 1);
    }
    first = static_cast<int>(x0);
    end = static_cast<int>(std::max(x0, x1));
}

// One row of a turned copy: n pixels from the picture at (u, v) in 16.16, stepping (du, dv).
// The picture's pixels come in an order no cache foresees, so each is fetched a little ahead.
template <bool kAbgr>
void turnedRow(uint32_t* d, int n, const uint32_t* px, int pitch, int u, int du, int v, int dv) {
    constexpr int kAhead = 8;
    int i = 0;
#ifdef __SSE2__
    auto at = [&](int k) { return px[static_cast<std::ptrdiff_t>((v + k * dv) >> 16) * pitch + ((u + k * du) >> 16)]; };
    for (; i + 4 <= n; i += 4, u += 4 * du, v += 4 * dv) {
        const std::ptrdiff_t ahead = static_cast<std::ptrdiff_t>((v + kAhead * dv) >> 16) * pitch + ((u + kAhead * du) >> 16);
        __builtin_prefetch(reinterpret_cast<const void*>(reinterpret_cast<uintptr_t>(px) + static_cast<uintptr_t>(ahead) * 4));
        const uint32_t p0 = at(0), p1 = at(1), p2 = at(2), p3 = at(3);
        if (((p0 | p1 | p2 | p3) >> 24) == 0) continue;  // clear all four
        const __m128i sv = _mm_setr_epi32(static_cast<int>(p0), static_cast<int>(p1), static_cast<int>(p2), static_cast<int>(p3));
        const __m128i dv4 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), kAbgr ? overAbgr4(sv, dv4) : overArgb4(sv, dv4));
    }
#endif
    for (; i < n; ++i, u += du, v += dv) {
        // (An address past the picture near a row's end is harmless to a prefetch, and is not
        // formed as a pointer.)
        const std::ptrdiff_t ahead = static_cast<std::ptrdiff_t>((v + kAhead * dv) >> 16) * pitch + ((u + kAhead * du) >> 16);
        __builtin_prefetch(reinterpret_cast<const void*>(reinterpret_cast<uintptr_t>(px) + static_cast<uintptr_t>(ahead) * 4));
        const uint32_t p = px[static_cast<std::ptrdiff_t>(v >> 16) * pitch + (u >> 16)];
        if ((p >> 24) == 0) continue;
        d[i] = kAbgr ? overAbgr(p, d[i]) : overArgb(p, d[i]);
    }
}

}  // namespace

void fillBlend(Target& t, float x, float y, float w, float h, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    const Rect want{static_cast<int>(x), static_cast<int>(y), std::max(static_cast<int>(w), 1), std::max(static_cast<int>(h), 1)};
    Rect c;
    if (!intersect(want, t.clip, c)) return;
    // The colour premultiplied once, as the renderer does.
    const uint32_t pr = r * uint32_t{a} / 255, pg = g * uint32_t{a} / 255, pb = b * uint32_t{a} / 255;
    const uint32_t na = 255u - a;
#ifdef __SSE2__
    // Eight channels at a time in 16-bit lanes: na * channel stays below 2^16, and so does the
    // division's rounding step.
    const __m128i vna = _mm_set1_epi16(static_cast<short>(na)), one = _mm_set1_epi16(1), zero = _mm_setzero_si128();
    const __m128i add = _mm_setr_epi16(static_cast<short>(pb), static_cast<short>(pg), static_cast<short>(pr), a, static_cast<short>(pb),
                                       static_cast<short>(pg), static_cast<short>(pr), a);
    auto blend8 = [&](__m128i v) {  // four channels of two pixels
        const __m128i x = _mm_mullo_epi16(v, vna);
        return _mm_add_epi16(_mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(x, one), _mm_srli_epi16(x, 8)), 8), add);
    };
#endif
    for (int yy = c.y; yy < c.y + c.h; ++yy) {
        uint32_t* row = t.px + static_cast<std::ptrdiff_t>(yy) * t.pitch + c.x;
        int i = 0;
#ifdef __SSE2__
        for (; i + 4 <= c.w; i += 4) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + i));
            const __m128i lo = blend8(_mm_unpacklo_epi8(v, zero)), hi = blend8(_mm_unpackhi_epi8(v, zero));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(row + i), _mm_packus_epi16(lo, hi));
        }
#endif
        for (; i < c.w; ++i) {
            const uint32_t d = row[i];
            row[i] = argb(div255(na * (d >> 24)) + a, div255(na * ((d >> 16) & 255)) + pr, div255(na * ((d >> 8) & 255)) + pg,
                          div255(na * (d & 255)) + pb);
        }
    }
}

void copyBlend(Target& t, const Source& s, Rect src, float x, float y, Mod mod) {
    // Clipped to the picture, then to the target's clip, as a blit is.
    int dx = static_cast<int>(x), dy = static_cast<int>(y);
    if (src.x < 0) src.w += src.x, dx -= src.x, src.x = 0;
    if (src.y < 0) src.h += src.y, dy -= src.y, src.y = 0;
    src.w = std::min(src.w, s.w - src.x), src.h = std::min(src.h, s.h - src.y);
    Rect c;
    if (!intersect({dx, dy, src.w, src.h}, t.clip, c)) return;
    const int sx = src.x + (c.x - dx), sy = src.y + (c.y - dy);
    const bool plain = mod.none();
#ifdef __SSE2__
    const __m128i mod16 = _mm_setr_epi16(mod.b, mod.g, mod.r, mod.a, mod.b, mod.g, mod.r, mod.a);
#endif
    for (int yy = 0; yy < c.h; ++yy) {
        uint32_t* d = t.px + static_cast<std::ptrdiff_t>(c.y + yy) * t.pitch + c.x;
        const uint32_t* p = s.px + static_cast<std::ptrdiff_t>(sy + yy) * s.pitch + sx;
        int i = 0;
#ifdef __SSE2__
        for (; i + 4 <= c.w; i += 4) {
            const __m128i sv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
            const __m128i dv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i));
            const __m128i out = !plain ? overModulated4(sv, s.abgr, mod16, dv) : s.abgr ? overAbgr4(sv, dv) : overArgb4(sv, dv);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), out);
        }
#endif
        if (plain && !s.abgr) {
            for (; i < c.w; ++i) d[i] = overArgb(p[i], d[i]);
        } else if (plain) {
            for (; i < c.w; ++i) d[i] = overAbgr(p[i], d[i]);
        } else {
            for (; i < c.w; ++i) d[i] = overModulated(p[i], s.abgr, mod, d[i]);
        }
    }
}

bool turnedCopy(Target& t, const Source& s, float x, float y, float w, float h, double degrees, bool flipX, bool flipY) {
    const Rect final{static_cast<int>(x), static_cast<int>(y), static_cast<int>(w), static_cast<int>(h)};
    if (final.w != s.w || final.h != s.h || s.w <= 0 || s.h <= 0) return false;
    if (static_cast<int>(degrees / 90) == degrees / 90) return false;
    const float cxf = w / 2.0f, cyf = h / 2.0f;  // the middle of the float rectangle
    // The turned picture's box, from its corner pixels' centres.
    const double rad = degrees * (M_PI / 180.0);
    const double sn = std::sin(rad), cs = std::cos(rad);
    double xs[4], ys[4];
    const double px[4] = {0.5, s.w - 0.5, 0.5, s.w - 0.5}, py[4] = {0.5, 0.5, s.h - 0.5, s.h - 0.5};
    for (int i = 0; i < 4; ++i) {
        const double ox = px[i] - cxf, oy = py[i] - cyf;
        xs[i] = cs * ox - sn * oy + cxf;
        ys[i] = sn * ox + cs * oy + cyf;
    }
    const int minx = static_cast<int>(std::floor(std::min({xs[0], xs[1], xs[2], xs[3]})));
    const int maxx = static_cast<int>(std::ceil(std::max({xs[0], xs[1], xs[2], xs[3]})));
    const int miny = static_cast<int>(std::floor(std::min({ys[0], ys[1], ys[2], ys[3]})));
    const int maxy = static_cast<int>(std::ceil(std::max({ys[0], ys[1], ys[2], ys[3]})));
    const Rect box{minx, miny, maxx - minx, maxy - miny};
    // Stepping back from each pixel of the box to the picture in 16.16 fixed point.
    const int isin = static_cast<int>(-sn * 65536.0), icos = static_cast<int>(cs * 65536.0);
    const int cx = static_cast<int>(cxf * 65536.0), cy = static_cast<int>(cyf * 65536.0);
    constexpr int kHalf = 1 << 15;
    const Rect onScreen{final.x + box.x, final.y + box.y, box.w, box.h};
    Rect c;
    if (!intersect(onScreen, t.clip, c)) return true;
    const int64_t W = int64_t{s.w} << 16, H = int64_t{s.h} << 16;
    // The picture is read across its rows, in an order that defeats the cache's own fetching
    // ahead: fetched in row order first, a stream instead of a miss at every line.
    for (int y = 0; y < s.h; ++y) {
        const uint32_t* row = s.px + static_cast<std::ptrdiff_t>(y) * s.pitch;
        for (int x = 0; x < s.w; x += 16) __builtin_prefetch(row + x);
    }
    for (int yy = c.y - onScreen.y; yy < c.y + c.h - onScreen.y; ++yy) {
        const double srcX = box.x + 0 + 0.5 - cxf, srcY = box.y + yy + 0.5 - cyf;
        const int sdx0 = static_cast<int>((icos * srcX - isin * srcY) + cx - kHalf);
        const int sdy0 = static_cast<int>((isin * srcX + icos * srcY) + cy - kHalf);
        int a0, a1, b0, b1;
        linearRun(sdx0, icos, 0, W, box.w, a0, a1);
        linearRun(sdy0, isin, 0, H, box.w, b0, b1);
        const int first = std::max({a0, b0, c.x - onScreen.x}), end = std::min({a1, b1, c.x + c.w - onScreen.x});
        if (first >= end) continue;
        uint32_t* d = t.px + static_cast<std::ptrdiff_t>(onScreen.y + yy) * t.pitch + onScreen.x + first;
        // A mirror folds into the stepping: w - 1 - (f >> 16) is ((w << 16) - 1 - f) >> 16.
        int u = sdx0 + first * icos, du = icos, v = sdy0 + first * isin, dv = isin;
        if (flipX) u = static_cast<int>(W - 1) - u, du = -du;
        if (flipY) v = static_cast<int>(H - 1) - v, dv = -dv;
        if (s.abgr) turnedRow<true>(d, end - first, s.px, s.pitch, u, du, v, dv);
        else turnedRow<false>(d, end - first, s.px, s.pitch, u, du, v, dv);
    }
    return true;
}

bool quarterCopy(Target& t, const Source& s, float x, float y, float w, float h, double degrees, bool flipX, bool flipY,
                 Mod mod) {
    const Rect final{static_cast<int>(x), static_cast<int>(y), static_cast<int>(w), static_cast<int>(h)};
    if (final.w != s.w || final.h != s.h || s.w <= 0 || s.h <= 0) return false;
    int quarter = static_cast<int>(degrees / 90);
    if (quarter != degrees / 90 || (static_cast<int>(degrees / 360) == degrees / 360 && !flipX && !flipY)) return false;
    quarter %= 4;
    if (quarter < 0) quarter += 4;
    // The box's corner as for any turn, its size exact.
    const float cxf = w / 2.0f, cyf = h / 2.0f;
    const double rad = degrees * (M_PI / 180.0);
    const double sn = std::sin(rad), cs = std::cos(rad);
    double minx = INFINITY, miny = INFINITY;
    for (const auto& [px, py] : {std::pair{0.5, 0.5}, {s.w - 0.5, 0.5}, {0.5, s.h - 0.5}, {s.w - 0.5, s.h - 0.5}}) {
        const double ox = px - cxf, oy = py - cyf;
        minx = std::min(minx, cs * ox - sn * oy + cxf);
        miny = std::min(miny, sn * ox + cs * oy + cyf);
    }
    const int bw = quarter & 1 ? s.h : s.w, bh = quarter & 1 ? s.w : s.h;
    // The turned picture, walked out of the source as the renderer walks it (byte steps).
    thread_local std::vector<uint32_t> turned;
    turned.resize(static_cast<size_t>(bw) * static_cast<size_t>(bh));
    const std::ptrdiff_t pitch = flipY ? -std::ptrdiff_t{s.pitch} * 4 : std::ptrdiff_t{s.pitch} * 4, bpp = flipX ? -4 : 4;
    std::ptrdiff_t incX = 0, incY = 0;
    int signX = 1, signY = 1;
    switch (quarter) {
        case 0: incX = bpp, incY = pitch - s.w * incX; break;
        case 1: incX = -pitch, incY = bpp - incX * s.h, signY = -1; break;
        case 2: incX = -bpp, incY = -s.w * incX - pitch, signX = signY = -1; break;
        default: incX = pitch, incY = -incX * s.h - bpp, signX = -1; break;
    }
    if (flipX) signX = -signX;
    if (flipY) signY = -signY;
    std::ptrdiff_t at = 0;
    if (signX < 0) at += (s.w - 1) * 4;
    if (signY < 0) at += std::ptrdiff_t{s.h - 1} * s.pitch * 4;
    const auto* base = reinterpret_cast<const uint8_t*>(s.px);
    for (int yy = 0; yy < bh; ++yy, at += incY)
        for (int xx = 0; xx < bw; ++xx, at += incX)
            std::memcpy(&turned[static_cast<size_t>(yy) * static_cast<size_t>(bw) + static_cast<size_t>(xx)], base + at, 4);
    // Then copied as any picture, the colour applied in the copy.
    const Source rotated{turned.data(), bw, bw, bh, s.abgr};
    copyBlend(t, rotated, {0, 0, bw, bh}, static_cast<float>(final.x + static_cast<int>(std::floor(minx))),
              static_cast<float>(final.y + static_cast<int>(std::floor(miny))), mod);
    return true;
}

void tint(const Source& s, Mod m, uint32_t* out, int pitch) {
    for (int y = 0; y < s.h; ++y) {
        const uint32_t* p = s.px + static_cast<std::ptrdiff_t>(y) * s.pitch;
        uint32_t* o = out + static_cast<std::ptrdiff_t>(y) * pitch;
        for (int x = 0; x < s.w; ++x) o[x] = tinted(p[x], s.abgr, m);
    }
}

}  // namespace eng::soft
