#pragma once
// Drawing straight into an ARGB8888 image, for the software renderer: the fills and copies it
// spends most of a frame in, written as tight loops. Each one gives the very pixels the
// software renderer gives for the same draw (its integer blend arithmetic, its rounding of
// rectangles, its nearest-sampled rotated copy), so a frame looks the same whichever draws it.
#include <cstdint>

namespace eng::soft {

struct Rect {
    int x = 0, y = 0, w = 0, h = 0;
};

// The image drawn into: ARGB8888, rows `pitch` pixels apart, drawing kept inside `clip`.
struct Target {
    uint32_t* px = nullptr;
    int pitch = 0;
    int w = 0, h = 0;
    Rect clip;
};

// A picture copied from: 32-bit with alpha, ARGB8888, or ABGR8888 when `abgr`.
struct Source {
    const uint32_t* px = nullptr;
    int pitch = 0;
    int w = 0, h = 0;
    bool abgr = false;
};

// A colour multiplied into a picture's pixels, 255 each for none.
struct Mod {
    uint8_t r = 255, g = 255, b = 255, a = 255;
    bool none() const { return (r & g & b & a) == 255; }
};

// A see-through fill (0 < a < 255) of the rectangle given in float pixels, y down, as the
// software renderer rounds it.
void fillBlend(Target& t, float x, float y, float w, float h, uint8_t r, uint8_t g, uint8_t b, uint8_t a);

// A blended copy of `src` (a part of the picture) to the same size at (x, y) given in float
// pixels, the colour `mod` multiplied in.
void copyBlend(Target& t, const Source& s, Rect src, float x, float y, Mod mod);

// A blended copy of the whole picture turned by `degrees` (clockwise on screen) about the
// middle of the float rectangle (x, y, w, h), mirrored as asked, sampled nearest. The picture
// must be as large as the rectangle's whole pixels and the turn not a multiple of 90 degrees;
// false (nothing drawn) otherwise.
bool turnedCopy(Target& t, const Source& s, float x, float y, float w, float h, double degrees, bool flipX, bool flipY);

// The same for a turn by a multiple of 90 degrees (not none unmirrored), the colour `mod`
// multiplied in: the picture's pixels moved, none sampled.
bool quarterCopy(Target& t, const Source& s, float x, float y, float w, float h, double degrees, bool flipX, bool flipY,
                 Mod mod);

// The picture with `m` multiplied into every channel, as an unblended copy of it with that
// colour gives it: ARGB8888 into `out` (s.w x s.h pixels, rows `pitch` pixels apart).
void tint(const Source& s, Mod m, uint32_t* out, int pitch);

}  // namespace eng::soft
