#pragma once
// A battle-sized scene: the slot panels, the five battle tanks with their markers, one map
// with its tank spawn points, and a controller whose start-up is skipped, so each test sets
// only the records it needs and steps the battle clock on a manual clock.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include <pugixml.hpp>

#include "core/core_system.h"
#include "engine/animator.h"
#include "engine/ui.h"
#include "core/game_fixture.h"
#include "ui/button_handler.h"

namespace battletest {

// A tap on a button named `name`, as the touch bridge reports it: the root object of that
// name (made on first use) gets the tap; the caller then runs the frames the dispatcher needs.
inline void TapNamed(eng::Scene& scene, const std::string& name) {
    eng::Object* o = scene.findRoot(name);
    if (!o) o = scene.createRoot(name);
    if (!o->get<game::ButtonHandler>()) o->add<game::ButtonHandler>();
    eng::PointerEvent ev{};
    o->get<game::ButtonHandler>()->OnTap(ev);
}

// The controller without its start-up spine: no language pass, no load.
struct BattleCore : game::CoreSystem {
    void OnBegin() override {}
};

inline const std::string kLower = "게임컨트롤러 / 조작버튼 / 아래메뉴 / 업그레이드 / 업그레이드탱크";
inline constexpr const char* kModel = "메인T";

class BattleScene : public ::testing::Test {
protected:
    gametest::GameFrame f;
    game::CoreSystem* cs = nullptr;
    eng::Object* all = nullptr;
    eng::Object* maps = nullptr;
    pugi::xml_document script;

    void SetUp() override {
        all = f.scene.createRoot("전체오브젝트");
        eng::Object* field = f.scene.createRoot("게임화면")->createChild("드래그")->createChild("인게임드래그");
        eng::Object* players = field->createChild("플레이어");
        eng::Object* markers = players->createChild("플레이어이동지점");
        maps = field->createChild("맵모음");
        maps->createChild("재생이미지");
        maps->createChild("외각벽");
        eng::Object* map = maps->createChild("맵1");
        map->add<eng::RectTransform>()->sizeDelta = {3200, 1800};
        eng::Object* spawns = map->createChild("탱크스폰");
        f.scene.createRoot("mcameras")->createChild("Main Camera");
        cs = f.scene.createRoot("GameSystem")->add<BattleCore>();
        cs->Allobj = all;
        cs->ingame = field;
        cs->playingplayer = players;
        cs->camera_s = f.scene.find("mcameras / Main Camera");
        cs->mapsize = {3200, 1800};  // the map's size, as the stage set-up gives it
        for (int s = 1; s <= 5; ++s) {
            const std::string n = std::to_string(s);
            eng::Object* slot = MakePath(all, kLower + n);
            slot->add<eng::Image>();
            MakePath(slot, "탱크")->add<eng::Image>();
            cs->respmoney[static_cast<size_t>(s)] = MakePath(slot, "탱크정보가림 / 탱크소환 / 가격")->add<eng::Text>();
            eng::Object* tank = players->createChild("플레이캐릭터" + n);
            eng::Object* body = tank->createChild(kModel);
            for (const char* part : {"포탑", "포탑빛", "구동부", "구동부빛"}) body->createChild(part)->add<eng::Image>();
            eng::Object* bar = tank->createChild("상태바");
            bar->createChild("레벨업확인")->setActive(false);
            for (const char* icon : {"얼음", "번개", "독"}) MakePath(bar, std::string("디버프 / ") + icon)->setActive(false);
            tank->createChild("선택범위");
            tank->createChild("레벨표시");
            cs->playingtank[static_cast<size_t>(s - 1)] = tank;
            markers->createChild("이동지점" + n);
            spawns->createChild("탱크스폰" + n)->setPosition({100.0f * static_cast<float>(s), -50, 0});
        }
        cs->bolttext = all->createChild("부품text")->add<eng::Text>();
        cs->InitMapData();
        // Tank kind 1 in slot 1, kind 2 in slot 2, the others empty.
        for (int k : {1, 2}) {
            game::PlonData& t = cs->playerdata.tank[static_cast<size_t>(k)];
            t.modelname = kModel;
            t.plonlasthp = 40;
            t.plonhp = 40;
            t.cost = {100, 200, 300, 400, 500};
            t.turretimg = {"turret0", "turret1", "turret2"};
            t.basebodyimg = {"hull0", "hull1", "hull2"};
        }
        cs->playerdata.batchtank = {1, 2, 0, 0, 0};
        cs->resptime = 0.3f;
        f.step();  // the controller is live: routines may start
    }

    static eng::Object* MakePath(eng::Object* from, const std::string& path) { return gametest::MakePath(from, path); }

    // A wave script of 1500 rows for stage index 0, every entry 0 but those given.
    void LoadScript(std::initializer_list<std::pair<int, int>> stepAndType = {}) {
        script.reset();
        pugi::xml_node root = script.append_child("root");
        for (int r = 0; r < game::Cons::maxtimeline; ++r) {
            pugi::xml_node row = root.append_child("text");
            for (int p = 1; p <= 6; ++p) {
                int v = 0;
                if (p == 1)
                    for (auto [step, type] : stepAndType)
                        if (step == r) v = type;
                row.append_child(("m" + std::to_string(p)).c_str()).text().set(v);
            }
        }
        auto& rows = cs->round_nodes[0];
        rows.clear();
        for (pugi::xml_node row : root.children("text")) rows.push_back(row);
    }

    game::PlonData& Tank(int slot) {
        return cs->playerdata.tank[static_cast<size_t>(cs->playerdata.batchtank[static_cast<size_t>(slot - 1)])];
    }
    // One frame of dt seconds through the controller's own Tick.
    void Frame(double dt) { f.step(dt); }
};

}  // namespace battletest
