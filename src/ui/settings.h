#pragma once
// The player's three device settings (music, effects, graphics quality) and how each is
// applied: the mixer levels, the display resolution and the UI scaling, and the pictures of
// the two settings panels ("메뉴모음 / 메인설정창" and "게임컨트롤러 / 플레이설정창").
//
// A part of the controller (CoreSystem::settings()); the controller binds the scene root and
// the sound holders once it has found or made them. Each
// change is also written to the preferences store as it is made: the save pass writes the
// same keys, but it is held back until the tutorial is over, and a toggle made before then
// would otherwise be forgotten at the next start.
#include "ui/sound.h"

namespace eng {
class Object;
}

namespace game {

// The resolution the game asked the display for. The window keeps its size: the scene is
// drawn this wide (never wider than the window) and scaled up to it.
struct DisplayRequest {
    int width = 0;
    int height = 0;
    bool fullScreen = false;
};

// What the settings reach: the root "전체오브젝트" (Allobj) and the sound holders, none before
// the data build. The controller binds them as it finds or makes them; values, not a pointer
// back to the controller, so a copy of it never reaches into the original.
struct SettingsContext {
    eng::Object* root = nullptr;
    Sound* sound = nullptr;
};

struct Settings {
    // Stored under the same names in the preferences store.
    int g_bgm = 0;      // music: 1 on, 0 off (stored default 1)
    int g_sfx = 0;      // effects: 1 on, 0 off (stored default 1)
    int g_grapqul = 0;  // graphics quality: 1 low, 2 middle, 3 high (stored default 2)
    Mixer mixer;        // exposes "배경음" and "환경음"

    // The quality row last applied. Our renderer has neither multisampling nor mipmaps: with
    // no anti-aliasing textures are sampled nearest, and each mipmap level dropped halves the
    // raster of the sprites.
    int antiAliasing = 0;  // samples
    int textureLimit = 0;  // mipmap levels dropped
    DisplayRequest resolution;

    SettingsContext ctx;

    // Start-up: the three stored values (missing ones take their defaults), then the quality.
    void ReadSettings();
    // Toggles, applied at once: the mixer level (once the holders exist), the pictures, the store.
    void SetBgmSound();
    void SetSfxSound();
    // Applies a quality: 1, 2 or 3 picks its row of the table; any other value keeps the
    // anti-aliasing and texture limit and asks for 1280 pixels.
    void SetGrapQual(int set);
    // The check boxes in both panels and the quality buttons of the main panel; a button that
    // is missing, or has no image, is passed over.
    void OptionImgRenew();
};

}  // namespace game
