/*
 * Turns pointer events and direct calls into virtual buttons and axes, log lines and scroll
 * positions. The stick registers its axes when shown, moves its knob and reports the offset during
 * a drag, returns to rest on release, and removes its axes when hidden. The virtual button sends
 * its state under a name rebuilt at each show. The components share no fields; the button and the
 * stick write to VirtualInput by name.
 */
#include "ui/input_kit.h"

#include "engine/input.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/scene_file.h"
#include "engine/ui.h"

namespace game {

// --- IVButtonHandler ------------------------------------------------------------------------
void IVButtonHandler::load(const eng::Fields& f, eng::SceneLoadContext&) { Name = f.str("Name", Name); }

// Runs at each show and replaces the Name loaded from the scene; only an object without a parent
// keeps the loaded one.
void IVButtonHandler::rename() {
    if (eng::Object* parent = object().parent()) Name = object().name() + "-" + parent->name();
}

void IVButtonHandler::OnTap(const eng::PointerEvent&) { eng::VirtualInput::setButtonUp(Name); }
void IVButtonHandler::SetDownState() { eng::VirtualInput::setButtonDown(Name); }
void IVButtonHandler::SetUpState() { eng::VirtualInput::setButtonUp(Name); }
void IVButtonHandler::SetAxisPositiveState() { eng::VirtualInput::setAxis(Name, 1); }
void IVButtonHandler::SetAxisNeutralState() { eng::VirtualInput::setAxis(Name, 0); }
void IVButtonHandler::SetAxisNegativeState() { eng::VirtualInput::setAxis(Name, -1); }

// --- wpjoystik ------------------------------------------------------------------------------
void wpjoystik::load(const eng::Fields& f, eng::SceneLoadContext&) {
    MovementRange = f.integer("MovementRange", MovementRange);
    if (f.has("axesToUse")) {
        // Accepts the option's name or its number. An unknown word is reported and the earlier
        // setting stays.
        const std::string v = f.str("axesToUse");
        if (v == "Both" || v == "0") axesToUse = AxisOption::Both;
        else if (v == "OnlyHorizontal" || v == "1") axesToUse = AxisOption::OnlyHorizontal;
        else if (v == "OnlyVertical" || v == "2") axesToUse = AxisOption::OnlyVertical;
        else f.bad("axesToUse", "\"" + v + "\" is not Both, OnlyHorizontal or OnlyVertical");
    }
    horizontalAxisName = f.str("horizontalAxisName", horizontalAxisName);
    verticalAxisName = f.str("verticalAxisName", verticalAxisName);
}

// Offsets and clamping are measured from this point, so it must be recorded before the first drag;
// until then it is the zero vector.
void wpjoystik::OnBegin() { m_StartPos = object().position(); }

// The names are copied when the axes are registered, so a later change to the configured names
// cannot make OnHide remove the wrong axis.
void wpjoystik::CreateVirtualAxes() {
    m_UseX = axesToUse == AxisOption::Both || axesToUse == AxisOption::OnlyHorizontal;
    m_UseY = axesToUse == AxisOption::Both || axesToUse == AxisOption::OnlyVertical;
    if (m_UseX) {
        m_HorizontalVirtualAxis = horizontalAxisName;
        eng::VirtualInput::registerAxis(m_HorizontalVirtualAxis);
    }
    if (m_UseY) {
        m_VerticalVirtualAxis = verticalAxisName;
        eng::VirtualInput::registerAxis(m_VerticalVirtualAxis);
    }
}

void wpjoystik::OnHide() {
    if (!m_HorizontalVirtualAxis.empty()) eng::VirtualInput::removeAxis(m_HorizontalVirtualAxis);
    if (!m_VerticalVirtualAxis.empty()) eng::VirtualInput::removeAxis(m_VerticalVirtualAxis);
    // An empty name marks the axis as not registered: a second hide then removes nothing, and
    // UpdateVirtualAxes stops reporting until the stick is shown again.
    m_HorizontalVirtualAxis.clear();
    m_VerticalVirtualAxis.clear();
}

void wpjoystik::UpdateVirtualAxes(eng::Vec3 v) {
    // A range of 0 or less cannot move the knob: the stick then reports rest, not 0 / 0.
    const float range = static_cast<float>(MovementRange);
    // With a range of 50 and rest at x = 200, a knob at x = 225 reports 25 / 50 = 0.5.
    if (m_UseX && !m_HorizontalVirtualAxis.empty())
        eng::VirtualInput::setAxis(m_HorizontalVirtualAxis, range > 0 ? (v.x - m_StartPos.x) / range : 0.0f);
    if (m_UseY && !m_VerticalVirtualAxis.empty())
        eng::VirtualInput::setAxis(m_VerticalVirtualAxis, range > 0 ? (v.y - m_StartPos.y) / range : 0.0f);
}

void wpjoystik::OnDragMove(const eng::PointerEvent& e) {
    // A negative range would give the clamp a lower bound above its upper one, so it is treated as
    // 0 and the knob stays at rest.
    const float range = static_cast<float>(MovementRange > 0 ? MovementRange : 0);
    // With rest at 200 and a range of 50, a finger at 300 gives an offset of 100, cut to 50, which
    // is reported as 1. An unused axis keeps offset 0. The axes are clamped separately, so the
    // knob moves within a square, not a circle.
    const float dx = m_UseX ? eng::clampf(e.screen.x - m_StartPos.x, -range, range) : 0.0f;
    const float dy = m_UseY ? eng::clampf(e.screen.y - m_StartPos.y, -range, range) : 0.0f;
    object().setPosition(m_StartPos + eng::Vec3(dx, dy, 0));
    UpdateVirtualAxes(object().position());
}

// Reporting the rest position makes each axis in use read 0; without it the last drag value would
// remain set.
void wpjoystik::OnRelease(const eng::PointerEvent&) {
    object().setPosition(m_StartPos);
    UpdateVirtualAxes(m_StartPos);
}

// --- ScrollCheck ----------------------------------------------------------------------------
void ScrollCheck::OnTap(const eng::PointerEvent&) { eng::logInfo("OnPointerClick"); }
void ScrollCheck::OnPress(const eng::PointerEvent&) { eng::logInfo("OnPointerDown"); }
void ScrollCheck::OnRelease(const eng::PointerEvent&) { eng::logInfo("OnPointerUp"); }
void ScrollCheck::OnHoverEnter(const eng::PointerEvent&) { eng::logInfo("OnPointerEnter"); }
void ScrollCheck::OnHoverExit(const eng::PointerEvent&) { eng::logInfo("OnPointerExit"); }
void ScrollCheck::OnSelected(const eng::PointerEvent&) { eng::logInfo("OnSelect"); }

// --- ScrollSet ------------------------------------------------------------------------------
void ScrollSet::load(const eng::Fields& f, eng::SceneLoadContext&) { getinitscroll = f.number("getinitscroll", getinitscroll); }

// The limited value is written back to the field before the view is looked up, so it is corrected
// even when the object has no ScrollRect.
void ScrollSet::OnShow() {
    // Written so a NaN from the scene lands on 0 too.
    if (!(getinitscroll >= 0)) getinitscroll = 0;
    else if (getinitscroll > 1) getinitscroll = 1;
    auto* view = object().get<eng::ScrollRect>();
    if (!view) {
        eng::logWarn("ScrollSet on \"%s\": the object has no ScrollRect", object().path().c_str());
        return;
    }
    if (view->horizontal) view->setHorizontalNormalizedPosition(getinitscroll);
    // The vertical position counts from the bottom, so the value is flipped to make 0 mean the
    // top: 0.25 becomes 0.75 here but stays 0.25 horizontally.
    if (view->vertical) view->setVerticalNormalizedPosition(1 - getinitscroll);
}

}  // namespace game
