// The orthographic world camera and world sprites' fields.
#include <algorithm>
#include <vector>

#include "engine/object.h"
#include "engine/render.h"
#include "engine/scene_file.h"
#include "engine/ui.h"

namespace eng {
namespace {
// Cameras showing, in the order they appeared.
std::vector<Camera*>& shown() {
    static std::vector<Camera*> v;
    return v;
}
void forget(Camera* c) {
    auto& v = shown();
    v.erase(std::remove(v.begin(), v.end(), c), v.end());
}
}  // namespace

void Camera::OnShow() {
    // Removing it first keeps one entry per camera; a camera shown again moves to the end.
    forget(this);
    shown().push_back(this);
}
void Camera::OnHide() { forget(this); }
// The list holds raw pointers, so a camera destroyed while showing must leave it here.
Camera::~Camera() { forget(this); }

// The earliest shown live camera tagged MainCamera wins, else the earliest shown live one; null
// when none is live.
Camera* Camera::main() {
    Camera* first = nullptr;
    for (Camera* c : shown()) {
        if (!c->isLive()) continue;
        if (c->object().tag == "MainCamera") return c;
        if (!first) first = c;
    }
    return first;
}

Affine Camera::projection(Vec2 screen) const {
    // orthographicSize is half the visible height: 450 on a 900 pixel high screen gives 1 pixel
    // per unit.
    const float ppu = orthographicSize > 0 ? screen.y / (2 * orthographicSize) : 1.0f;
    const Vec3 c = host() ? object().position() : Vec3{};
    // Puts the camera's position at the screen centre: at x = 100, 1 pixel per unit and 1600
    // pixels across, the shift is 800 - 100 = 700, so world x 100 lands on 800.
    return {ppu, 0, 0, ppu, screen.x * 0.5f - c.x * ppu, screen.y * 0.5f - c.y * ppu, -c.z};
}

Vec2 Camera::worldToScreen(Vec3 world) const { return projection(Renderer::screenSize()).apply(world).xy(); }

Vec3 Camera::screenToWorld(Vec2 screen) const {
    const Vec3 w = projection(Renderer::screenSize()).inverse().apply({screen.x, screen.y, 0});
    return {w.x, w.y, 0};
}

void Camera::load(const Fields& f, SceneLoadContext&) {
    orthographicSize = f.number("size", orthographicSize);
    // A zero or negative size is reported and replaced, even if the field held a usable value
    // before.
    if (orthographicSize <= 0) {
        f.bad("size", "must be positive");
        orthographicSize = 450;
    }
    background = f.color("background", background);
    depth = f.integer("depth", depth);
}

void SpriteRenderer::load(const Fields& f, SceneLoadContext&) {
    sprite = f.str("sprite", sprite);
    color = f.color("color", color);
    size = f.vec2("size", size);
    sortingOrder = f.integer("order", sortingOrder);
    flipX = f.flag("flipX", flipX);
    flipY = f.flag("flipY", flipY);
}

}  // namespace eng
