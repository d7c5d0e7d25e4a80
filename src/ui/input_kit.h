#pragma once
// Small widget components for scenes that bind them: a virtual button under a compound name,
// an on-screen stick feeding two virtual axes, a pointer-event logger and a scroll view that
// reopens at a fixed position. No game code reads what they produce.
#include <string>

#include "engine/behaviour.h"
#include "engine/math.h"

namespace game {

// A virtual button named after its object and its parent ("A" under "B" is "A-B").
class IVButtonHandler : public eng::Component<IVButtonHandler> {
public:
    static constexpr const char* kType = "IVButtonHandler";
    std::string Name;

    void OnShow() override { rename(); }
    void rename();

    uint32_t pointerEvents() const override { return eng::kPointerTap; }
    void OnTap(const eng::PointerEvent& e) override;

    void SetDownState();
    void SetUpState();
    void SetAxisPositiveState();
    void SetAxisNeutralState();
    void SetAxisNegativeState();

    void load(const eng::Fields& f, eng::SceneLoadContext& ctx) override;
};

// An on-screen stick. The knob follows the finger in screen pixels, at most MovementRange
// from its rest position on each axis in use, and reports -1..1 on its virtual axes.
class wpjoystik : public eng::Component<wpjoystik> {
public:
    static constexpr const char* kType = "wpjoystik";
    enum class AxisOption { Both = 0, OnlyHorizontal = 1, OnlyVertical = 2 };

    int MovementRange = 1;
    AxisOption axesToUse = AxisOption::OnlyVertical;
    std::string horizontalAxisName = "Horizontal";
    std::string verticalAxisName = "Vertical";

    eng::Vec3 m_StartPos{};
    bool m_UseX = false;
    bool m_UseY = false;
    // Names of the axes this stick registered ("" when none), so it removes exactly those.
    std::string m_HorizontalVirtualAxis;
    std::string m_VerticalVirtualAxis;

    void OnShow() override { CreateVirtualAxes(); }
    void OnHide() override;
    void OnBegin() override;

    uint32_t pointerEvents() const override { return eng::kPointerPress | eng::kPointerRelease | eng::kPointerDrag; }
    void OnPress(const eng::PointerEvent& e) override {}
    void OnRelease(const eng::PointerEvent& e) override;
    void OnDragMove(const eng::PointerEvent& e) override;

    void CreateVirtualAxes();
    // Reports the knob at world position v on the axes in use.
    void UpdateVirtualAxes(eng::Vec3 v);

    void load(const eng::Fields& f, eng::SceneLoadContext& ctx) override;
};

// Writes each pointer event of its widget to the log, by the event's name.
class ScrollCheck : public eng::Component<ScrollCheck> {
public:
    static constexpr const char* kType = "ScrollCheck";
    uint32_t pointerEvents() const override {
        return eng::kPointerTap | eng::kPointerPress | eng::kPointerRelease | eng::kPointerHoverEnter |
               eng::kPointerHoverExit | eng::kPointerSelected;
    }
    void OnTap(const eng::PointerEvent& e) override;
    void OnPress(const eng::PointerEvent& e) override;
    void OnRelease(const eng::PointerEvent& e) override;
    void OnHoverEnter(const eng::PointerEvent& e) override;
    void OnHoverExit(const eng::PointerEvent& e) override;
    void OnSelected(const eng::PointerEvent& e) override;
};

// Puts the scroll view on its object at getinitscroll (0..1) each time it is shown:
// horizontally 0 is the left end, vertically 0 the top end.
class ScrollSet : public eng::Component<ScrollSet> {
public:
    static constexpr const char* kType = "ScrollSet";
    float getinitscroll = 0;
    void OnShow() override;
    void load(const eng::Fields& f, eng::SceneLoadContext& ctx) override;
};

}  // namespace game
