/*
 * Fills the scene-file registry with the component types a scene can name, the engine's first and
 * then the game's own. Each add call hands over a class as a template argument and no name string,
 * so this list holds no text that has to match the scene files. main runs it after the engine has
 * started and the services are installed, then loads kBootScene.
 */
#include "app/game_components.h"

#include "core/core_system.h"
#include "core/inventory.h"
#include "engine/animator.h"
#include "engine/scene_file.h"
#include "engine/ui.h"
#include "ui/button_handler.h"
#include "ui/dataloading.h"
#include "ui/input_kit.h"
#include "ui/life_time.h"
#include "ui/loading_game.h"
#include "app/menu_manager.h"
#include "ui/particles_displayer.h"
#include "units/buff_system.h"
#include "units/explosion.h"
#include "units/monster.h"
#include "units/monster_missile.h"
#include "units/monster_skill.h"
#include "units/player_missile.h"
#include "units/player_skill.h"
#include "units/player_move.h"
#include "units/spawn.h"

namespace game {

void registerComponents() {
    using eng::ComponentRegistry;
    // Scene files name engine components too; registering them here lets a scene be read
    // without a running engine (tools, tests).
    eng::registerUIComponents();
    eng::registerAnimationComponents();
    // The game's own behaviours start here. The list is kept by hand, so a new behaviour that
    // scenes name needs a line of its own.
    ComponentRegistry::add<CoreSystem>();
    ComponentRegistry::add<MenuManager>();
    ComponentRegistry::add<ButtonHandler>();
    // add works on the exact type it is given, so registering ButtonHandler does not cover this
    // one.
    ComponentRegistry::add<IVButtonHandler>();
    ComponentRegistry::add<wpjoystik>();
    ComponentRegistry::add<ScrollCheck>();
    ComponentRegistry::add<ScrollSet>();
    ComponentRegistry::add<LoadingGame>();
    ComponentRegistry::add<loadstart>();
    ComponentRegistry::add<dataloading>();
    ComponentRegistry::add<LifeTime>();
    ComponentRegistry::add<InvNum>();
    ComponentRegistry::add<ParticlesDisplayer>();
    ComponentRegistry::add<Monster>();
    ComponentRegistry::add<spawn>();
    ComponentRegistry::add<findnext>();
    // shots and blasts (units/player_missile.h, units/explosion.h)
    ComponentRegistry::add<PlayerMissile>();
    ComponentRegistry::add<MissileHitArea>();
    ComponentRegistry::add<beaminspector>();
    ComponentRegistry::add<Bexplosion>();
    ComponentRegistry::add<PerDamage>();
    // tanks and base on the field (units/player_move.h)
    ComponentRegistry::add<PlayerMove>();
    ComponentRegistry::add<movecheck>();
    // enemy attacks, buff areas and support skills
    ComponentRegistry::add<MonsterMissile>();
    ComponentRegistry::add<MonsterSkill>();
    ComponentRegistry::add<BuffSystem>();
    ComponentRegistry::add<PlayerSkill>();
    // No add result is looked at and nothing is returned, so main first learns of trouble when the
    // boot scene fails to load.
    ComponentRegistry::add<MonsterStatsInfo>();
}

}  // namespace game
