#include "platform/device.h"

#include <SDL.h>
#include <ifaddrs.h>
#include <net/if.h>

#include <cctype>

#include "engine/engine.h"

namespace platform {
namespace {
std::unique_ptr<Device>& slot() {
    static std::unique_ptr<Device> d;
    return d;
}
}  // namespace

Device& Device::get() {
    if (!slot()) slot() = std::make_unique<SdlDevice>();
    return *slot();
}

void Device::install(std::unique_ptr<Device> d) { slot() = std::move(d); }

std::string SdlDevice::systemLanguage() const {
    std::string out;
    if (SDL_Locale* locales = SDL_GetPreferredLocales()) {
        if (locales[0].language) out = locales[0].language;
        // The region matters to some languages (Chinese): "zh" and "TW" come apart.
        if (locales[0].language && locales[0].country && *locales[0].country) out += std::string("-") + locales[0].country;
        SDL_free(locales);
    }
    for (auto& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

bool SdlDevice::isAndroid() const {
#ifdef __ANDROID__
    return true;
#else
    return false;
#endif
}

bool SdlDevice::internetReachable() const {
    // What a phone reports too: a network is up, not that a server answers. No traffic, so
    // it is cheap enough for the main thread.
    ifaddrs* list = nullptr;
    if (::getifaddrs(&list) != 0) return false;
    bool up = false;
    for (ifaddrs* a = list; a && !up; a = a->ifa_next) {
        const unsigned flags = a->ifa_flags;
        up = a->ifa_addr && (flags & IFF_UP) && (flags & IFF_RUNNING) && !(flags & IFF_LOOPBACK);
    }
    ::freeifaddrs(list);
    return up;
}

std::string SdlDevice::appVersion() const { return KM_APP_VERSION; }

void SdlDevice::quitApp() { eng::Engine::requestQuit(); }

}  // namespace platform
