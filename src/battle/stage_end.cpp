// The end of a battle: the goal panel, victory, defeat, the pool reset and the way back.
#include "core/core_system.h"

namespace game {

void CoreSystem::StartMB() {}
void CoreSystem::MissionCheck() {}
void CoreSystem::GameOver() {}
void CoreSystem::CheckGameClear() {}
void CoreSystem::GameClear() {}
int CoreSystem::CheckStar() const { return 0; }
void CoreSystem::GetGoldCheck() {}
void CoreSystem::InGameObjReset() {}
void CoreSystem::GameEndAccecpt() {}

}  // namespace game
