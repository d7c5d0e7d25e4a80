/*
 * Turns a spawn point's children into a path and sends each monster on from waypoint to waypoint.
 */
#include "units/spawn.h"

#include <cmath>

#include "engine/collider.h"
#include "engine/object.h"
#include "engine/random.h"
#include "units/monster.h"

namespace game {

// Works from the end: with A, B and C, C goes under B, then B under A. One child is then left, so
// a second show changes nothing.
void spawn::OnShow() {
    eng::Object& self = object();
    while (self.childCount() > 1) {
        eng::Object* last = self.child(self.childCount() - 1);
        last->setParent(self.child(self.childCount() - 2));
    }
}

void findnext::OnContactStay(eng::Collider& other) {
    eng::Object& o = other.object();
    if (o.tag != "monsterS") return;
    Monster* m = o.get<Monster>();
    eng::Object& self = object();
    if (!m || m->nextpoint != &self || self.childCount() == 0) return;
    const eng::Vec3 at = self.position() + m->randommovevec, p = o.position();
    const float dx = p.x - at.x, dy = p.y - at.y;
    if (std::sqrt(dx * dx + dy * dy) > kReach) return;
    m->nextpoint = self.child(static_cast<size_t>(eng::Random::range(0, static_cast<int>(self.childCount()))));
}

}  // namespace game
