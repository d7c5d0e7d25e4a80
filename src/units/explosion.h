#pragma once
// Damage carriers set on scene objects and templates, with their numbers set on the object:
//   Bexplosion  a blast: damages what it touches in the frame it is shown, then hides itself
//               and its parent half a second later;
//   PerDamage   a timed emitter: shows its damage object every 0.3 s and removes itself at
//               the end of its life.
#include <string>

#include "engine/behaviour.h"
#include "engine/routine.h"

namespace eng {
class Collider;
class Object;
}  // namespace eng

namespace game {

inline constexpr float kBlastTime = 0.5f;  // real seconds from the damage frame to the hide
inline constexpr float kPerDamageStep = 0.3f;

class Bexplosion : public eng::Component<Bexplosion> {
public:
    static constexpr const char* kType = "Bexplosion";
    float damage = 0;
    int missiletype = 0;  // tank kind: the damage type, and whose slot 12 may add a bonus
    std::string missilename;
    int spitemtype = 0;   // 0: the bonus of the kind's slot 12 may add to each hit
    bool ondamage = false;
    float rdamage = 0;

    void OnShow() override;
    void OnContactEnter(eng::Collider& other) override;
    void load(const eng::Fields& f, eng::SceneLoadContext& ctx) override;

    void GetData(float getdamage, int gettype, const std::string& getname, int getspitem);
    eng::Routine AnimeationEnd(float time);
};

class PerDamage : public eng::Component<PerDamage> {
public:
    static constexpr const char* kType = "PerDamage";
    eng::Object* eltdamage = nullptr;  // shown at each step
    float lifetime = 0.5f;             // seconds of scaled time
    float hittime = 0;                 // delay before the first step

    void OnBegin() override;
    void load(const eng::Fields& f, eng::SceneLoadContext& ctx) override;
    void remapClone(const eng::CloneMap& map) override;

    eng::Routine LaserUpdate(float time);
    eng::Routine LaserShot(float time);
};

}  // namespace game
