#pragma once
// Particles: an emitter of many small copies of a sprite (or coloured squares).
//
//   <Particles sprite="Imagekr/연기" rate="20" burst="0" duration="1" loop="true"
//              lifetime="0.8" speed="40 60" spread="30" gravity="0 -20"
//              size="12 30" color="1 1 1 0.8" endColor="1 1 1 0" max="64"/>
//
// sprite   resource path; empty draws squares of the colour
// rate     particles per second while playing;  burst  particles at the start of each cycle
// duration seconds of one cycle;  loop  start a new cycle when one ends (default false;
//          switchable at run time)
// lifetime seconds a particle lives
// speed    start speed, "v" or "min max", along the emitter's up direction
// spread   degrees of the cone around that direction (random within it)
// gravity  acceleration "x y"; size "start end" (or one size); color / endColor over the life
// max      size of the pool; emission beyond it is dropped
// speed, size and gravity are in the emitter's units: they follow its world scale at birth, so
// an emitter under a Canvas counts in canvas units. A particle moves on its own once born
// (smoke stays behind a moving emitter). Positions are in the emitter's world space, which for
// an object under a Canvas is the screen in pixels.
//
// The simulation runs in Tick on scaled time. The pool is sized once, at the first Play.
// Hiding the emitter stops it and clears its particles.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/behaviour.h"
#include "engine/math.h"

struct SDL_Renderer;

namespace eng {

struct Particle {
    Vec2 position;   // world space of the emitter
    Vec2 velocity;
    float size = 0;  // current, world units
    Color color{};   // current
    float age = 0, lifetime = 1;
    float scale = 1;        // the emitter's world scale at birth
    uint64_t bornFrame = 0;
};

class Particles : public Component<Particles> {
public:
    static constexpr const char* kType = "Particles";
    std::string sprite;
    float rate = 10;
    int burst = 0;
    float duration = 1;
    float lifetime = 1;
    Vec2 speed{50, 50};  // min, max
    float spread = 0;
    Vec2 gravity{};
    float startSize = 10, endSize = 10;
    Color startColor{}, endColor{};
    int maxParticles = 100;

    // Starts a cycle (with its burst) unless one is running.
    void Play();
    // Stops emitting; the particles out there live their life.
    void Stop();
    // Off: the running cycle is the last one.
    void setLoop(bool on) { loop_ = on; }
    bool loop() const { return loop_; }
    bool isPlaying() const { return playing_; }         // emitting
    bool isAlive() const { return playing_ || live_ > 0; }  // emitting or particles left

    // What the renderer draws: the live particles.
    std::span<const Particle> particles() const { return {pool_.data(), live_}; }
    size_t poolCapacity() const { return pool_.capacity(); }

    void Tick() override;
    void OnHide() override;
    void load(const Fields& f, SceneLoadContext& ctx) override;

private:
    void emit(int count);
    void refresh(Particle& p) const;

    bool loop_ = false;
    bool playing_ = false;
    float cycleTime_ = 0;
    float pending_ = 0;  // fraction of a particle owed by the rate
    uint64_t playedFrame_ = ~uint64_t{0};
    std::vector<Particle> pool_;
    size_t live_ = 0;
};

// Draws an emitter's particles. `toScreen` maps the emitter's world space to screen pixels
// (y up): the camera's projection for a world emitter, the identity under a Canvas.
// `screen` is the output size in pixels.
void drawParticles(SDL_Renderer* r, const Particles& ps, const Affine& toScreen, Vec2 screen);

}  // namespace eng
