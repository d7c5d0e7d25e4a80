#pragma once
// The button bridge on every touchable widget: a press or a tap writes the widget and its
// object name into the controller and opens the press window in which MenuManager's name
// table may act on it. Buttons are known by their object names only.
#include <string>

#include "engine/behaviour.h"

namespace game {

class ButtonHandler : public eng::Component<ButtonHandler> {
public:
    static constexpr const char* kType = "ButtonHandler";
    static constexpr float kPressWindow = 0.5f;  // seconds of real time

    std::string Name;

    void OnShow() override { rename(); }
    // Bindable from the scene; the code itself never calls it.
    void rename();

    uint32_t pointerEvents() const override { return eng::kPointerTap | eng::kPointerPress | eng::kPointerRelease; }
    void OnTap(const eng::PointerEvent& e) override;
    void OnPress(const eng::PointerEvent& e) override;
    void OnRelease(const eng::PointerEvent& e) override {}

    // Registry forwards for scene bindings; unused by the code.
    void SetDownState();
    void SetUpState();
    void SetAxisPositiveState();
    void SetAxisNeutralState();
    void SetAxisNegativeState();

    void load(const eng::Fields& f, eng::SceneLoadContext& ctx) override;
};

}  // namespace game
