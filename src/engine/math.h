/*
 * Vector, rectangle and 2-D transform arithmetic. Affine::trs builds a map that scales, then
 * turns, then moves; operator* chains such maps, and inverse takes a mapped point back. Angles are
 * in degrees, and positive ones turn counter-clockwise because y points up.
 */
#pragma once
// Small value types shared by the whole engine. Plain data, no hidden state.
#include <cmath>
#include <algorithm>

namespace eng {

struct Vec2 {
    float x = 0, y = 0;
    constexpr Vec2() = default;
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}
    constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
    constexpr bool operator==(const Vec2&) const = default;
    float length() const { return std::sqrt(x * x + y * y); }
};

struct Vec3 {
    float x = 0, y = 0, z = 0;
    constexpr Vec3() = default;
    constexpr Vec3(float x_, float y_, float z_ = 0) : x(x_), y(y_), z(z_) {}
    constexpr Vec3(Vec2 v) : x(v.x), y(v.y), z(0) {}
    constexpr Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr bool operator==(const Vec3&) const = default;
    constexpr Vec2 xy() const { return {x, y}; }
    float length() const { return std::sqrt(x * x + y * y + z * z); }
};

struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    constexpr bool operator==(const Color&) const = default;
};

// Axis-aligned rectangle, y up, origin at the lower-left corner.
struct Rect {
    float x = 0, y = 0, w = 0, h = 0;
    // All four edges count as inside, so a point on the border shared by two touching rectangles
    // lies in both.
    constexpr bool contains(Vec2 p) const { return p.x >= x && p.x <= x + w && p.y >= y && p.y <= y + h; }
    constexpr Vec2 center() const { return {x + w * 0.5f, y + h * 0.5f}; }
    constexpr bool operator==(const Rect&) const = default;
};

// 2-D affine map: p' = (a*x + c*y + tx, b*x + d*y + ty). z is carried additively.
struct Affine {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0, tz = 0;

    // The columns are the images of the unit axes: 90 degrees with scale (2, 3) sends (1, 0) to
    // (0, 2) and (0, 1) to (-3, 0). s.z is not used, as z is only shifted.
    static Affine trs(Vec3 t, float degrees, Vec3 s) {
        // Unturned: what cos 0 = 1 and sin 0 = +0 give, to the bit (signed zeros included).
        if (degrees == 0) return {s.x, 0.0f * s.x, -0.0f * s.y, s.y, t.x, t.y, t.z};
        const float r = degrees * 3.14159265358979323846f / 180.0f;
        const float cs = std::cos(r), sn = std::sin(r);
        return {cs * s.x, sn * s.x, -sn * s.y, cs * s.y, t.x, t.y, t.z};
    }
    // The right-hand map acts first: (A * B).apply(p) is A.apply(B.apply(p)), hence parent *
    // local.
    Affine operator*(const Affine& o) const {
        return {a * o.a + c * o.b, b * o.a + d * o.b, a * o.c + c * o.d, b * o.c + d * o.d,
                a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty, tz + o.tz};
    }
    Vec3 apply(Vec3 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty, p.z + tz}; }
    Vec2 applyVector(Vec2 v) const { return {a * v.x + c * v.y, b * v.x + d * v.y}; }
    float det() const { return a * d - b * c; }
    // With scale 2 and tx 10, x = 2 maps to 14, and the inverse (scale 0.5, tx -5) brings 14 back
    // to 2. A map flattened by a zero scale has no inverse; the result then sends x and y to 0
    // instead of dividing by zero.
    Affine inverse() const {
        const float k = det();
        if (k == 0) return {0, 0, 0, 0, 0, 0, -tz};
        const float ia = d / k, ib = -b / k, ic = -c / k, id = a / k;
        return {ia, ib, ic, id, -(ia * tx + ic * ty), -(ib * tx + id * ty), -tz};
    }
};

// When lo exceeds hi, the result is hi, because the upper bound is applied last.
inline float clampf(float v, float lo, float hi) { return std::min(std::max(v, lo), hi); }

}  // namespace eng
