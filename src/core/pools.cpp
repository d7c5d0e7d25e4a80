/*
 * Finds a free object in a battle pool by scanning from the front for the first inactive one. A
 * search reserves nothing, so the same index comes back until the caller activates that object.
 */
#include "core/pools.h"

#include "core/core_system.h"
#include "engine/log.h"
#include "engine/object.h"

namespace game {

int ObjectPools::FirstInactive(const std::vector<eng::Object*>& pool, const eng::Object* skip) {
    for (size_t i = 0; i < pool.size(); ++i) {
        const eng::Object* o = pool[i];
        if (o && o != skip && !o->activeSelf()) return static_cast<int>(i);
    }
    return -1;
}

int ObjectPools::CheckPlayerMissile(std::span<const int> mi, int j, int k) const {
    // Out of range gives -1, which no pool index equals, so that exclusion drops out. With mi =
    // {4, 7}, j = 0 and k = 5, just index 4 is barred.
    auto reserved = [&](int at) { return at >= 0 && static_cast<size_t>(at) < mi.size() ? mi[static_cast<size_t>(at)] : -1; };
    const int a = reserved(j), b = reserved(k);
    for (size_t i = 0; i < playermissile.size(); ++i) {
        const eng::Object* o = playermissile[i];
        const int index = static_cast<int>(i);
        if (o && o != beamobj.get() && !o->activeSelf() && index != a && index != b) return index;
    }
    return -1;
}


int CoreSystem::CheckBuf() const {
    const auto& areas = playerdata.bufdata;
    for (size_t i = 0; i < areas.size(); ++i)
        if (areas[i].bufobj && !areas[i].bufobj->activeSelf()) return static_cast<int>(i);
    return -1;
}

}  // namespace game
