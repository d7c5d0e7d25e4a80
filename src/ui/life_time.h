#pragma once
// Hides (or removes) its object a fixed time after each showing. The play area's loading
// window "로딩창" also asks for a save half-way through its life.
#include "engine/behaviour.h"
#include "engine/routine.h"

namespace game {

class LifeTime : public eng::Component<LifeTime> {
public:
    static constexpr const char* kType = "LifeTime";
    float time = 0;        // seconds of scaled time after each showing
    bool destroy = false;  // at the end: remove the object instead of hiding it

    void OnShow() override;
    eng::Routine Lifetimer();
    void load(const eng::Fields& f, eng::SceneLoadContext& ctx) override;
};

}  // namespace game
