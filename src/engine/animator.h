#pragma once
// Animator: a small state graph that flips sprite-sheet frames and moves a few properties of
// its own object over time.
//
//   <Animator default="대기" unscaled="false" speed="1">
//     <state name="대기" clip="Imagekr/탱크/대기" fps="12" loop="true"/>
//     <state name="피격" length="0.3" alpha="1 0" scale="1 1.2 1" next="피격끝"/>
//     <state name="피격끝" alpha="0"/>
//   </Animator>
//
// <Animator>: default (state entered first and on every reactivation; the first state when
// absent), unscaled (real time instead of scaled time), speed (multiplies the step; negative
// plays backwards). Every child is a <state>:
//   name    required, unique
//   clip    sprite sheet folder (Resources); frames are shown at `fps` from the state's start
//   fps     frames per second (default 12, or the sheet spread over `length` when only that is given)
//   length  seconds (default: the sheet's frames at fps; 0 without a clip)
//   loop    repeat (needs a length); otherwise the state ends at its length
//   next    state entered when a non-looping state ends, carrying over the time left in the
//           step; without it the state holds its last pose at normalised time 1
//   alpha, scale, rotation   keys "v0 v1 ...", spread evenly over the state (one key: a constant)
//   offset  keys "x y; x y; ..." added to the local position (moving the object meanwhile is kept)
// scale sets local x and y, rotation the local angle in degrees; alpha the colour's alpha of the
// Image or SpriteRenderer on the object, which also gets the frames. A property no state animates
// is left alone, and a state without a track for it leaves it as the last state left it.
//
// A state is entered at the frame it is played and advances from the next frame, whichever
// side of the animator's Tick the call came from.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "engine/behaviour.h"
#include "engine/math.h"

namespace eng {

class Image;
class Scene;
class SpriteRenderer;

struct AnimState {
    std::string name;
    std::vector<std::string> frames;  // sprite paths
    float fps = 12;
    float length = 0;
    bool loop = false;
    int next = -1;  // index of the state entered on end, -1: hold
    std::vector<float> alpha, scale, rotation;
    std::vector<Vec2> offset;
};

// The states of an animator, shared by every copy made of it.
struct AnimGraph {
    std::vector<AnimState> states;
    int defaultState = 0;
    int find(std::string_view name) const;
    // Names already reported as unknown, so a call made every frame is logged once.
    mutable std::unordered_set<std::string> reported;
};

class Animator : public Component<Animator> {
public:
    static constexpr const char* kType = "Animator";
    float speed = 1;
    bool unscaled = false;

    // Plays a state from a normalised time (wrapped for a looping state, else clamped to 0..1).
    // Only layer 0 exists; an unknown state or layer is logged once and changes nothing.
    void Play(const std::string& state, int layer = 0, float normalizedTime = 0);
    // Is the current state of the first layer `name`?
    bool isState(std::string_view name) const;
    // Progress through the current state: 0..1 (a looping state's current cycle; 1 when a
    // state of no length has been reached).
    float normalizedTime() const;

    void OnShow() override;
    void OnHide() override;
    void Tick() override;
    void load(const Fields& f, SceneLoadContext& ctx) override;

private:
    void enter(int state, float seconds);
    void advance(float dt);
    void apply();
    void resolveTarget();
    // The pose stands: every later Tick would write nothing new, so it sleeps until played,
    // shown again or given a drawn component.
    bool settled() const;

    std::shared_ptr<const AnimGraph> graph_;
    int current_ = -1;
    float time_ = 0;                 // seconds into the current state
    uint64_t enteredFrame_ = ~uint64_t{0};
    Vec2 appliedOffset_{};           // offset the last pose added to the local position
    const std::string* shownFrame_ = nullptr;  // frame path last written to the target
    // Drawn component of the host, looked up again when the host changes (a clone). An
    // object's behaviours are only ever appended, so a host with neither is asked again only
    // once it has more behaviours than when it was last asked.
    const Object* targetOf_ = nullptr;
    Image* image_ = nullptr;
    SpriteRenderer* sprite_ = nullptr;
    size_t lookedAtCount_ = 0;
};

// Registers Animator and Particles with the scene-file registry.
void registerAnimationComponents();

}  // namespace eng
