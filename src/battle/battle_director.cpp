#include "battle/battle_director.h"

#include "core/core_system.h"

namespace game {

// Every way to the director passes here, so it always works on the controller it belongs to,
// a copied controller included.
BattleDirector& CoreSystem::battle() const {
    battle_->cs = const_cast<CoreSystem*>(this);
    return *battle_;
}

}  // namespace game
