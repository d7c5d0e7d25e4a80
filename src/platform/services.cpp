/*
 * Keeps one set of services for the whole process. get() fills the slot with the desktop set on
 * first need, install() puts another set there, and reset() empties it so that the next get()
 * builds afresh.
 */
#include "platform/services.h"

#include "engine/engine.h"

namespace platform {
namespace {
// A local static is built at first use, so it does not depend on the initialization order of other
// files.
std::unique_ptr<Services>& slot() {
    static std::unique_ptr<Services> s;
    return s;
}
}  // namespace

Services Services::desktop(const ServiceSettings& settings, const std::string& userDir) {
    Services s;
    s.settings = settings;
    s.game = std::make_unique<DesktopGameService>(settings.cloudFolder(userDir));
    s.http = std::make_unique<CurlHttpClient>(
        HttpLimits{settings.connectTimeoutMs, settings.totalTimeoutMs, settings.maxBodyBytes, {}});
    s.adverts = std::make_unique<NoAdverts>();
    s.store = std::make_unique<DesktopStorePage>();
    return s;
}

Services Services::fakes(const ServiceSettings& settings) {
    Services s;
    s.settings = settings;
    s.game = std::make_unique<FakeGameService>();
    s.http = std::make_unique<FakeHttpClient>();
    s.adverts = std::make_unique<FakeAdverts>();
    s.store = std::make_unique<FakeStorePage>();
    return s;
}

Services& Services::get() {
    if (!slot()) {
        const std::string& dir = eng::Engine::userDir();
        slot() = std::make_unique<Services>(desktop(ServiceSettings::load(dir), dir));
    }
    return *slot();
}

// Destroys the previous set, so references from an earlier get() must not be used afterwards; the
// same holds for reset().
void Services::install(Services s) { slot() = std::make_unique<Services>(std::move(s)); }

void Services::reset() { slot().reset(); }

}  // namespace platform
