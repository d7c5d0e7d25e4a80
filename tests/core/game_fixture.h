#pragma once
// Shared set-up for the game's behaviour tests: a manual clock stepped frame by frame, a fake
// device, a scratch user folder, and the log captured instead of printed.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/core_system.h"
#include "support/log_capture.h"
#include "engine/engine.h"
#include "engine/physics.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "engine/scene.h"
#include "engine/time.h"
#include "platform/device.h"
#include "app/menu_manager.h"

namespace gametest {

// Log lines seen while alive; stderr stays quiet.
using LogCapture = ::LogLines;

// Creates every missing object along a " / " path below `from`; answers the last one.
inline eng::Object* MakePath(eng::Object* from, const std::string& path) {
    eng::Object* o = from;
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find(" / ", start);
        if (end == std::string::npos) end = path.size();
        const std::string name = path.substr(start, end - start);
        eng::Object* next = o->findChild(name);
        o = next ? next : o->createChild(name);
        start = end + 3;
    }
    return o;
}

inline std::string scratchDir(const std::string& tag) {
    static int counter = 0;
    auto dir = std::filesystem::temp_directory_path() /
               ("km_" + tag + "_" + std::to_string(::getpid()) + "_" + std::to_string(++counter));
    std::filesystem::create_directories(dir);
    return dir.string();
}

// A dispatcher whose name table holds probe rows and records every row that matched, as
// "kind:name" (u tapped, d pressed this frame, h held), and how many passes it made.
struct ProbeMenu : game::MenuManager {
    std::vector<std::pair<char, std::string>> rows{{'u', "A"}, {'d', "A"}, {'h', "A"}, {'u', "B"}};
    std::vector<std::string> hits;
    int passes = 0;
    void NameTable() override {
        ++passes;
        for (auto& [kind, name] : rows) {
            const bool hit = kind == 'u' ? GetbtupCallback(name) : kind == 'd' ? GetbtdnCallback(name) : GetbtCallback(name);
            if (hit) hits.push_back(std::string(1, kind) + ":" + name);
        }
    }
};

// The first behaviour of type T in the scene, in scene order.
template <class T>
T* findFirst(const eng::Scene& scene) {
    T* found = nullptr;
    scene.visit([&](eng::Object& o) {
        if (!found) found = o.get<T>();
        return !found;
    });
    return found;
}

// A scene stepped the way the engine runs a frame, without a window or a renderer.
class GameFrame {
public:
    eng::ManualClock clock;
    eng::Scene scene{"test"};
    platform::FakeDevice* device = nullptr;
    LogCapture log;

    GameFrame() {
        eng::Time::reset(&clock);
        eng::Time::setTimeScale(1);
        eng::VirtualInput::clear();
        auto d = std::make_unique<platform::FakeDevice>();
        device = d.get();
        platform::Device::install(std::move(d));
    }
    ~GameFrame() {
        scene.clear();
        platform::Device::install(nullptr);
        eng::VirtualInput::clear();
        eng::Time::setTimeScale(1);
    }
    void step(double dt = 1.0 / 60) {
        clock.advance(dt);
        eng::Time::beginFrame();
        eng::stepScene(scene, {.collide = &eng::Physics::step});
    }
    void seconds(double s) {
        const int n = static_cast<int>(s * 60 + 0.5);
        for (int i = 0; i < n; ++i) step();
    }

    // The objects the controller looks for at start-up, all inactive below an inactive root.
    eng::Object* buildMainTree() {
        eng::Object* all = scene.createRoot("전체오브젝트");
        all->setActive(false);
        all->createChild("로드게임")->createChild("로딩게이지");
        all->createChild("게임플레이")->createChild("기준점");
        scene.createRoot("게임화면")->createChild("드래그")->createChild("인게임드래그")->createChild("기준점");
        return all;
    }
    game::CoreSystem* addController() {
        return scene.createRoot("GameSystem")->add<game::CoreSystem>();
    }
};

}  // namespace gametest
