#include "ui/particles_displayer.h"

#include "engine/object.h"
#include "engine/scene_file.h"
#include "engine/ui.h"

namespace game {

void ParticlesDisplayer::ResetPosition() {
    if (imageTransform) imageTransform->anchoredPosition = getanchoredpos;
}

// Layout folds a moved widget into its anchored position, so moving the object is enough.
void ParticlesDisplayer::MoveToPosition(eng::Vec3 position) {
    if (imageTransform) imageTransform->object().setPosition(position);
}

void ParticlesDisplayer::load(const eng::Fields& f, eng::SceneLoadContext& ctx) {
    ctx.ref(host(), f.str("imageTransform"), imageTransform);
    getanchoredpos = f.vec2("getanchoredpos", getanchoredpos);
}

void ParticlesDisplayer::remapClone(const eng::CloneMap& map) { imageTransform = map.mapBehaviour(imageTransform); }

}  // namespace game
