#include "ui/settings.h"

#include <cmath>
#include <cstdint>

#include "engine/object.h"
#include "engine/prefs.h"
#include "engine/render.h"
#include "engine/sprite.h"
#include "engine/ui.h"

namespace game {
namespace {

constexpr int kDefaultOn = 1;
constexpr int kDefaultQuality = 2;
constexpr float kCameraSize = 450;

constexpr const char* kCheckOn = "Imagekr/UI/setting/Btn_checkON";
constexpr const char* kCheckOff = "Imagekr/UI/setting/Btn_NcheckOff";
constexpr const char* kQualityOn = "Imagekr/UI/setting/Btn_NcheckON";
constexpr const char* kQualityOff = "Imagekr/UI/setting/Btn_NcheckOff";

constexpr const char* kScalers[] = {"메뉴모음", "게임플레이", "게임컨트롤러", "최상위", "로드게임", "업데이트게임"};
// In order of quality: OptionImgRenew reads entry q - 1 for quality q.
constexpr const char* kQualityButtons[] = {"MBT성능저", "MBT성능중", "MBT성능고"};

struct QualityRow {
    int antiAliasing;
    int textureLimit;
    int width;
};
constexpr QualityRow kQuality[] = {{0, 3, 960}, {2, 2, 1280}, {4, 0, 1920}};
constexpr int kOtherWidth = 1280;

// Writes a setting unless the store already reads back that value (with its default), so
// applying the stored quality at start-up leaves an empty store empty.
void remember(const char* key, int value, int def) {
    // The default has to match the one in ReadSettings: with 0 here, switching the music off on an
    // empty store would write nothing and the next start would read 1.
    if (eng::Prefs::getInt(key, def) != value) eng::Prefs::setInt(key, value);
}

// W / w x h to the nearest integer, halves to even, in exact integer arithmetic.
int scaledHeight(int64_t W, int64_t w, int64_t h) {
    if (w <= 0) return 0;
    const int64_t num = W * h;
    int64_t q = num / w;
    const int64_t twice = 2 * (num % w);
    // 1280 wide on a 1366 x 768 screen: 983040 / 1366 is 719 remainder 886, and 1772 > 1366 rounds
    // up to 720.
    if (twice > w || (twice == w && q % 2 != 0)) ++q;
    return static_cast<int>(q);
}

// Taller than 16:9, i.e. 16 / w x h > 9, without the rounding of a division.
bool tallerThanWide(int64_t w, int64_t h) { return 16 * h > 9 * w; }

void setPicture(eng::Object* panel, const char* button, const char* sprite) {
    if (!panel) return;
    eng::Object* o = panel->findDescendant(button);
    if (eng::Image* img = o ? o->get<eng::Image>() : nullptr) img->setSprite(sprite);
}

}  // namespace

void Settings::ReadSettings() {
    // A toggle is 0 or 1; a negative one is a damaged file, not a choice.
    const auto toggle = [](const char* key) {
        const int v = eng::Prefs::getInt(key, kDefaultOn);
        return v < 0 ? kDefaultOn : v;
    };
    g_bgm = toggle("g_bgm");
    g_sfx = toggle("g_sfx");
    g_grapqul = eng::Prefs::getInt("g_grapqul", kDefaultQuality);
    SetGrapQual(g_grapqul);
}

void Settings::SetBgmSound() {
    g_bgm = g_bgm == 0 ? 1 : 0;
    if (Sound* s = ctx.sound) s->bgm.bgmonoff(g_bgm);
    OptionImgRenew();
    remember("g_bgm", g_bgm, kDefaultOn);
}

void Settings::SetSfxSound() {
    g_sfx = g_sfx == 0 ? 1 : 0;
    if (Sound* s = ctx.sound) s->eft.eftonoff(g_sfx);
    OptionImgRenew();
    remember("g_sfx", g_sfx, kDefaultOn);
}

void Settings::SetGrapQual(int set) {
    g_grapqul = set;
    int width = kOtherWidth;
    if (set >= 1 && set <= 3) {
        const QualityRow& row = kQuality[set - 1];
        antiAliasing = row.antiAliasing;
        textureLimit = row.textureLimit;
        width = row.width;
    }

    // The window's own size: the drawing size is what the last quality made of it.
    const eng::Vec2 screen = eng::Renderer::windowSize();
    const int64_t w = std::lround(screen.x), h = std::lround(screen.y);
    resolution = {width, scaledHeight(width, w, h), true};
    // Our renderer's form of the row: the scene is drawn this wide and scaled up to the window;
    // without anti-aliasing textures are sampled nearest; each mipmap level dropped halves the
    // sprites' raster.
    eng::Renderer::setDrawingWidth(width, antiAliasing > 0);
    eng::Sprites::setQuality(antiAliasing > 0, textureLimit);

    if (eng::Camera* cam = eng::Camera::main()) cam->orthographicSize = kCameraSize;

    // From the screen as it was read, before the resolution request.
    const float match = tallerThanWide(w, h) ? 0.f : 1.f;
    if (eng::Object* all = ctx.root) {
        for (const char* name : kScalers) {
            eng::Object* o = all->findChild(name);
            if (eng::Canvas* c = o ? o->get<eng::Canvas>() : nullptr) c->match = match;
        }
    }
    OptionImgRenew();
    remember("g_grapqul", g_grapqul, kDefaultQuality);
}

void Settings::OptionImgRenew() {
    eng::Object* all = ctx.root;
    if (!all) return;
    eng::Object* mainPanel = all->find("메뉴모음 / 메인설정창");
    eng::Object* playPanel = all->find("게임컨트롤러 / 플레이설정창");
    for (eng::Object* panel : {mainPanel, playPanel}) {
        setPicture(panel, "MBT배경음소리체크박스", g_bgm == 1 ? kCheckOn : kCheckOff);
        setPicture(panel, "MBT환경음소리체크박스", g_sfx == 1 ? kCheckOn : kCheckOff);
    }
    if (g_grapqul < 1 || g_grapqul > 3) return;
    for (int q = 1; q <= 3; ++q)
        setPicture(mainPanel, kQualityButtons[q - 1], q == g_grapqul ? kQualityOn : kQualityOff);
}

}  // namespace game
