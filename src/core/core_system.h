#pragma once
// The controller of the main scene: the single instance every other behaviour reaches
// through SharedSystem(), the scene references found at start-up and the state shared by
// the touch bridge, the dispatcher and the loading displays.
//
// It holds only what the behaviours built so far need; the records, tables and the rest of
// start-up join it as they are written. Fields are public on purpose: the game's parts read
// and write them directly, by the names the design gives them.
#include <array>
#include <memory>
#include <optional>
#include <string>

#include "engine/behaviour.h"
#include "engine/math.h"

namespace eng {
class Object;
}

namespace game {

struct Sound;

class CoreSystem : public eng::Component<CoreSystem> {
public:
    static constexpr const char* kType = "CoreSystem";

    static CoreSystem* instance;
    // The controller, or nullptr before its OnCreate and after its removal.
    static CoreSystem* SharedSystem() { return instance; }

    CoreSystem() = default;
    CoreSystem(const CoreSystem&) = default;
    ~CoreSystem() override;

    // --- scene references (OnBegin) ---------------------------------------------------------
    eng::Object* Allobj = nullptr;     // root "전체오브젝트"
    eng::Object* ingame = nullptr;     // "게임화면 / 드래그 / 인게임드래그": the battle field
    eng::Object* LoadGame = nullptr;   // Allobj / "로드게임" / "로딩게이지": the loading display

    // --- start-up and load state -------------------------------------------------------------
    int g_test = 0;       // 1 off Android: local save, no version check
    int g_gameload = 0;   // 0 loading, 2 waiting for the title touch, 1 running
    int g_gamestart = 0;  // non-zero while a battle runs
    int loadgage = 0;     // progress of the saved-game read, of loadfull
    int loadfull = 0;
    std::array<std::string, 6> debugslog{};  // lines 1..5 of the debug overlay

    // --- touch bridge (ButtonHandler writes, MenuManager reads) -------------------------------
    float onbutton = 0;  // seconds left of the press window
    // Null until the first bridge event: null never matches a name, "" is "nothing pending".
    std::optional<std::string> clickobjname;
    std::optional<std::string> btdownobjname;
    eng::Object* selectobject = nullptr;  // widget of the last press or tap
    eng::Vec2 dragvec{};                  // size of the current stage map

    std::shared_ptr<Sound> sound;  // none until the data build makes the holders

    // Save requests so far. Saving itself arrives with persistence; until then a request is
    // only counted, so the callers' timing can already be checked.
    int savecount = 0;

    void OnCreate() override;
    void OnBegin() override;
    void OnRemoved() override;
    void load(const eng::Fields& f, eng::SceneLoadContext& ctx) override;

    // Pointer in world space through the main camera, z = 0.
    eng::Vec3 GetMousePosion() const;
    // Pointer in screen pixels, z = 0 (camera dragging).
    eng::Vec3 GetDragMousePosion() const;

    // A Korean text in the current language. No language pack is loaded yet, so every text
    // stands for itself.
    std::string LanguageNRenew(const std::string& text) const;

    void DataSave();

private:
    void FindSceneObjects();
    void ShowSceneObjects();
};

}  // namespace game
