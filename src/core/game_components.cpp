/*
 * Registers the controller and the user interface's scene components with the engine's component
 * registry, one call for each type. Every class is named as a template argument, so its full
 * definition is included here.
 */
#include "core/game_components.h"

#include "core/core_system.h"
#include "engine/scene_file.h"
#include "ui/button_handler.h"
#include "ui/dataloading.h"
#include "ui/input_kit.h"
#include "ui/life_time.h"
#include "ui/loading_game.h"
#include "ui/menu_manager.h"

namespace game {

// Takes no arguments and reports nothing back to the caller.
void registerComponents() {
    using eng::ComponentRegistry;
    ComponentRegistry::add<CoreSystem>();
    ComponentRegistry::add<MenuManager>();
    ComponentRegistry::add<ButtonHandler>();
    ComponentRegistry::add<IVButtonHandler>();
    ComponentRegistry::add<wpjoystik>();
    ComponentRegistry::add<ScrollCheck>();
    ComponentRegistry::add<ScrollSet>();
    ComponentRegistry::add<LoadingGame>();
    ComponentRegistry::add<loadstart>();
    ComponentRegistry::add<dataloading>();
    ComponentRegistry::add<LifeTime>();
}

}  // namespace game
