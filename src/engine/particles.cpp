/*
 * Simulates particle emitters and draws them. Play sizes the pool and fires the burst, Tick moves
 * and ages the live particles and then emits what the elapsed time owes, and drawParticles turns
 * the visible ones into one batch of quads. The live particles are the first live_ entries of
 * pool_: emit appends there and Tick fills gaps from the end. Nothing is emitted before the first
 * Play, because the pool is still empty.
 */
#include "engine/particles.h"

#include <SDL.h>

#include <cmath>

#include "engine/object.h"
#include "engine/random.h"
#include "engine/scene_file.h"
#include "engine/sprite.h"
#include "engine/time.h"

namespace eng {
namespace {

constexpr float kMinCycle = 1e-3f;  // a shorter cycle is taken as this long
// Bounds the work of one long step: a 0.001 s cycle and a 0.1 s step would make about 100 cycles,
// but Tick stops after 64 and drops the rest of the time.
constexpr int kMaxCyclesPerStep = 64;
constexpr int kMaxPool = 100000;

Color mix(Color a, Color b, float u) {
    return {a.r + (b.r - a.r) * u, a.g + (b.g - a.g) * u, a.b + (b.b - a.b) * u, a.a + (b.a - a.a) * u};
}

// "v" (both ends the same) or "min max".
Vec2 oneOrTwo(const Fields& f, const char* key, Vec2 def) {
    if (!f.has(key)) return def;
    // The ends are trimmed first, so " 5 " counts as one value while "40 60" and "40,60" count as
    // two.
    const std::string s = f.str(key);
    const size_t b = s.find_first_not_of(" \t"), e = s.find_last_not_of(" \t");
    const bool two = b != std::string::npos && s.substr(b, e - b + 1).find_first_of(" ,\t") != std::string::npos;
    if (two) return f.vec2(key, def);
    const float v = f.number(key, NAN);
    return std::isnan(v) ? def : Vec2{v, v};
}

Uint8 byte(float v) { return static_cast<Uint8>(std::lround(clampf(v, 0, 1) * 255.0f)); }

}  // namespace

void Particles::Play() {
    if (playing_) return;
    const size_t want = static_cast<size_t>(std::clamp(maxParticles, 0, kMaxPool));
    if (pool_.size() != want) pool_.resize(want);  // the warm-up: no growth after this
    // If maxParticles was lowered since the last Play, the particles past the new end are dropped;
    // live_ must not exceed the pool size.
    live_ = std::min(live_, pool_.size());
    playing_ = true;
    cycleTime_ = 0;
    pending_ = 0;
    // Tick skips emission in this frame, since its delta time lies before the start.
    playedFrame_ = Time::frameCount();
    emit(burst);
}

void Particles::Stop() { playing_ = false; }

void Particles::OnHide() {
    playing_ = false;
    live_ = 0;
}

// Size and colour are recomputed from the age, not accumulated. With sizes 12 to 30, age 0.2 and
// lifetime 0.8, u is 0.25 and the size 16.5 times the birth scale.
void Particles::refresh(Particle& p) const {
    const float u = p.lifetime > 0 ? clampf(p.age / p.lifetime, 0, 1) : 1;
    p.size = (startSize + (endSize - startSize) * u) * p.scale;
    p.color = mix(startColor, endColor, u);
}

void Particles::emit(int count) {
    if (count <= 0 || live_ >= pool_.size() || !host()) return;
    const Affine m = object().worldMatrix();
    // The root of the determinant is one scale for both axes: 2 by 8 gives 4. Rotation leaves it
    // unchanged and mirroring does not make it negative.
    const float k = std::sqrt(std::fabs(m.det()));
    const uint64_t frame = Time::frameCount();
    constexpr float kRad = 3.14159265358979323846f / 180.0f;
    for (int i = 0; i < count && live_ < pool_.size(); ++i) {
        Particle& p = pool_[live_++];
        const float half = spread * 0.5f;
        const float a = (half != 0 ? Random::range(-half, half) : 0.0f) * kRad;
        const float s = speed.x != speed.y ? Random::range(speed.x, speed.y) : speed.x;
        // The emitter's up (0, 1) turned by a, then through its world matrix.
        p.velocity = m.applyVector(Vec2{-std::sin(a), std::cos(a)} * s);
        p.position = {m.tx, m.ty};
        p.age = 0;
        p.lifetime = lifetime;
        p.scale = k;
        p.bornFrame = frame;
        // Gives the particle its size and colour now, as it may be drawn before Tick first moves
        // it.
        refresh(p);
    }
}

void Particles::Tick() {
    const float dt = Time::deltaTime();
    const uint64_t frame = Time::frameCount();
    // No increment here: a dead particle is overwritten by the last live one, and the same index
    // is then looked at again. Removal is cheap but changes the order of the particles, and so the
    // order they are drawn in.
    for (size_t i = 0; i < live_;) {
        Particle& p = pool_[i];
        if (p.bornFrame == frame) {  // born this frame: it starts from here
            ++i;
            continue;
        }
        p.age += dt;
        if (p.age >= p.lifetime) {
            p = pool_[--live_];
            continue;
        }
        // The velocity is updated before the position, so the new speed already counts in this
        // step.
        p.velocity = p.velocity + gravity * (p.scale * dt);
        p.position = p.position + p.velocity * dt;
        refresh(p);
        ++i;
    }
    if (!playing_ || playedFrame_ == frame) return;
    const float cycle = std::max(duration, kMinCycle);
    float remaining = dt;
    // Splits the step at cycle ends. With duration 1, cycleTime_ 0.9 and a 0.3 s step, 0.1 s
    // finishes the old cycle; a looping emitter then fires its burst and spends 0.2 s in the new
    // one.
    for (int cycles = 0; playing_ && remaining > 0 && cycles < kMaxCyclesPerStep;) {
        const bool ends = remaining >= cycle - cycleTime_;
        const float step = ends ? cycle - cycleTime_ : remaining;
        // The fraction carries over: rate 10 at 0.016 s owes 0.16 per frame, so the seventh frame
        // emits one and keeps 0.12. Particles that find the pool full are not owed later.
        pending_ += std::max(rate, 0.0f) * step;
        const int n = static_cast<int>(pending_);
        pending_ -= static_cast<float>(n);
        emit(n);
        remaining -= step;
        cycleTime_ += step;
        if (!ends) break;
        if (loop_) {
            cycleTime_ = 0;
            ++cycles;
            emit(burst);
        } else {
            playing_ = false;
        }
    }
}

void Particles::load(const Fields& f, SceneLoadContext& ctx) {
    const pugi::xml_node node = f.node();
    for (auto a : node.attributes()) {
        const std::string_view k = a.name();
        bool known = false;
        for (const char* name : {"enabled", "sprite", "rate", "burst", "duration", "loop", "lifetime", "speed", "spread",
                                 "gravity", "size", "color", "endColor", "max"})
            known = known || k == name;
        if (!known) ctx.error(node, std::string("<Particles> has an unknown attribute \"") + a.name() + "\"");
    }
    sprite = f.str("sprite", sprite);
    // Returns v if it is finite and within the bound, otherwise reports the attribute and returns
    // def. Strict excludes the bound itself: rate 0 passes, lifetime 0 does not.
    auto atLeast = [&](const char* key, float v, float lo, bool strict, float def) {
        if (std::isfinite(v) && (strict ? v > lo : v >= lo)) return v;
        f.bad(key, std::string("must be ") + (strict ? "above " : "at least ") + std::to_string(static_cast<int>(lo)));
        return def;
    };
    rate = atLeast("rate", f.number("rate", rate), 0, false, rate);
    burst = static_cast<int>(atLeast("burst", static_cast<float>(f.integer("burst", burst)), 0, false, static_cast<float>(burst)));
    duration = atLeast("duration", f.number("duration", duration), 0, true, duration);
    loop_ = f.flag("loop", loop_);
    lifetime = atLeast("lifetime", f.number("lifetime", lifetime), 0, true, lifetime);
    const Vec2 sp = oneOrTwo(f, "speed", speed);
    if (sp.x > sp.y) f.bad("speed", "the lower end is above the upper end");
    else speed = sp;
    spread = f.number("spread", spread);
    gravity = f.vec2("gravity", gravity);
    const Vec2 size = oneOrTwo(f, "size", {startSize, endSize});
    if (size.x < 0 || size.y < 0) {
        f.bad("size", "must not be negative");
    } else {
        startSize = size.x;
        endSize = size.y;
    }
    startColor = f.color("color", startColor);
    // Without endColor the colour stays constant over the life, whatever endColor held before.
    endColor = f.has("endColor") ? f.color("endColor", startColor) : startColor;
    const int max = f.integer("max", maxParticles);
    if (max < 1 || max > kMaxPool) f.bad("max", "must be 1 to " + std::to_string(kMaxPool));
    else maxParticles = max;
}

void drawParticles(SDL_Renderer* r, const Particles& ps, const Affine& toScreen, Vec2 screen) {
    const auto list = ps.particles();
    if (!r || list.empty()) return;
    // Kept between calls: no allocation per frame once the largest emitter was drawn.
    static thread_local std::vector<SDL_Vertex> verts;
    static thread_local std::vector<int> idx;
    verts.clear();
    idx.clear();

    Sprite* sp = ps.sprite.empty() ? nullptr : Sprites::get(ps.sprite);
    float aspect = 1;  // width over height; the particle's size is its longer side
    if (sp && sp->valid() && sp->size().x > 0 && sp->size().y > 0) aspect = sp->size().x / sp->size().y;
    // The longer side spans the full size: aspect 2 gives half extents 0.5 and 0.25, aspect 0.5
    // gives 0.25 and 0.5.
    const float hx = aspect >= 1 ? 0.5f : 0.5f * aspect, hy = aspect >= 1 ? 0.5f / aspect : 0.5f;
    const float k = std::sqrt(std::fabs(toScreen.det()));
    float biggest = 0;
    for (const Particle& p : list) {
        const SDL_Color c{byte(p.color.r), byte(p.color.g), byte(p.color.b), byte(p.color.a)};
        const float s = p.size * k;
        // Written as a negation so that a NaN size is skipped too.
        if (c.a == 0 || !(s > 0)) continue;
        const Vec3 at = toScreen.apply(Vec3{p.position.x, p.position.y, 0});
        const float x0 = at.x - s * hx, x1 = at.x + s * hx;
        const float y0 = screen.y - (at.y + s * hy), y1 = screen.y - (at.y - s * hy);  // SDL is y down
        if (!(x1 > 0 && y1 > 0 && x0 < screen.x && y0 < screen.y)) continue;
        // One texture serves the whole batch, so it is requested at the size of the largest
        // particle on screen.
        biggest = std::max(biggest, s);
        // Indices count from the quad's first vertex: the second quad starts at 4 and adds 4, 5, 6
        // and 4, 6, 7.
        const int base = static_cast<int>(verts.size());
        verts.push_back({{x0, y0}, c, {0, 0}});
        verts.push_back({{x1, y0}, c, {1, 0}});
        verts.push_back({{x1, y1}, c, {1, 1}});
        verts.push_back({{x0, y1}, c, {0, 1}});
        for (int i : {0, 1, 2, 0, 2, 3}) idx.push_back(base + i);
    }
    if (verts.empty()) return;
    SDL_Texture* tex = nullptr;
    if (sp) {
        tex = sp->texture(r, {biggest * hx * 2, biggest * hy * 2});
        if (!tex)  // drawn like a missing sprite elsewhere
            for (SDL_Vertex& v : verts) v.color.r = 255, v.color.g = 0, v.color.b = 255;
    }
    if (tex) {
        // The mods are state kept on the texture, so they are set back to neutral before the
        // vertex colours tint it.
        SDL_SetTextureColorMod(tex, 255, 255, 255);
        SDL_SetTextureAlphaMod(tex, 255);
    }
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
    SDL_RenderGeometry(r, tex, verts.data(), static_cast<int>(verts.size()), idx.data(), static_cast<int>(idx.size()));
}

}  // namespace eng
