/*
 * Answers questions about the running device from SDL, the system's interface list and the build,
 * and holds the one Device the game asks. Device::get and Device::install share that single slot.
 * The internet check is a pass over the listed interfaces, with no connection made.
 */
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
    // An empty slot is filled on demand, which is how install(nullptr) brings the real device
    // back. Installing destroys the previous device, so a reference from get must not be kept
    // across it.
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
        // One call frees the whole list with its strings, so the parts had to be copied into `out`
        // first.
        SDL_free(locales);
    }
    // The cast to unsigned char matters: tolower is undefined for negative values. "en" with "US"
    // ends up as "en-us".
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

std::vector<NetInterface> SystemInterfaces() {
    std::vector<NetInterface> out;
    ifaddrs* list = nullptr;
    if (::getifaddrs(&list) != 0) return out;
    for (ifaddrs* a = list; a; a = a->ifa_next) {
        NetInterface n;
        n.name = a->ifa_name ? a->ifa_name : "";
        // getifaddrs may list an interface with no address, leaving this pointer null.
        n.hasAddress = a->ifa_addr != nullptr;
        n.up = (a->ifa_flags & IFF_UP) != 0;
        n.running = (a->ifa_flags & IFF_RUNNING) != 0;
        n.loopback = (a->ifa_flags & IFF_LOOPBACK) != 0;
        out.push_back(std::move(n));
    }
    ::freeifaddrs(list);
    return out;
}

bool AnyNetworkUp(const std::vector<NetInterface>& interfaces) {
    for (const NetInterface& n : interfaces)
        if (n.hasAddress && n.up && n.running && !n.loopback) return true;
    return false;
}

// Cheap enough for the main thread: the interface list only.
bool SdlDevice::internetReachable() const { return interfaces_ && AnyNetworkUp(interfaces_()); }

std::string SdlDevice::appVersion() const { return KM_APP_VERSION; }

void SdlDevice::quitApp() { eng::Engine::requestQuit(); }

}  // namespace platform
