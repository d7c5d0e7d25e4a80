/*
 * Shows rewarded adverts and opens the store page. A show does not call `done` itself but posts
 * the result to MainThreadQueue, whereas opening a store page answers through its return value.
 */
#include "platform/adverts.h"

#include <SDL.h>

#include "engine/log.h"
#include "engine/main_thread_queue.h"
#include "platform/http.h"

namespace platform {

void NoAdverts::show(const std::string&, Done done) {
    eng::MainThreadQueue::post([done = std::move(done)] { done(AdResult::Failed); });
}

void FakeAdverts::show(const std::string& placement, Done done) {
    shown.push_back(placement);
    // Settled at the call, so changing `ready` or `result` during the delay does not alter a show
    // already under way.
    const AdResult r = ready ? result : AdResult::Failed;
    eng::MainThreadQueue::postAfterFrames(delayFrames, [done = std::move(done), r] { done(r); });
}

bool DesktopStorePage::open(const std::string& url) {
    // Only a web address reaches the system's opener: anything else could start a program.
    if (!IsWebAddress(url)) {
        eng::logWarn("store page not opened: \"%s\" is not an http or https address", url.c_str());
        return false;
    }
    if (SDL_OpenURL(url.c_str()) != 0) {
        eng::logWarn("store page not opened: %s", SDL_GetError());
        return false;
    }
    return true;
}

bool FakeStorePage::open(const std::string& url) {
    if (!IsWebAddress(url)) return false;
    opened.push_back(url);
    return true;
}

}  // namespace platform
