/*
 * Turns changes of a behaviour's flags into hook calls and notices to its scene; the flag is
 * stored first, so code called from here already sees the new state.
 */
#include "engine/behaviour.h"

#include "engine/log.h"
#include "engine/object.h"
#include "engine/scene.h"

namespace eng {

// The copy's created_, begun_ and showing_ start false, so it goes through its own first
// activation.
Behaviour::Behaviour(const Behaviour& other) : enabled_(other.enabled_) {}

Behaviour::~Behaviour() {
    if (host_ && host_->scene()) host_->scene()->forget(this);
}

bool Behaviour::isLive() const {
    if (!enabled_ || !host_ || !host_->scene()) return false;
    // An object waiting for removal, or under one, is already out of play.
    for (const Object* o = host_; o; o = o->parent())
        if (!o->activeSelf() || o->pendingDestroy()) return false;
    return true;
}

void Behaviour::setEnabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    if (!host_ || !host_->scene()) return;
    host_->scene()->touchLiveBelow(host_, hooks_ & kHookTick);
    if (!host_->activeInHierarchy()) return;
    // Before OnCreate has run, enabling sends no OnShow from here. showing_ is set ahead of the
    // hook, so an OnShow that disables its own behaviour still gets the matching OnHide.
    if (on && created_ && !showing_) {
        showing_ = true;
        if (!begun_) host_->scene()->queueBegin(this);
        OnShow();
    } else if (!on && showing_) {
        showing_ = false;
        // A routine started from OnHide is refused, as enabled_ is already false.
        routines_.stopAll();
        OnHide();
    }
}

void Behaviour::setAsleep(bool on) {
    if (asleep_ == on) return;
    asleep_ = on;
    if (host_ && host_->scene() && (hooks_ & kHookTick)) host_->scene()->sleepChanged(this);
}

RoutineRef Behaviour::StartRoutine(Routine r) {
    if (!isLive()) {
        logWarn("routine not started: %s on \"%s\" is not active", typeName(), host_ ? host_->name().c_str() : "?");
        return {};
    }
    RoutineRef ref = routines_.start(std::move(r));
    // routineHost_ keeps a second routine from listing this behaviour twice.
    if (!routines_.empty() && !routineHost_) host_->scene()->addRoutineHost(this);
    return ref;
}

}  // namespace eng
