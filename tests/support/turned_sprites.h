#pragma once
// World sprites in every way the direct drawing loops take them: faded, turned, turned and
// tinted, mirrored, quarter-turned, mirrored and quarter-turned, and off the screen's edge,
// each 50 x 40 world units (pixels under a camera of one pixel a unit).
#include <string>

#include "engine/object.h"
#include "engine/scene.h"
#include "engine/ui.h"

namespace testsupport {

inline void addTurnedSprites(eng::Scene& scene, const std::string& sprite) {
    struct Item {
        float degrees;
        eng::Vec3 scale;
        eng::Color color;
        eng::Vec2 at;
    };
    const Item items[] = {
        {0, {1, 1, 1}, {1, 1, 1, 0.7f}, {-160, 100}},        // a faded copy
        {30, {1, 1, 1}, {1, 1, 1, 1}, {-90, 100}},           // turned
        {-70, {1, 1, 1}, {0.5f, 1, 0.3f, 1}, {-20, 100}},    // turned and tinted
        {150, {-1, 1, 1}, {1, 1, 1, 0.6f}, {50, 100}},       // mirrored, turned and faded
        {90, {1, 1, 1}, {1, 0.4f, 0.4f, 1}, {120, 100}},     // a quarter turn, tinted
        {-90, {1, -1, 1}, {1, 1, 1, 1}, {-160, -20}},        // a mirrored quarter turn
        {200, {1, 1, 1}, {1, 1, 1, 1}, {-185, -130}},        // off the screen's edge
    };
    for (const Item& it : items) {
        eng::Object* o = scene.createRoot("sprite");
        auto* sr = o->add<eng::SpriteRenderer>();
        sr->sprite = sprite;
        sr->size = {50, 40};
        sr->color = it.color;
        o->setLocalPosition({it.at.x, it.at.y, 0});
        o->setLocalRotation(it.degrees);
        o->setLocalScale(it.scale);
    }
}

}  // namespace testsupport
