#pragma once
// The online services the game talks to, in one place: the game service, the web client, the
// advert service and the store page, with the settings they were made from. The window and
// headless builds use the desktop set; tests and the headless runner install fakes.
#include <memory>
#include <string>

#include "platform/adverts.h"
#include "platform/game_service.h"
#include "platform/http.h"
#include "platform/settings.h"
#include "platform/web_checks.h"

namespace platform {

struct Services {
    ServiceSettings settings;
    std::unique_ptr<GameService> game;
    std::unique_ptr<HttpClient> http;
    std::unique_ptr<Adverts> adverts;
    std::unique_ptr<StorePage> store;

    // The web pages through this set's client and settings.
    WebChecks web() { return WebChecks(*http, settings); }

    // The desktop set: a cloud folder game service, libcurl, no adverts, the system browser.
    static Services desktop(const ServiceSettings& settings, const std::string& userDir);
    // Fakes throughout (with the given settings), for tests.
    static Services fakes(const ServiceSettings& settings = {});

    // The installed set; without one, the desktop set from "<userDir>/services.json" of the
    // running engine.
    static Services& get();
    static void install(Services s);
    static void reset();
};

}  // namespace platform
