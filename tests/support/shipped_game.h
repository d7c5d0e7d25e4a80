#pragma once
// The shipped game, headless, on a manual clock: boots the real scenes to the title, takes the
// title touch, and steps frames of 1/60 s. Used by the battle tests on the shipped scene, the
// soak and the battle benchmark, so it depends on no test framework.
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>

#include <unistd.h>

#include "core/core_system.h"
#include "app/game_components.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/scene.h"
#include "engine/script_runner.h"
#include "engine/time.h"
#include "platform/device.h"
#include "units/monster.h"

namespace gamesupport {

class ShippedGame {
public:
    eng::ManualClock clock;
    game::CoreSystem* cs = nullptr;
    std::string error;  // why boot() failed
    bool headless = true;  // false: a window (under SDL's dummy video driver) that every frame draws into

    explicit ShippedGame(const std::string& tag) {
        static int counter = 0;
        user_ = (std::filesystem::temp_directory_path() /
                 ("km_" + tag + "_" + std::to_string(::getpid()) + "_" + std::to_string(++counter)))
                    .string();
        std::filesystem::create_directories(user_);
    }
    ~ShippedGame() {
        if (booted_) eng::Engine::shutdown();
        platform::Device::install(nullptr);
        std::error_code ec;
        std::filesystem::remove_all(user_, ec);
    }
    ShippedGame(const ShippedGame&) = delete;
    ShippedGame& operator=(const ShippedGame&) = delete;

    // Boots to the title and takes its touch; false with `error` set when anything is missing.
    bool boot() {
        platform::Device::install(std::make_unique<platform::FakeDevice>());
        eng::EngineConfig cfg;
        cfg.headless = headless;
        cfg.userDir = user_;
        cfg.clock = &clock;
        if (!eng::Engine::init(cfg, &error)) return false;
        booted_ = true;
        game::registerComponents();
        if (!eng::Engine::scenes().load(game::kBootScene)) {
            error = "boot scene did not load";
            return false;
        }
        for (int i = 0; i < 900 && !(cs && cs->g_gameload == 2); ++i) {
            frames(1);
            cs = game::CoreSystem::SharedSystem();
        }
        if (!cs || cs->g_gameload != 2) {
            error = "the game never reached the title";
            return false;
        }
        if (!run("tap 전체오브젝트 / 로드게임 / TouchScreen")) return false;
        return cs->g_gameload == 1;
    }

    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            clock.advance(eng::ScriptRunner::kFrameSeconds);
            eng::Engine::frame();
        }
    }

    // Script commands (see script_runner.h), run as a player would; false with `error` set.
    bool run(const std::string& commands) {
        std::ostringstream out;
        eng::ScriptRunner runner(clock, out);
        const eng::ScriptResult r = runner.runText(commands, "inline");
        if (!r.ok) error = r.message;
        return r.ok;
    }

    // Active enemies on the field: buildings (size above 50) or monsters.
    int enemies(bool buildings) const {
        int n = 0;
        for (eng::Object* e : cs->enemy)
            if (e && e->activeInHierarchy())
                if (auto* m = e->get<game::Monster>(); m && m->IsBuilding() == buildings) ++n;
        return n;
    }

    // The user folder the game reads its saved game from (write one there before boot()).
    const std::string& userDir() const { return user_; }

    eng::Object* find(const std::string& path) const { return eng::Engine::scene()->find(path); }
    bool active(const std::string& path) const {
        eng::Object* o = find(path);
        return o && o->activeInHierarchy();
    }

private:
    std::string user_;
    bool booted_ = false;
};

}  // namespace gamesupport
