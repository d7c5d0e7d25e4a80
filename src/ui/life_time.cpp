#include "ui/life_time.h"

#include "core/core_system.h"
#include "engine/object.h"
#include "engine/scene_file.h"

namespace game {

void LifeTime::load(const eng::Fields& f, eng::SceneLoadContext&) {
    time = f.number("time", time);
    if (!(time >= 0)) {  // a NaN would wait for ever
        f.bad("time", "must be 0 or more seconds");
        time = 0;
    }
    destroy = f.flag("destroy", destroy);
}

// Hiding the object ends this routine, so a shortened showing neither saves nor hides later.
void LifeTime::OnShow() { StartRoutine(Lifetimer()); }

eng::Routine LifeTime::Lifetimer() {
    co_await eng::WaitSeconds{time / 2.0};
    if (object().name() == "로딩창")
        if (CoreSystem* cs = CoreSystem::SharedSystem()) cs->DataSave();
    co_await eng::WaitSeconds{time / 2.0};
    if (destroy) object().destroy();
    else if (object().activeSelf()) object().setActive(false);
}

}  // namespace game
