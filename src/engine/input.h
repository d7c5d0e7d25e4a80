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
// Every live behaviour of the target object that takes the event receives it, in attach order.
//
// One pointer drives the game: the left mouse button or a finger, whichever goes down first.
// Other fingers are ignored until it is up again; other mouse buttons are not taken. Pointer ids in PointerEvent: the mouse is -1, fingers get
// the lowest free slot 0, 1, ... while down, injected events carry the id they were given.
// Hover follows the mouse only; injected events behave like a finger (no hover).
// Positions in PointerEvent and the polled state are screen pixels, y up.
//
// Consecutive moves of one pointer queued in the same frame are handled as one move to the
// last position (their deltas add up); every other event is handled in its own turn, in order.
//
// Objects remembered from an earlier event (press target, drag target, hover) are never
// followed blindly: before each delivery they must still be reachable from the scene's roots
// (compared by address, not dereferenced until found) with the same Object::serial, be
// active and not waiting for removal. One that fails is dropped for good: a widget hidden
// or destroyed between press and release hears nothing more of that press. When a handler
// replaces the engine's current scene, the rest of that frame's events update only the
// polled state.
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

    // What the pointer would hit at a screen point: the first widget of uiHitOrder (widgets
    // under a canvas; those drawn in the world take no hits) whose hit() takes the point;
    // else, under the main camera, the live collider drawn on top:
    // the highest SpriteRenderer::sortingOrder on the collider's object (0 without one), ties
    // to the later object in scene order. No main camera in this scene: no world hits.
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

    static void registerAxis(const std::string& name);    // creates it at 0; keeps a known one
    static void setAxis(const std::string& name, float value);  // creates an unknown axis
    static float axis(const std::string& name);  // 0 for an unknown axis
    static bool axisExists(const std::string& name);
    static void removeAxis(const std::string& name);
    static void clear();
};

}  // namespace eng
