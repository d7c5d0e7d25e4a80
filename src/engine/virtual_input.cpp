/*
 * Keeps named on-screen buttons and axes in one process-wide registry, written by controls and
 * polled by game code. A press is stored as a frame number and reported during the following frame
 * only, while held state and axis values are visible at once. Nothing here takes a lock, so
 * callers must stay on one thread.
 */
#include <optional>
#include <unordered_map>

#include "engine/input.h"
#include "engine/time.h"

namespace eng {
namespace {

struct Button {
    bool down = false;
    std::optional<uint64_t> downFrame;  // none until it first goes down
    std::optional<uint64_t> upFrame;
};

struct Registry {
    std::unordered_map<std::string, Button> buttons;
    std::unordered_map<std::string, float> axes;
};
Registry g;

}  // namespace

void VirtualInput::setButtonDown(const std::string& name) {
    Button& b = g.buttons[name];
    // A repeated down while held must not renew downFrame, or the press would be reported again.
    if (b.down) return;
    b.down = true;
    b.downFrame = Time::frameCount();
}

// Creates the entry if needed, so buttonExists() is true even after a lone release.
void VirtualInput::setButtonUp(const std::string& name) {
    Button& b = g.buttons[name];
    b.down = false;
    b.upFrame = Time::frameCount();
}

bool VirtualInput::buttonPressedThisFrame(const std::string& name) {
    // The control sets the button during the pointer pass of frame f; game code asks in f + 1,
    // whatever happened to the button since.
    auto it = g.buttons.find(name);
    return it != g.buttons.end() && it->second.downFrame && *it->second.downFrame + 1 == Time::frameCount();
}

bool VirtualInput::buttonHeld(const std::string& name) {
    auto it = g.buttons.find(name);
    return it != g.buttons.end() && it->second.down;
}

bool VirtualInput::buttonExists(const std::string& name) { return g.buttons.count(name) != 0; }

// An axis that already exists keeps its value.
void VirtualInput::registerAxis(const std::string& name) { g.axes.try_emplace(name, 0.0f); }
void VirtualInput::setAxis(const std::string& name, float value) { g.axes[name] = value; }

float VirtualInput::axis(const std::string& name) {
    auto it = g.axes.find(name);
    return it == g.axes.end() ? 0.0f : it->second;
}

bool VirtualInput::axisExists(const std::string& name) { return g.axes.count(name) != 0; }
void VirtualInput::removeAxis(const std::string& name) { g.axes.erase(name); }

void VirtualInput::clear() { g = Registry{}; }

}  // namespace eng
