// The tanks' own fire: heal and attack timers, target choice, turret aim and the shot.
#include "core/core_system.h"
#include "engine/object.h"

namespace game {

void CoreSystem::AttackPass() {}
void CoreSystem::TankCheckTarget(float, eng::Object*, int) {}
void CoreSystem::MissileCheckTarget(float, eng::Object*, int, int) {}
eng::Routine CoreSystem::SetMissileTarget(int) { co_return; }
eng::Routine CoreSystem::ShoottMissileTarget(int) { co_return; }
void CoreSystem::TtargetReset() {}
float CoreSystem::GetAngle(eng::Object*, eng::Vec3) const { return 0; }

}  // namespace game
