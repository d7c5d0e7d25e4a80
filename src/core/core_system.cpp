// The controller's own operations: the pointer through the battle camera and the turn of an
// object toward a point. Everything else it does belongs to its parts and to the start-up spine.
#include "core/core_system.h"

#include <algorithm>
#include <cmath>

#include "core/angles.h"
#include "engine/ui.h"
#include "engine/input.h"
#include "engine/object.h"

namespace game {

CoreSystem* CoreSystem::instance = nullptr;

// --- pointer and geometry -------------------------------------------------------------------

eng::Vec3 CoreSystem::GetMousePosition() const {
    const eng::Vec2 screen = eng::Input::pointerPosition();
    // Without a camera the world is taken to be the screen itself.
    if (eng::Camera* cam = eng::Camera::main()) {
        eng::Vec3 w = cam->screenToWorld(screen);
        w.z = 0;
        return w;
    }
    return {screen.x, screen.y, 0};
}

eng::Vec3 CoreSystem::GetDragMousePosition() const {
    const eng::Vec2 screen = eng::Input::pointerPosition();
    return {screen.x, screen.y, 0};
}

float CoreSystem::LookPosition(eng::Object* getobj, eng::Vec3 getlookposition, float fullang, bool back,
                               float gettimer) {
    if (!getobj || !getobj->activeInHierarchy()) return 0;
    const eng::Vec3 from = getobj->position();
    if (getlookposition == from) return 0;
    const eng::Vec2 u = getobj->up();
    eng::Vec2 v = getlookposition.xy() - from.xy();
    const float len = v.length();
    if (len == 0) return 0;
    v = v / len;
    if (u.x * v.x + u.y * v.y >= 1) return 0;
    const float a = DegreesBetween(u, v);
    // A finite rate turns by this frame's share; a timer of -1 means the battle step.
    const float timer = gettimer == -1 ? RTimer : gettimer;
    const float step = fullang == -1 ? std::min(3600.0f, a) : std::min(std::max(timer, 0.0f) * fullang, a);
    const float e = u.x * v.y - u.y * v.x;
    const float z = getobj->rotation();
    // Back turns the same way and then half round, so a whole turn ends facing straight away.
    float result = back ? (e >= 0 ? z + step + 180 : z - step + 180) : (e >= 0 ? z + step : z - step);
    if (std::isnan(result)) result = z;
    getobj->setRotation(result);
    return result;
}

// --- stars over the stage records ---------------------------------------------------------

int CoreSystem::CheckClearBest(int stage) const {
    const MapData* m = Stage(stage);
    return m ? std::max({m->clearstar[0], m->clearstar[1], m->clearstar[2]}) : 0;
}

int CoreSystem::CheckAllStar() const {
    int total = 0;
    for (int i = 0; i < static_cast<int>(mapdata.size()); ++i) total += CheckClearBest(i);
    return total;
}

}  // namespace game
