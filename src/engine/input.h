#pragma once
// Pointer input and the virtual input registry.
//
// Pointer road: SDL mouse and finger events (the synthetic mouse events SDL makes from touches
// are dropped, or every tap would count twice) -- or injected events from the headless runner
// -- are queued and dispatched once per frame: the press hits the topmost widget, else the
// topmost world collider under the main camera. Events go to the nearest object, the hit one
// or an ancestor, whose behaviours take that event (Behaviour::pointerEvents):
//   press:   OnPress, then OnSelected on the press target
//   move:    OnDragMove to the drag target while held; hover enter/exit as the hit changes
//   release: OnRelease to the press target, then OnTap when the release lands on the same
//            tap target the press found.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/math.h"

union SDL_Event;

namespace eng {

class Scene;
class Object;

class Input {
public:
    // Window events (SDL). Returns true if the event was a pointer event it took.
    static bool handleSDLEvent(const SDL_Event& e);
    // Injected pointer, in screen pixels (y up) — same queue as real events.
    static void injectPress(Vec2 screen, int pointerId = 0);
    static void injectMove(Vec2 screen, int pointerId = 0);
    static void injectRelease(Vec2 screen, int pointerId = 0);
    // Dispatches queued pointer events to the scene (called once per frame by the engine).
    static void dispatch(Scene& scene);
    static void reset();

    // Polled pointer state, as of this frame.
    static Vec2 pointerPosition();     // screen pixels, y up
    static bool pointerHeld();
    static bool pointerDownThisFrame();
    static bool pointerUpThisFrame();

    // What the pointer would hit at a screen point (topmost widget, else world collider).
    static Object* hitTest(Scene& scene, Vec2 screen);
};

// Named buttons and axes that on-screen controls feed and game code queries.
class VirtualInput {
public:
    static void setButtonDown(const std::string& name);  // keeps the frame of the first press
    static void setButtonUp(const std::string& name);
    // True only in the frame right after the one in which the button went down.
    static bool buttonPressedThisFrame(const std::string& name);
    static bool buttonHeld(const std::string& name);
    static bool buttonExists(const std::string& name);

    static void registerAxis(const std::string& name);
    static void setAxis(const std::string& name, float value);
    static float axis(const std::string& name);  // 0 for an unknown axis
    static bool axisExists(const std::string& name);
    static void removeAxis(const std::string& name);
    static void clear();
};

}  // namespace eng
