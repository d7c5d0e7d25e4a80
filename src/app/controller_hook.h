#pragma once
// The hooks the controller installs on the parts it owns (the saved game, the online road).
// A copy of the controller copies its parts with their hooks, so a hook never holds the
// controller's address: it holds a handle to the controller it was made for, acts on that one
// while it lives and does nothing (answering an empty value) once it is gone.
#include <utility>

#include "core/core_system.h"
#include "engine/handle.h"

namespace game {

// fn(CoreSystem&, args...) as a callable of args... bound to `owner`.
template <class Fn>
auto ControllerHook(CoreSystem& owner, Fn fn) {
    return [self = eng::Handle<CoreSystem>(&owner), fn = std::move(fn)](auto&&... args) {
        using R = decltype(fn(std::declval<CoreSystem&>(), std::forward<decltype(args)>(args)...));
        if (CoreSystem* cs = self.get()) return fn(*cs, std::forward<decltype(args)>(args)...);
        return R();
    };
}

}  // namespace game
