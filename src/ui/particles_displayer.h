#pragma once
// Keeps a widget's rectangle where a particle effect should show: back at its anchored
// position, or over a point of the world. The scene binds it; no game code calls it.
#include "engine/behaviour.h"
#include "engine/math.h"

namespace eng {
class RectTransform;
}

namespace game {

class ParticlesDisplayer : public eng::Component<ParticlesDisplayer> {
public:
    static constexpr const char* kType = "ParticlesDisplayer";
    eng::RectTransform* imageTransform = nullptr;
    eng::Vec2 getanchoredpos{};

    // The rectangle back at getanchoredpos.
    void ResetPosition();
    // The rectangle at a world position.
    void MoveToPosition(eng::Vec3 position);

    // Scene attributes: imageTransform (an object path with a RectTransform), getanchoredpos.
    void load(const eng::Fields& f, eng::SceneLoadContext& ctx) override;
    void remapClone(const eng::CloneMap& map) override;
};

}  // namespace game
