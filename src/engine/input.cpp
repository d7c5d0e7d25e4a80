#include "engine/input.h"

#include <SDL.h>

#include <array>
#include <cstddef>
#include <vector>

#include "engine/behaviour.h"
#include "engine/collider.h"
#include "engine/engine.h"
#include "engine/object.h"
#include "engine/render.h"
#include "engine/scene.h"
#include "engine/ui.h"

namespace eng {
namespace {

enum class Kind { Press, Move, Release };
enum class Source { Mouse, Finger, Injected };

// Which physical pointer an event came from: the mouse, one finger of one touch device, or an
// injected pointer id.
struct PointerKey {
    Source source = Source::Mouse;
    int64_t device = 0;
    int64_t id = 0;
    bool operator==(const PointerKey&) const = default;
};

struct RawEvent {
    Kind kind;
    PointerKey key;
    int pointerId;
    Vec2 screen;
};

// An object remembered from an earlier event. Its address is only compared until a walk of
// the scene finds it again; the serial tells it apart from a newer object built where a
// removed one lay.
struct Tracked {
    Object* obj = nullptr;
    uint64_t serial = 0;
    void set(Object* o) {
        obj = o;
        serial = o ? o->serial() : 0;
    }
    void drop() { *this = Tracked{}; }
};

// What is remembered: the targets of the current press, the object under the mouse, and the
// hover targets while their events go out.
enum Slot { kPressSlot, kSelectedSlot, kDragSlot, kTapSlot, kHoverSlot, kHoverExitSlot, kHoverEnterSlot, kSlotCount };

struct FingerSlot {
    bool used = false;
    int64_t device = 0, id = 0;
};

struct State {
    std::vector<RawEvent> queue;
    std::vector<FingerSlot> fingers;

    bool held = false;
    PointerKey heldKey;
    int pointerId = 0;
    Vec2 position{};
    Vec2 pressScreen{};
    Vec2 last{};  // where the held pointer was at its previous event
    bool downThisFrame = false;
    bool upThisFrame = false;

    std::array<Tracked, kSlotCount> tracked{};
    const Scene* scene = nullptr;  // the scene the tracked objects belong to (compared only)
};
State g;

void dropAll() {
    for (auto& t : g.tracked) t.drop();
}

bool outOfPlay(const Object* o) {
    for (; o; o = o->parent())
        if (!o->activeSelf() || o->pendingDestroy()) return true;
    return false;
}

bool takes(const Behaviour& b, uint32_t mask) { return b.isLive() && (b.pointerEvents() & mask) != 0; }

// The hit object or its nearest ancestor with a live behaviour taking the event.
Object* resolve(Object* hit, uint32_t mask) {
    for (Object* o = hit; o; o = o->parent())
        for (auto& b : o->behaviours())
            if (takes(*b, mask)) return o;
    return nullptr;
}

int takeFingerSlot(int64_t device, int64_t id) {
    for (size_t i = 0; i < g.fingers.size(); ++i)
        if (g.fingers[i].used && g.fingers[i].device == device && g.fingers[i].id == id) return static_cast<int>(i);
    for (size_t i = 0; i < g.fingers.size(); ++i)
        if (!g.fingers[i].used) {
            g.fingers[i] = {true, device, id};
            return static_cast<int>(i);
        }
    g.fingers.push_back({true, device, id});
    return static_cast<int>(g.fingers.size() - 1);
}

int findFingerSlot(int64_t device, int64_t id) {
    for (size_t i = 0; i < g.fingers.size(); ++i)
        if (g.fingers[i].used && g.fingers[i].device == device && g.fingers[i].id == id) return static_cast<int>(i);
    return -1;
}

Vec2 fromWindowPoints(float x, float y) {
    float s = Renderer::pixelScale();
    if (!(s > 0)) s = 1;
    return {x * s, Renderer::screenSize().y - y * s};
}

Vec2 fromNormalized(float x, float y) {
    const Vec2 size = Renderer::screenSize();
    return {x * size.x, (1 - y) * size.y};
}

// One dispatch: the scene it works on, until a handler replaces the engine's current scene.
class Pass {
public:
    explicit Pass(Scene& s) : scene_(&s), managed_(Engine::running() && Engine::scene() == &s) {}

    Scene* scene() {
        if (scene_ && managed_ && Engine::scene() != scene_) {
            // Loaded over by a handler: the old scene is gone, and with it every target.
            scene_ = nullptr;
            g.scene = nullptr;
            dropAll();
        }
        return scene_;
    }

    // Drops every tracked object that has left play. Walks the scene only when a handler
    // (or the frame between two dispatches) may have changed it.
    void validate() {
        if (!dirty_) return;
        dirty_ = false;
        Scene* s = scene();
        if (!s) return;
        size_t missing = 0;
        std::array<bool, kSlotCount> found{};
        for (auto& t : g.tracked)
            if (t.obj) ++missing;
        if (missing == 0) return;
        std::vector<Object*>& stack = stack_;
        stack.clear();
        for (size_t i = 0; i < s->rootCount(); ++i) stack.push_back(s->root(i));
        while (!stack.empty() && missing > 0) {
            Object* o = stack.back();
            stack.pop_back();
            for (size_t i = 0; i < kSlotCount; ++i)
                if (!found[i] && g.tracked[i].obj == o) {
                    found[i] = true;
                    --missing;
                }
            for (size_t i = 0; i < o->childCount(); ++i) stack.push_back(o->child(i));
        }
        for (size_t i = 0; i < kSlotCount; ++i) {
            Tracked& t = g.tracked[i];
            if (!t.obj) continue;
            if (!found[i] || t.obj->serial() != t.serial || outOfPlay(t.obj)) t.drop();
        }
    }

    // Every live behaviour of the tracked target that takes `mask`, in attach order. The
    // target is checked again after each handler, since a handler may hide or remove it.
    template <class Fn>
    void deliver(Slot slot, uint32_t mask, PointerEvent ev, Fn call) {
        validate();
        Object* target = g.tracked[slot].obj;
        if (!target || !scene()) return;
        std::vector<Behaviour*> receivers;
        for (auto& b : target->behaviours())
            if (takes(*b, mask)) receivers.push_back(b.get());
        for (Behaviour* b : receivers) {
            validate();
            if (g.tracked[slot].obj != target) return;
            // Behaviours leave an object only with it, so b is still there.
            if (!takes(*b, mask)) continue;
            ev.pressTarget = g.tracked[kPressSlot].obj;
            dirty_ = true;
            call(*b, ev);
        }
    }

    Object* hitTest(Vec2 screen) {
        validate();  // the hit must not be resolved against a scene a handler replaced
        Scene* s = scene();
        return s ? Input::hitTest(*s, screen) : nullptr;
    }

private:
    Scene* scene_;
    bool managed_;
    bool dirty_ = true;  // anything may have changed since the last frame
    std::vector<Object*> stack_;
};

PointerEvent makeEvent(Vec2 screen, Vec2 delta, int pointerId) {
    PointerEvent e;
    e.screen = screen;
    e.pressScreen = g.pressScreen;
    e.delta = delta;
    e.pointerId = pointerId;
    return e;
}

// Mouse hover: exit for the old target, enter for the new one, when the pointer moves onto a
// different object. Moving between parts of one widget (its label and its frame) changes
// nothing for it.
void updateHover(Pass& pass, Object* hit, Vec2 screen) {
    pass.validate();
    Object* oldHit = g.tracked[kHoverSlot].obj;
    if (hit == oldHit) return;
    g.tracked[kHoverExitSlot].set(resolve(oldHit, kPointerHoverExit));
    g.tracked[kHoverEnterSlot].set(resolve(hit, kPointerHoverEnter));
    g.tracked[kHoverSlot].set(hit);
    if (g.tracked[kHoverExitSlot].obj != g.tracked[kHoverEnterSlot].obj) {
        const PointerEvent ev = makeEvent(screen, {}, -1);
        pass.deliver(kHoverExitSlot, kPointerHoverExit, ev, [](Behaviour& b, const PointerEvent& e) { b.OnHoverExit(e); });
        pass.deliver(kHoverEnterSlot, kPointerHoverEnter, ev, [](Behaviour& b, const PointerEvent& e) { b.OnHoverEnter(e); });
    }
    g.tracked[kHoverExitSlot].drop();
    g.tracked[kHoverEnterSlot].drop();
}

void handlePress(Pass& pass, const RawEvent& ev) {
    if (g.held) return;  // a second finger (or a repeated press) while one is down
    g.held = true;
    g.heldKey = ev.key;
    g.pointerId = ev.pointerId;
    g.position = g.pressScreen = g.last = ev.screen;
    g.downThisFrame = true;

    Object* hit = pass.hitTest(ev.screen);
    if (ev.key.source == Source::Mouse) updateHover(pass, hit, ev.screen);
    pass.validate();
    g.tracked[kPressSlot].set(resolve(hit, kPointerPress));
    g.tracked[kSelectedSlot].set(resolve(hit, kPointerSelected));
    g.tracked[kDragSlot].set(resolve(hit, kPointerDrag));
    g.tracked[kTapSlot].set(resolve(hit, kPointerTap));
    const PointerEvent pe = makeEvent(ev.screen, {}, g.pointerId);
    pass.deliver(kPressSlot, kPointerPress, pe, [](Behaviour& b, const PointerEvent& e) { b.OnPress(e); });
    pass.deliver(kSelectedSlot, kPointerSelected, pe, [](Behaviour& b, const PointerEvent& e) { b.OnSelected(e); });
    g.tracked[kSelectedSlot].drop();
}

void handleMove(Pass& pass, const RawEvent& ev) {
    const bool mine = g.held && ev.key == g.heldKey;
    if (mine || (!g.held && ev.key.source == Source::Mouse)) g.position = ev.screen;
    if (ev.key.source == Source::Mouse) updateHover(pass, pass.hitTest(ev.screen), ev.screen);
    if (!mine) return;
    const PointerEvent pe = makeEvent(ev.screen, ev.screen - g.last, g.pointerId);
    g.last = ev.screen;
    pass.deliver(kDragSlot, kPointerDrag, pe, [](Behaviour& b, const PointerEvent& e) { b.OnDragMove(e); });
}

void handleRelease(Pass& pass, const RawEvent& ev) {
    if (!g.held || !(ev.key == g.heldKey)) return;
    g.held = false;
    g.position = ev.screen;
    g.upThisFrame = true;

    Object* hit = pass.hitTest(ev.screen);
    if (ev.key.source == Source::Mouse) updateHover(pass, hit, ev.screen);
    pass.validate();
    // Where the release lands is judged now, before OnRelease can move anything.
    Object* tapAtRelease = resolve(hit, kPointerTap);
    const PointerEvent pe = makeEvent(ev.screen, ev.screen - g.last, g.pointerId);
    g.last = ev.screen;
    pass.deliver(kPressSlot, kPointerRelease, pe, [](Behaviour& b, const PointerEvent& e) { b.OnRelease(e); });
    pass.validate();
    if (g.tracked[kTapSlot].obj && g.tracked[kTapSlot].obj == tapAtRelease)
        pass.deliver(kTapSlot, kPointerTap, pe, [](Behaviour& b, const PointerEvent& e) { b.OnTap(e); });
    g.tracked[kPressSlot].drop();
    g.tracked[kDragSlot].drop();
    g.tracked[kTapSlot].drop();
}

void push(Kind kind, PointerKey key, int pointerId, Vec2 screen) { g.queue.push_back({kind, key, pointerId, screen}); }

}  // namespace

bool Input::handleSDLEvent(const SDL_Event& e) {
    switch (e.type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            // Touches arrive a second time as mouse events; the finger events carry them.
            if (e.button.which == SDL_TOUCH_MOUSEID) return true;
            if (e.button.button != SDL_BUTTON_LEFT) return false;
            push(e.type == SDL_MOUSEBUTTONDOWN ? Kind::Press : Kind::Release, {Source::Mouse, 0, 0}, -1,
                 fromWindowPoints(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
            return true;
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID) return true;
            push(Kind::Move, {Source::Mouse, 0, 0}, -1,
                 fromWindowPoints(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
            return true;
        case SDL_FINGERDOWN:
        case SDL_FINGERUP:
        case SDL_FINGERMOTION: {
            // And on phones a real mouse arrives a second time as touches.
            if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) return true;
            const int64_t device = e.tfinger.touchId, id = e.tfinger.fingerId;
            int slot = e.type == SDL_FINGERDOWN ? takeFingerSlot(device, id) : findFingerSlot(device, id);
            if (slot < 0) return true;  // a finger that went down before we were listening
            const Kind kind = e.type == SDL_FINGERDOWN ? Kind::Press : e.type == SDL_FINGERUP ? Kind::Release : Kind::Move;
            push(kind, {Source::Finger, device, id}, slot, fromNormalized(e.tfinger.x, e.tfinger.y));
            if (kind == Kind::Release) g.fingers[static_cast<size_t>(slot)].used = false;
            return true;
        }
        default:
            return false;
    }
}

void Input::injectPress(Vec2 screen, int pointerId) { push(Kind::Press, {Source::Injected, 0, pointerId}, pointerId, screen); }
void Input::injectMove(Vec2 screen, int pointerId) { push(Kind::Move, {Source::Injected, 0, pointerId}, pointerId, screen); }
void Input::injectRelease(Vec2 screen, int pointerId) { push(Kind::Release, {Source::Injected, 0, pointerId}, pointerId, screen); }

void Input::dispatch(Scene& scene) {
    g.downThisFrame = false;
    g.upThisFrame = false;
    if (g.scene != &scene) {
        // Another scene: what was remembered belonged to the old one.
        dropAll();
        g.scene = &scene;
    }
    // Events queued by handlers during this pass wait for the next frame.
    std::vector<RawEvent> events;
    events.swap(g.queue);
    Pass pass(scene);
    for (size_t i = 0; i < events.size(); ++i) {
        const RawEvent& ev = events[i];
        switch (ev.kind) {
            case Kind::Press: handlePress(pass, ev); break;
            case Kind::Move: {
                // A burst of moves of one pointer is one move to where it ended.
                size_t j = i;
                while (j + 1 < events.size() && events[j + 1].kind == Kind::Move && events[j + 1].key == ev.key) ++j;
                handleMove(pass, events[j]);
                i = j;
                break;
            }
            case Kind::Release: handleRelease(pass, ev); break;
        }
    }
}

void Input::reset() { g = State{}; }

Vec2 Input::pointerPosition() { return g.position; }
bool Input::pointerHeld() { return g.held; }
bool Input::pointerDownThisFrame() { return g.downThisFrame; }
bool Input::pointerUpThisFrame() { return g.upThisFrame; }

Object* Input::hitTest(Scene& scene, Vec2 screen) {
    for (Graphic* gr : uiHitOrder(scene))
        if (gr && gr->raycastTarget && gr->isLive() && gr->hit(screen)) return gr->host();

    Camera* cam = Camera::main();
    if (!cam || !cam->isLive() || cam->host()->scene() != &scene) return nullptr;
    const Vec3 w = cam->screenToWorld(screen);
    const Vec2 world{w.x, w.y};
    // The collider drawn on top: highest sorting order, then the later object in scene order.
    Object* best = nullptr;
    int bestOrder = 0;
    std::vector<Object*> stack;
    for (size_t i = scene.rootCount(); i-- > 0;) stack.push_back(scene.root(i));
    while (!stack.empty()) {
        Object* o = stack.back();
        stack.pop_back();
        if (!o->activeSelf() || o->pendingDestroy()) continue;
        for (auto& b : o->behaviours()) {
            auto* c = dynamic_cast<Collider*>(b.get());
            if (!c || !c->isLive() || !c->containsPoint(world)) continue;
            const auto* sr = o->get<SpriteRenderer>();
            const int order = sr ? sr->sortingOrder : 0;
            if (!best || order >= bestOrder) {
                best = o;
                bestOrder = order;
            }
            break;
        }
        for (size_t i = o->childCount(); i-- > 0;) stack.push_back(o->child(i));
    }
    return best;
}

}  // namespace eng
