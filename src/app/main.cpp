// The game's entry point: options, engine start-up, the boot scene, then the window loop or a
// script.
//
// A script always runs on the simulated clock, one frame per 1/60 s, so its results do not
// depend on the machine. With --headless nothing is drawn but its screenshots; without it the
// window opens and shows each simulated frame as it runs (clicks into the window then reach
// the game too, so leave it alone while the script runs).
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <string>

#include "app/options.h"
#include "app/game_components.h"
#include "engine/engine.h"
#include "engine/render.h"
#include "engine/script_runner.h"
#include "engine/time.h"
#include "platform/device.h"
#include "platform/services.h"

namespace {

constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;

int usageError(const std::string& program, const std::string& what) {
    std::cerr << program << ": " << what << "\n" << app::usage(program);
    return kExitUsage;
}

}  // namespace

// Script verbs of the game's own: "service fake PLAN" puts a scripted game service in place of
// the desktop one (PLAN as platform::FakeGameService::applyPlan reads it), "internet off" and
// "internet on" make the device report no connection, or the real state again.
void addGameVerbs() {
    eng::ScriptRunner::addVerb("service", [](const std::string& arg, std::string& error) {
        const std::string kind = arg.substr(0, arg.find(' '));
        if (kind != "fake") {
            error = "service expects \"fake\" and a plan, not \"" + arg + "\"";
            return false;
        }
        auto fake = std::make_unique<platform::FakeGameService>();
        const std::string plan = arg.size() > 4 ? arg.substr(5) : std::string();
        if (!fake->applyPlan(plan, &error)) return false;
        platform::Services::get().game = std::move(fake);
        return true;
    });
    eng::ScriptRunner::addVerb("internet", [](const std::string& arg, std::string& error) {
        if (arg == "on") {
            platform::Device::install(nullptr);
            return true;
        }
        if (arg != "off") {
            error = "internet expects on or off, not \"" + arg + "\"";
            return false;
        }
        const platform::SdlDevice real;
        auto d = std::make_unique<platform::FakeDevice>();
        d->language = real.systemLanguage();
        d->android = real.isAndroid();
        d->version = real.appVersion();
        d->online = false;
        platform::Device::install(std::move(d));
        return true;
    });
}

int main(int argc, char** argv) {
    const std::string program = argc > 0 ? std::filesystem::path(argv[0]).filename().string() : "kestrelmoor";
    app::Options opt;
    std::string error;
    if (!app::parseOptions(argc, argv, opt, error)) return usageError(program, error);
    if (opt.help) {
        std::cout << app::usage(program);
        return 0;
    }
    if (opt.headless && opt.script.empty()) return usageError(program, "--headless needs a script to run (--script FILE)");
    if (!opt.dataDir.empty()) {
        std::error_code ec;
        if (!std::filesystem::is_directory(opt.dataDir, ec)) return usageError(program, "--data: \"" + opt.dataDir + "\" is not a folder");
    }

    eng::ManualClock simulated;
    eng::EngineConfig cfg;
    cfg.headless = opt.headless;
    cfg.width = opt.headless ? 1600 : 1280;
    cfg.height = opt.headless ? 900 : 720;
    cfg.dataDir = opt.dataDir;
    cfg.userDir = opt.userDir;
    cfg.seed = opt.seed;
    cfg.seedGiven = opt.seedGiven;
    if (!opt.script.empty()) cfg.clock = &simulated;

    if (!eng::Engine::init(cfg, &error)) {
        std::cerr << program << ": the engine could not start: " << error << "\n";
        return kExitFailure;
    }
    platform::ServiceSettings services = platform::ServiceSettings::load(eng::Engine::userDir());
    if (!opt.cloudDir.empty()) services.cloudDir = opt.cloudDir;
    if (opt.deviceRoad) services.deviceRoad = true;
    platform::Services::install(platform::Services::desktop(services, eng::Engine::userDir()));
    game::registerComponents();
    // The scene manager has already logged why (the file and what is wrong in it).
    if (!eng::Engine::scenes().load(game::kBootScene, &error)) {
        eng::Engine::shutdown();
        return kExitFailure;
    }

    int status = 0;
    if (opt.script.empty()) {
        eng::Engine::runWindowLoop();
    } else {
        addGameVerbs();
        eng::ScriptRunner runner(simulated);
        if (!opt.headless) {
            runner.setFrameHook([] {
                eng::Engine::pumpEvents();
                if (eng::Scene* s = eng::Engine::scene()) eng::Renderer::present(*s);
            });
        }
        const eng::ScriptResult result = runner.runFile(opt.script);
        if (!result.ok) {
            std::cerr << result.message << "\n";
            status = kExitFailure;
        }
    }
    // The quit hook runs inside the shutdown and may still save through the services.
    eng::Engine::shutdown();
    platform::Services::reset();
    return status;
}
