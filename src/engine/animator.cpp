/*
 * Plays sprite frames and keyed fades, scales, turns and offsets on a scene object as a set of
 * named states. Loading turns the state elements into a graph, linking next names once all of them
 * are read. Play, OnShow and Tick then share one cursor, current_ and time_: Tick moves it through
 * advance, and apply writes the pose it stands for. An animator with nothing left to write stops
 * ticking; load, a successful Play and OnShow wake it again. The helpers that index the states
 * need a graph and a current_ of 0 or more, which their callers check first.
 */
#include "engine/animator.h"

#include <charconv>
#include <cmath>

#include "engine/log.h"
#include "engine/object.h"
#include "engine/particles.h"
#include "engine/scene.h"
#include "engine/scene_file.h"
#include "engine/sprite.h"
#include "engine/time.h"
#include "engine/ui.h"

namespace eng {
namespace {

// Used by Play when there is no graph, so the lookup fails the ordinary way. It is one shared
// object, so its record of reported names is common to all animators without a graph.
const std::shared_ptr<const AnimGraph>& emptyGraph() {
    static const std::shared_ptr<const AnimGraph> g = std::make_shared<AnimGraph>();
    return g;
}

// "v0 v1 ..." (spaces, tabs or commas between); false on anything that is not a finite number.
bool parseNumbers(std::string_view s, std::vector<float>& out) {
    out.clear();
    size_t i = 0;
    auto sep = [&](size_t k) { return s[k] == ' ' || s[k] == '\t' || s[k] == ',' || s[k] == '\n' || s[k] == '\r'; };
    while (true) {
        while (i < s.size() && sep(i)) ++i;
        if (i >= s.size()) break;
        size_t j = i;
        while (j < s.size() && !sep(j)) ++j;
        float v = 0;
        auto r = std::from_chars(s.data() + i, s.data() + j, v);
        // The end pointer must reach the token's end, so "12px" fails although 12 was read. Values
        // read before the failure stay in out; callers must not use them.
        if (r.ec != std::errc() || r.ptr != s.data() + j || !std::isfinite(v)) return false;
        out.push_back(v);
        i = j;
    }
    return !out.empty();
}

// Keys spread evenly over 0..1, linear in between.
float sample(const std::vector<float>& keys, float u) {
    // Needs at least one key, which apply checks before calling. One key is a constant.
    if (keys.size() == 1) return keys[0];
    const float x = clampf(u, 0, 1) * static_cast<float>(keys.size() - 1);
    // Capped at the last pair so u = 1 has a right neighbour: three keys give x = 2, i = 1, f = 1,
    // which is exactly the last key.
    const size_t i = std::min(static_cast<size_t>(x), keys.size() - 2);
    const float f = x - static_cast<float>(i);
    return keys[i] + (keys[i + 1] - keys[i]) * f;
}

Vec2 sample(const std::vector<Vec2>& keys, float u) {
    if (keys.size() == 1) return keys[0];
    const float x = clampf(u, 0, 1) * static_cast<float>(keys.size() - 1);
    const size_t i = std::min(static_cast<size_t>(x), keys.size() - 2);
    const float f = x - static_cast<float>(i);
    return keys[i] + (keys[i + 1] - keys[i]) * f;
}

float wrap(float t, float length) {
    // Using floor rather than truncation keeps backward play in range: t = -0.5 with length 2
    // gives 1.5. Length must be above 0.
    float r = t - std::floor(t / length) * length;
    if (r >= length || r < 0) r = 0;  // rounding at the cycle's edge
    return r;
}

bool knownStateAttribute(std::string_view k) {
    for (const char* a : {"name", "clip", "fps", "length", "loop", "next", "alpha", "scale", "rotation", "offset"})
        if (k == a) return true;
    return false;
}

// Reads one <state>; false when it cannot be kept (no name, a repeated name).
bool readState(pugi::xml_node n, SceneLoadContext& ctx, const AnimGraph& g, AnimState& s, std::string& next) {
    const Fields f(n, ctx);
    s.name = f.str("name");
    if (s.name.empty()) {
        ctx.error(n, "<state> without a name");
        return false;
    }
    const std::string label = "<state name=\"" + s.name + "\">";
    if (g.find(s.name) >= 0) {
        ctx.error(n, label + " repeats the name of an earlier state");
        return false;
    }
    for (auto a : n.attributes())
        if (!knownStateAttribute(a.name())) ctx.error(n, label + " has an unknown attribute \"" + a.name() + "\"");

    const std::string clip = f.str("clip");
    if (!clip.empty()) {
        s.frames = spriteSheet(clip);
        if (s.frames.empty()) ctx.error(n, label + " clip: \"" + clip + "\" holds no frames (00.svg, 01.svg, ...)");
    }
    const bool hasFps = f.has("fps"), hasLength = f.has("length");
    s.fps = f.number("fps", 12);
    if (hasFps && !(std::isfinite(s.fps) && s.fps > 0)) {
        ctx.error(n, label + " fps: must be above 0");
        s.fps = 12;
    }
    s.length = f.number("length", 0);
    if (hasLength && !(std::isfinite(s.length) && s.length >= 0)) {
        ctx.error(n, label + " length: must be 0 or more seconds");
        s.length = 0;
    }
    const float frames = static_cast<float>(s.frames.size());
    // Whichever of length and fps is absent follows from the frame count: 6 frames at the default
    // 12 fps last 0.5 s, and 6 frames with a length of 2 run at 3 fps. With both given, fps picks
    // the frame and length ends the state.
    if (!hasLength) s.length = frames / s.fps;
    else if (!hasFps && frames > 0 && s.length > 0) s.fps = frames / s.length;

    s.loop = f.flag("loop", false);
    next = f.str("next");

    bool timed = false;  // a track with keys over time
    auto track = [&](const char* key, std::vector<float>& out) {
        if (!f.has(key)) return;
        if (!parseNumbers(f.str(key), out)) {
            ctx.error(n, label + " " + key + ": \"" + f.str(key) + "\" is not a list of numbers");
            out.clear();
        }
        // One key is a fixed value and needs no duration; two or more are spread over the length.
        timed = timed || out.size() > 1;
    };
    track("alpha", s.alpha);
    track("scale", s.scale);
    track("rotation", s.rotation);
    if (f.has("offset")) {
        std::vector<float> pair;
        for (const std::string& key : f.list("offset")) {
            if (!parseNumbers(key, pair) || pair.size() != 2) {
                ctx.error(n, label + " offset: \"" + f.str("offset") + "\" is not \"x y; x y; ...\"");
                s.offset.clear();
                break;
            }
            s.offset.push_back({pair[0], pair[1]});
        }
        timed = timed || s.offset.size() > 1;
    }
    if (timed && !(s.length > 0)) ctx.error(n, label + " has keys over time but no length");
    if (s.loop && !(s.length > 0)) {
        ctx.error(n, label + " loops but has no length");
        // wrap divides by the length, so a state left looping must have one above 0.
        s.loop = false;
    }
    if (s.loop && !next.empty()) ctx.error(n, label + " loops, so its next state \"" + next + "\" is never reached");
    return true;
}

}  // namespace

int AnimGraph::find(std::string_view name) const {
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].name == name) return static_cast<int>(i);
    return -1;
}

void Animator::load(const Fields& f, SceneLoadContext& ctx) {
    const pugi::xml_node node = f.node();
    for (auto a : node.attributes()) {
        const std::string_view k = a.name();
        if (k != "enabled" && k != "default" && k != "unscaled" && k != "speed")
            ctx.error(node, std::string("<Animator> has an unknown attribute \"") + a.name() + "\"");
    }
    speed = f.number("speed", speed);
    unscaled = f.flag("unscaled", unscaled);

    auto g = std::make_shared<AnimGraph>();
    struct Link {
        pugi::xml_node at;
        // An index, since the states vector may move its elements as it grows.
        size_t state;
        std::string next;
    };
    std::vector<Link> links;
    for (auto c : node.children()) {
        if (c.type() != pugi::node_element) continue;
        if (std::string_view(c.name()) != "state") {
            ctx.error(c, std::string("<Animator> holds <") + c.name() + ">; its children are <state> elements");
            continue;
        }
        AnimState s;
        std::string next;
        if (!readState(c, ctx, *g, s, next)) continue;
        if (!next.empty()) links.push_back({c, g->states.size(), next});
        g->states.push_back(std::move(s));
    }
    for (const Link& l : links) {
        const int to = g->find(l.next);
        if (to < 0) ctx.error(l.at, "<state name=\"" + g->states[l.state].name + "\"> next: \"" + l.next + "\" names no state of this animator");
        else if (!g->states[l.state].loop) g->states[l.state].next = to;
    }
    if (g->states.empty()) ctx.error(node, "<Animator> has no <state>");
    if (f.has("default")) {
        const std::string d = f.str("default");
        const int i = g->find(d);
        if (i < 0) ctx.error(node, "<Animator> default: \"" + d + "\" names no state");
        else g->defaultState = i;
    }
    current_ = g->states.empty() ? -1 : g->defaultState;
    time_ = 0;
    // shownFrame_ points into the old graph's frame strings, so it is cleared before that graph
    // can be released.
    shownFrame_ = nullptr;
    graph_ = std::move(g);
    wakeTicks();
}

void Animator::Play(const std::string& state, int layer, float normalizedTime) {
    const AnimGraph& g = graph_ ? *graph_ : *emptyGraph();
    const int idx = layer == 0 ? g.find(state) : -1;
    if (idx < 0) {
        const std::string key = layer == 0 ? state : "\x1flayer " + std::to_string(layer);
        // Logs a missing state once per graph, however often Play asks. Layer keys begin with a
        // control character to keep them apart from state names, and hold just the layer number,
        // so a wrong layer is logged once whatever the state.
        if (g.reported.insert(key).second) {
            const std::string where = host() ? object().path() : std::string("?");
            if (layer != 0) logWarn("Animator on \"%s\": there is only layer 0; Play(\"%s\", %d) ignored", where.c_str(), state.c_str(), layer);
            else logWarn("Animator on \"%s\": no state \"%s\"; Play ignored", where.c_str(), state.c_str());
        }
        return;
    }
    const AnimState& s = g.states[idx];
    if (!std::isfinite(normalizedTime)) normalizedTime = 0;
    // On a 2 s state, 1.25 starts a loop at 0.5 s, while a state that does not loop is held at its
    // end, 2 s.
    const float seconds = s.loop ? wrap(normalizedTime * s.length, s.length) : clampf(normalizedTime, 0, 1) * s.length;
    enter(idx, seconds);
}

bool Animator::isState(std::string_view name) const {
    return graph_ && current_ >= 0 && graph_->states[current_].name == name;
}

float Animator::normalizedTime() const {
    if (!graph_ || current_ < 0) return 0;
    const float len = graph_->states[current_].length;
    // A state of no length counts as finished, so apply samples the last key of its tracks.
    return len > 0 ? time_ / len : 1;
}

void Animator::enter(int state, float seconds) {
    wakeTicks();
    current_ = state;
    time_ = seconds;
    // Tick compares this with the current frame and returns early on a match, so the step in which
    // the state was entered is not added to its time.
    enteredFrame_ = Time::frameCount();
    shownFrame_ = nullptr;  // show the frame even if someone else changed the sprite meanwhile
    apply();
}

void Animator::OnShow() {
    wakeTicks();
    if (!graph_ || current_ < 0) return;
    enteredFrame_ = Time::frameCount();
    apply();
}

void Animator::OnHide() {
    // A pooled object comes back in its default state.
    if (!graph_ || graph_->states.empty()) return;
    // Just the cursor is reset here; the pose is written by OnShow.
    current_ = graph_->defaultState;
    time_ = 0;
    shownFrame_ = nullptr;
}

void Animator::Tick() {
    if (!graph_ || current_ < 0) return sleepTicks();
    if (Time::frameCount() == enteredFrame_) return;  // entered this frame: it starts from here
    const float dt = (unscaled ? Time::unscaledDeltaTime() : Time::deltaTime()) * speed;
    // A step that is not finite would stick in time_ for good, so it is dropped.
    if (!std::isfinite(dt)) return;
    advance(dt);
    apply();
    if (settled()) sleepTicks();
}

bool Animator::settled() const {
    const AnimState& s = graph_->states[current_];
    // A state of no length that leads nowhere stays at its one pose, whatever the step or speed.
    if (s.loop || s.length != 0 || s.next >= 0) return false;
    // Scale, turn and offset are written again every frame (over anyone else's change).
    if (!s.scale.empty() || !s.rotation.empty() || !s.offset.empty()) return false;
    if (s.frames.empty() && s.alpha.empty()) return true;
    // Frames and fading go to the drawn component: with none (apply has just looked), nothing
    // is written until one is attached, which wakes it. With one, the fade is written every
    // frame, the frame only once.
    if (!image_ && !sprite_) return true;
    // The order matters: with a fade but no frames, frames[0] does not exist and must not be
    // reached.
    return s.alpha.empty() && shownFrame_ == &s.frames[0];
}

// Carries the unused time over each hop: at 0.4 s of a 0.5 s state, a step of 0.3 lands 0.2 s into
// the next one. States of no length that have a next are passed through in the same step.
void Animator::advance(float dt) {
    const auto& states = graph_->states;
    float t = time_ + dt;
    // Bounded so a ring of states of no length cannot spin for ever.
    for (size_t hops = 0;; ++hops) {
        const AnimState& s = states[current_];
        if (s.loop) {
            t = wrap(t, s.length);
            break;
        }
        if (t < 0) {  // played backwards to the start: held there
            t = 0;
            break;
        }
        if (t < s.length) break;
        if (s.next < 0 || hops == states.size()) {
            t = s.length;
            break;
        }
        t -= s.length;
        current_ = s.next;
        shownFrame_ = nullptr;
    }
    time_ = t;
}

void Animator::resolveTarget() {
    if (targetOf_ == host() && (image_ || sprite_)) return;
    const size_t count = host() ? object().behaviours().size() : 0;
    // Nothing was found last time; the search is repeated when the number of behaviours has
    // changed, which is how a component attached later gets picked up.
    if (targetOf_ == host() && host() && lookedAtCount_ == count) return;
    targetOf_ = host();
    image_ = host() ? object().get<Image>() : nullptr;
    sprite_ = host() ? object().get<SpriteRenderer>() : nullptr;
    lookedAtCount_ = count;
}

void Animator::apply() {
    if (!host()) return;
    const AnimState& s = graph_->states[current_];
    // Only frames and fading touch the drawn component; a pose of scale, turn or offset alone
    // never looks for it.
    if (!s.frames.empty() || !s.alpha.empty()) resolveTarget();
    const float u = normalizedTime();
    if (!s.frames.empty() && (image_ || sprite_)) {
        const int n = static_cast<int>(s.frames.size());
        int i = static_cast<int>(std::floor(time_ * s.fps));
        // At 0.5 s and 12 fps the index is 6: with 4 frames a loop shows frame 2, a single run
        // stays on frame 3.
        i = s.loop ? i % n : std::min(i, n - 1);
        const std::string* frame = &s.frames[std::max(i, 0)];
        // Compared by address and written on a change of frame, so a sprite set by other code in
        // between stays until then.
        if (frame != shownFrame_) {
            if (image_) image_->sprite = *frame;
            if (sprite_) sprite_->sprite = *frame;
            shownFrame_ = frame;
        }
    }
    if (!s.alpha.empty()) {
        const float a = sample(s.alpha, u);
        if (image_) image_->color.a = a;
        if (sprite_) sprite_->color.a = a;
    }
    Object& o = object();
    if (!s.scale.empty()) {
        const float k = sample(s.scale, u);
        o.setLocalScale({k, k, o.localScale().z});
    }
    if (!s.rotation.empty()) o.setLocalRotation(sample(s.rotation, u));
    if (!s.offset.empty()) {
        const Vec2 off = sample(s.offset, u);
        const Vec3 p = o.localPosition();
        // The last offset is taken out before the new one goes in, so movement by other code
        // survives: x = 10 with 2 applied and 3 wanted becomes 11.
        o.setLocalPosition({p.x - appliedOffset_.x + off.x, p.y - appliedOffset_.y + off.y, p.z});
        appliedOffset_ = off;
    }
}

void registerAnimationComponents() {
    ComponentRegistry::add<Animator>();
    ComponentRegistry::add<Particles>();
}

}  // namespace eng
