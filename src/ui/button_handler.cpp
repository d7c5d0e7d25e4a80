/*
 * Turns touches on a widget into two records: the named button state in VirtualInput and the last
 * touched widget in the controller. Press and tap mirror each other, and each clears the name the
 * other one left. The registry is fed even when no controller exists.
 */
#include "ui/button_handler.h"

#include "core/core_system.h"
#include "engine/input.h"
#include "engine/object.h"
#include "engine/scene_file.h"

namespace game {

// A missing field keeps the current Name. Either way it lasts until OnShow, which replaces it with
// the object's own name.
void ButtonHandler::load(const eng::Fields& f, eng::SceneLoadContext&) { Name = f.str("Name", Name); }

void ButtonHandler::rename() { Name = object().name(); }

void ButtonHandler::OnPress(const eng::PointerEvent&) {
    CoreSystem* cs = CoreSystem::SharedSystem();
    if (cs) cs->onbutton = kPressWindow;
    eng::VirtualInput::setButtonDown(Name);
    if (!cs) return;  // a scene without the controller (the boot scene) only feeds the registry
    cs->selectobject = &object();
    cs->btdownobjname = Name;
    // A new press drops the previous tap, so the old name cannot match again.
    cs->clickobjname = "";
}

void ButtonHandler::OnTap(const eng::PointerEvent&) {
    CoreSystem* cs = CoreSystem::SharedSystem();
    if (cs) cs->onbutton = kPressWindow;
    eng::VirtualInput::setButtonUp(Name);
    if (!cs) return;
    cs->selectobject = &object();
    cs->clickobjname = Name;
    cs->btdownobjname = "";
}

void ButtonHandler::SetDownState() { eng::VirtualInput::setButtonDown(Name); }
void ButtonHandler::SetUpState() { eng::VirtualInput::setButtonUp(Name); }
void ButtonHandler::SetAxisPositiveState() { eng::VirtualInput::setAxis(Name, 1); }
void ButtonHandler::SetAxisNeutralState() { eng::VirtualInput::setAxis(Name, 0); }
void ButtonHandler::SetAxisNegativeState() { eng::VirtualInput::setAxis(Name, -1); }

}  // namespace game
