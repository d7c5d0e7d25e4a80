// Settings: reading them at start-up, the quality table against screen shapes, the toggles
// with their mixer levels and panel pictures, and the store written as a change is made.
// Sound: the shipped sound objects, found by the holders, with clips that exist and loop
// cleanly, and levels that reach the sources.
#include <gtest/gtest.h>

#include <climits>

#include <SDL.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/game_components.h"
#include "core/game_fixture.h"
#include "engine/audio.h"
#include "engine/engine.h"
#include "engine/prefs.h"
#include "engine/render.h"
#include "engine/resources.h"
#include "engine/scene.h"
#include "engine/scene_file.h"
#include "engine/time.h"
#include "engine/ui.h"
#include "ui/settings.h"
#include "ui/sound.h"

namespace {

// The two toggles and the three quality buttons have different "on" pictures, but kCheckOff and
// kQualityOff hold the same path. The expectations compare these with std::string sprites, so they
// match by content, not by pointer.
constexpr const char* kCheckOn = "Imagekr/UI/setting/Btn_checkON";
constexpr const char* kCheckOff = "Imagekr/UI/setting/Btn_NcheckOff";
constexpr const char* kQualityOn = "Imagekr/UI/setting/Btn_NcheckON";
constexpr const char* kQualityOff = "Imagekr/UI/setting/Btn_NcheckOff";
constexpr const char* kMusicBox = "MBT배경음소리체크박스";
constexpr const char* kEffectsBox = "MBT환경음소리체크박스";
// SetUp creates one child of the scene root per name and then looks two of them up, "메뉴모음" and
// "게임컨트롤러", to hang the panels under. Those two have to stay in the list.
const std::vector<std::string> kScalers{"메뉴모음", "게임플레이", "게임컨트롤러", "최상위", "로드게임", "업데이트게임"};
// The order carries meaning: the button at index q - 1 belongs to quality q, so quality 3 is
// "MBT성능고" at index 2.
const std::vector<std::string> kQualityButtons{"MBT성능저", "MBT성능중", "MBT성능고"};

// The controller's side: the scene root and the sound holders, as the controller supplies them.
struct Controller : game::Settings {
    eng::Object* Allobj = nullptr;
    // ctx receives only the raw pointer, so this shared_ptr is what keeps the sound alive. A null
    // one is allowed and stands for a controller that has no sound yet.
    std::shared_ptr<game::Sound> sound;
    // Bound at each call, as the fields below change between the steps of a test.
    void bind() { ctx = {Allobj, sound.get()}; }
    // These wrappers take the names of the base methods, refresh ctx, then call the base by its
    // qualified name. Inside this struct "Settings" means game::Settings, not the fixture declared
    // further down.
    void ReadSettings() { bind(), Settings::ReadSettings(); }
    void SetBgmSound() { bind(), Settings::SetBgmSound(); }
    void SetSfxSound() { bind(), Settings::SetSfxSound(); }
    void SetGrapQual(int set) { bind(), Settings::SetGrapQual(set); }
    void OptionImgRenew() { bind(), Settings::OptionImgRenew(); }
};

// A headless engine (silent mixer, store in a scratch folder) on a manual clock.
struct EngineRun : ::testing::Test {
    // The engine gets the address of this clock, so it has to outlive the engine. It does, because
    // TearDown shuts the engine down before the fixture's members are destroyed.
    eng::ManualClock clock;
    std::string user = gametest::scratchDir("settings");
    gametest::LogCapture log;
    std::unique_ptr<eng::Scene> scene;

    void SetUp() override {
        eng::EngineConfig cfg;
        cfg.headless = true;
        cfg.userDir = user;
        cfg.clock = &clock;
        std::string error;
        ASSERT_TRUE(eng::Engine::init(cfg, &error)) << error;
        scene = std::make_unique<eng::Scene>("QZ");
    }
    void TearDown() override {
        // SetUp is undone in reverse: the scene goes while the engine is still up, and the scratch
        // folder goes last, once the engine that was given it as its user folder is down.
        scene.reset();
        eng::Engine::shutdown();
        std::filesystem::remove_all(user);
    }
    // The start of the next run: whatever the store holds on disk, and nothing else.
    void restartStore() {
        eng::Prefs::close();
        eng::Prefs::open(user);
    }
};

// What the settings touch in the main scene: the six scalers under "전체오브젝트", both
// settings panels (closed, their buttons one level down) and the main camera.
struct Settings : EngineRun {
    Controller cs;
    eng::Object* mainPanel = nullptr;
    eng::Object* playPanel = nullptr;
    eng::Camera* camera = nullptr;

    void SetUp() override {
        EngineRun::SetUp();
        cs.Allobj = scene->createRoot("전체오브젝트");
        // The Canvas is what scalerMatch() reads, and the quality test overwrites its match field
        // before each case.
        for (const auto& name : kScalers) cs.Allobj->createChild(name)->add<eng::Canvas>();
        mainPanel = cs.Allobj->findChild("메뉴모음")->createChild("메인설정창");
        playPanel = cs.Allobj->findChild("게임컨트롤러")->createChild("플레이설정창");
        eng::Object* mainBody = mainPanel->createChild("내용");
        eng::Object* playBody = playPanel->createChild("내용");
        for (const char* box : {kMusicBox, kEffectsBox}) {
            mainBody->createChild(box)->add<eng::Image>();
            playBody->createChild(box)->add<eng::Image>();
        }
        // Only the main panel gets quality buttons, so the tests look for their pictures in
        // mainPanel alone, while toggle pictures are checked in both panels.
        for (const auto& b : kQualityButtons) mainBody->createChild(b)->add<eng::Image>();
        // Both panels start inactive, so the start-up test also shows that pictures are updated on
        // panels nobody has opened.
        mainPanel->setActive(false);
        playPanel->setActive(false);
        eng::Object* cam = scene->createRoot("mcameras")->createChild("Main Camera");
        cam->tag = "MainCamera";
        camera = cam->add<eng::Camera>();
        // InitSound is not called on this one, so it holds no sources from a scene. With this
        // fixture the effect of a toggle is read from the mixer parameters instead.
        cs.sound = std::make_shared<game::Sound>();
    }
    // Starts the renderer again at the given window size, so that one test can go through many
    // screen shapes on the same scene.
    void screen(int w, int h) {
        std::string error;
        ASSERT_TRUE(eng::Renderer::init({.headless = true, .width = w, .height = h}, &error)) << error;
    }
    std::string picture(eng::Object* panel, const std::string& button) const {
        // Searches at any depth, because the buttons sit below an inner object of the panel. A
        // missing button yields a text that no picture path equals, so the test fails readably. A
        // button that is found has to carry an Image.
        eng::Object* o = panel->findDescendant(button);
        return o ? o->get<eng::Image>()->sprite : "(missing)";
    }
    float scalerMatch(const std::string& name) const { return cs.Allobj->findChild(name)->get<eng::Canvas>()->match; }
};

TEST_F(Settings, StartUpReadsTheStoreAndFallsBackToSoundOnAtMiddleQuality) {
    struct Case {
        const char* what;
        // A key that is not listed stays absent from the store, which is how a case asks for the
        // default. "some stored" lists no g_bgm, so music has to read as 1.
        std::vector<std::pair<const char*, int>> stored;
        int bgm, sfx, quality, width;
    };
    const Case cases[] = {
        {"first start", {}, 1, 1, 2, 1280},
        {"all stored", {{"g_bgm", 0}, {"g_sfx", 0}, {"g_grapqul", 3}}, 0, 0, 3, 1920},
        {"some stored", {{"g_sfx", 0}, {"g_grapqul", 1}}, 1, 0, 1, 960},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The store is emptied, filled with the values of the case and reopened, so ReadSettings
        // works from what reached the disk and nothing is left over from the case before.
        eng::Prefs::clearAll();
        for (auto [key, v] : c.stored) eng::Prefs::setInt(key, v);
        restartStore();
        // A new controller per case keeps fields of the previous one from passing as values read.
        // It has no sound, so reading the settings has to work without one. The scene is shared,
        // so pictures left by the last case must be repainted.
        Controller fresh;
        fresh.Allobj = cs.Allobj;
        fresh.ReadSettings();
        EXPECT_EQ(fresh.g_bgm, c.bgm);
        EXPECT_EQ(fresh.g_sfx, c.sfx);
        EXPECT_EQ(fresh.g_grapqul, c.quality);
        EXPECT_EQ(fresh.resolution.width, c.width);
        // The pictures show what was read, in both panels.
        for (eng::Object* panel : {mainPanel, playPanel}) {
            EXPECT_EQ(picture(panel, kMusicBox), c.bgm ? kCheckOn : kCheckOff);
            EXPECT_EQ(picture(panel, kEffectsBox), c.sfx ? kCheckOn : kCheckOff);
        }
    }
}

TEST_F(Settings, QualityAsksForItsWidthAndScalesTheInterfaceByTheScreenShape) {
    struct Case {
        int w, h;
        int before;  // quality applied first (0: none), to see what an unknown one keeps
        int quality;
        // The height is the width asked for times h / w, rounded to the nearest whole number. On
        // 1280x960 quality 3 gives 1920 * 960 / 1280 = 1440; on 1080x2340 quality 2 gives 2773.33,
        // so 2773.
        int width, height;
        float match;  // 0 by width (taller than 16:9), 1 by height
        // Qualities 1, 2 and 3 give 0, 2 and 4 samples and texture limits 3, 2 and 0. An unknown
        // quality asks for width 1280 but leaves both values alone: after quality 3, quality 0
        // still shows 4 and 0.
        int antiAliasing, textureLimit;
    };
    const Case cases[] = {
        {1280, 960, 0, 3, 1920, 1440, 0, 4, 0},   // 4:3
        {2340, 1080, 0, 1, 960, 443, 1, 0, 3},    // 443.08
        {1600, 900, 0, 2, 1280, 720, 1, 2, 2},    // exactly 16:9 ...
        {1872, 1053, 0, 2, 1280, 720, 1, 2, 2},   // ... where 16 / w x h comes out above 9 in doubles
        {2016, 1134, 0, 2, 1280, 720, 1, 2, 2},   // ... and in floats
        {1080, 2340, 0, 2, 1280, 2773, 0, 2, 2},  // portrait
        {2560, 1081, 0, 2, 1280, 540, 1, 2, 2},   // 540.5: halves go to even
        {2560, 1083, 0, 2, 1280, 542, 1, 2, 2},   // 541.5
        {1600, 900, 3, 0, 1280, 720, 1, 4, 0},    // unknown quality: the last row's samples and limit
        {1280, 960, 1, 7, 1280, 960, 0, 0, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " quality " << c.quality);
        screen(c.w, c.h);
        // Starting from a fresh controller keeps the samples and texture limit of the previous row
        // out of this one. It also drops the root and the sound, so the root is looked up again
        // and the row runs without sound.
        cs = Controller{};
        cs.Allobj = scene->findRoot("전체오브젝트");
        if (c.before) cs.SetGrapQual(c.before);
        // 300 here and 0.5 below are values no row expects. They are set after the "before" call,
        // so a 450 and a match of 0 or 1 can only come from the call under test.
        camera->orthographicSize = 300;
        for (const auto& name : kScalers) cs.Allobj->findChild(name)->get<eng::Canvas>()->match = 0.5f;

        cs.SetGrapQual(c.quality);
        EXPECT_EQ(cs.g_grapqul, c.quality);
        // This is the size asked for, which may be larger than the window. What is really drawn is
        // checked at the end of the loop.
        EXPECT_EQ(cs.resolution.width, c.width);
        EXPECT_EQ(cs.resolution.height, c.height);
        EXPECT_TRUE(cs.resolution.fullScreen);
        EXPECT_EQ(cs.antiAliasing, c.antiAliasing);
        EXPECT_EQ(cs.textureLimit, c.textureLimit);
        EXPECT_EQ(camera->orthographicSize, 450);
        for (const auto& name : kScalers) EXPECT_EQ(scalerMatch(name), c.match) << name;
        // The window keeps its size; the scene is drawn at the width asked for, never wider.
        EXPECT_EQ(eng::Renderer::windowSize(), (eng::Vec2{float(c.w), float(c.h)}));
        // On a 1280x960 window quality 3 asks for 1920, which is wider, so the scene is drawn at
        // 1280x960. On 2340x1080 quality 1 asks for 960 and is drawn at 960x443.
        const eng::Vec2 drawn = c.width < c.w ? eng::Vec2{float(c.width), float(c.height)} : eng::Vec2{float(c.w), float(c.h)};
        EXPECT_EQ(eng::Renderer::screenSize(), drawn);
    }
}

TEST_F(Settings, QualityButtonsMarkTheChoiceAndAnUnknownOneLeavesThem) {
    const int qualities[] = {1, 2, 3};
    // Going through the qualities on one controller shows that choosing a button also clears the
    // one marked before it.
    for (int q : qualities) {
        SCOPED_TRACE(q);
        cs.SetGrapQual(q);
        for (int b = 1; b <= 3; ++b)
            EXPECT_EQ(picture(mainPanel, kQualityButtons[b - 1]), b == q ? kQualityOn : kQualityOff);
    }
    // The loop ended on quality 3, so its button has to stay marked when an unknown quality is
    // set.
    cs.SetGrapQual(0);
    EXPECT_EQ(picture(mainPanel, "MBT성능고"), kQualityOn);
    EXPECT_EQ(picture(mainPanel, "MBT성능저"), kQualityOff);
}

// One toggle is missing from each panel and one quality button from the main panel. The buttons
// that remain must still be updated, including "MBT성능고", which follows the missing one in the
// list.
TEST_F(Settings, MissingButtonsArePassedOver) {
    mainPanel->findDescendant("MBT성능중")->destroy();
    playPanel->findDescendant(kEffectsBox)->destroy();
    mainPanel->findDescendant(kMusicBox)->destroy();
    // The removals are run before any setting is applied, so the lookups meet buttons that are
    // really gone.
    scene->runRemovals();
    // The fields are set directly, without reading the store. The SetGrapQual call below is then
    // the only thing that can draw the toggle pictures, so it has to refresh them along with the
    // quality buttons.
    cs.g_bgm = 1;
    cs.g_sfx = 1;
    cs.SetGrapQual(1);
    EXPECT_EQ(picture(mainPanel, "MBT성능저"), kQualityOn);
    EXPECT_EQ(picture(mainPanel, "MBT성능고"), kQualityOff);
    EXPECT_EQ(picture(mainPanel, kEffectsBox), kCheckOn);
    EXPECT_EQ(picture(playPanel, kMusicBox), kCheckOn);

    cs.Allobj = nullptr;  // no scene at all: nothing to draw, nothing to scale
    cs.SetGrapQual(3);
    cs.SetBgmSound();
    // The resolution is still worked out without a scene; only the drawing and scaling steps drop
    // out.
    EXPECT_EQ(cs.resolution.width, 1920);
}

// One row per sound toggle, so the same test body runs for music and for effects. The method and
// the field are pointers to members of game::Settings, applied to the controller with .* in the
// tests.
struct Toggle {
    const char* what;
    void (game::Settings::*toggle)();
    int game::Settings::*field;
    const char* parameter;
    const char* box;
    // The picture of the other toggle, which has to stay as it was when this one changes.
    const char* otherBox;
    const char* key;
};
const Toggle kToggles[] = {
    {"music", &game::Settings::SetBgmSound, &game::Settings::g_bgm, "배경음", kMusicBox, kEffectsBox, "g_bgm"},
    {"effects", &game::Settings::SetSfxSound, &game::Settings::g_sfx, "환경음", kEffectsBox, kMusicBox, "g_sfx"},
};

TEST_F(Settings, ToggleTwiceComesBackOnInBothPanelsWhicheverIsOpen) {
    for (const Toggle& t : kToggles) {
        SCOPED_TRACE(t.what);
        // This has to come before the toggles: it binds ctx, and they are called through pointers
        // to the base methods rather than by the wrappers' names. It also brings both settings to
        // 1, from the defaults on the first pass and from the store on the second.
        cs.ReadSettings();
        ASSERT_EQ(cs.*t.field, 1);

        // Toggled in the main panel: the closed in-battle panel follows.
        mainPanel->setActive(true);
        playPanel->setActive(false);
        (cs.*t.toggle)();
        EXPECT_EQ(cs.*t.field, 0);
        // 99 is the fallback returned for a parameter that has not been set. It is neither of the
        // two levels, so an untouched mixer cannot pass as off (-80) or on (0).
        EXPECT_EQ(eng::Audio::parameter(t.parameter, 99), -80);
        for (eng::Object* panel : {mainPanel, playPanel}) {
            EXPECT_EQ(picture(panel, t.box), kCheckOff);
            EXPECT_EQ(picture(panel, t.otherBox), kCheckOn);
        }

        // And the reverse.
        mainPanel->setActive(false);
        playPanel->setActive(true);
        (cs.*t.toggle)();
        EXPECT_EQ(cs.*t.field, 1);
        EXPECT_EQ(eng::Audio::parameter(t.parameter, 99), 0);
        for (eng::Object* panel : {mainPanel, playPanel}) EXPECT_EQ(picture(panel, t.box), kCheckOn);
    }
}

// A stored toggle below 0 comes from a damaged file: it reads as on, the default.
TEST_F(Settings, NegativeStoredTogglesReadAsTheirDefault) {
    for (const Toggle& t : kToggles) {
        // The pairs are the stored value and the value read. INT_MIN covers the far end of the
        // range, while 0 and 1 show that only negative values are replaced: a stored 0 still means
        // off.
        for (auto [stored, read] : {std::pair{-1, 1}, std::pair{INT_MIN, 1}, std::pair{0, 0}, std::pair{1, 1}}) {
            SCOPED_TRACE(std::string(t.what) + " stored " + std::to_string(stored));
            eng::Prefs::setInt(t.key, stored);
            cs.ReadSettings();
            EXPECT_EQ(cs.*t.field, read);
            EXPECT_EQ(picture(mainPanel, t.box), read == 1 ? kCheckOn : kCheckOff);
        }
        eng::Prefs::remove(t.key);
    }
}

TEST_F(Settings, ToggleBeforeTheDataBuildOnlyChangesTheSetting) {
    // With the sound gone, bind() hands over a null pointer, the state a controller is in before
    // its sound exists.
    cs.sound.reset();
    cs.ReadSettings();
    cs.SetBgmSound();
    EXPECT_EQ(cs.g_bgm, 0);
    // The fallback comes back, so the mixer was not written, although the field and the picture
    // did change.
    EXPECT_EQ(eng::Audio::parameter("배경음", 99), 99);
    EXPECT_EQ(picture(mainPanel, kMusicBox), kCheckOff);
}

// No save runs in between (it waits for the end of the tutorial): the store is written by the
// change itself, and the next start reads it.
TEST_F(Settings, ChangesReachTheStoreAsTheyAreMade) {
    struct Change {
        const char* key;
        int game::Settings::*field;
        // Takes the Controller rather than game::Settings, so the call goes through the wrapper
        // and ctx is bound afresh.
        std::function<void(Controller&)> make;
        int stored;
    };
    // The expected values differ from the start-up defaults (1, 1 and 2), so a change that was
    // lost could not pass by reading as its default.
    const Change changes[] = {
        {"g_bgm", &game::Settings::g_bgm, [](Controller& c) { c.SetBgmSound(); }, 0},
        {"g_sfx", &game::Settings::g_sfx, [](Controller& c) { c.SetSfxSound(); }, 0},
        {"g_grapqul", &game::Settings::g_grapqul, [](Controller& c) { c.SetGrapQual(3); }, 3},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.key);
        eng::Prefs::clearAll();
        restartStore();
        cs.ReadSettings();
        EXPECT_FALSE(eng::Prefs::has(c.key));  // applying what was read writes nothing

        c.make(cs);
        // The fallback -1 is not an expected value, so a key that was not written fails the check.
        EXPECT_EQ(eng::Prefs::getInt(c.key, -1), c.stored);

        restartStore();
        // The next start is played by a controller without scene or sound, so the value can only
        // come from the reopened store.
        Controller next;
        next.ReadSettings();
        EXPECT_EQ(next.*c.field, c.stored);
    }
}

// --- the shipped sound objects ---------------------------------------------------------------

struct SoundScene : EngineRun {
    game::Sound sound;
    // Copies the pointers as they are now, so it is called after InitSound. A source that was not
    // found appears as null, and the tests check for that before using one.
    std::vector<eng::AudioSource*> music() const { return {sound.bgm.mainbgm, sound.bgm.ingamebgm}; }
    std::vector<eng::AudioSource*> effects() const {
        const game::EFT& e = sound.eft;
        return {e.mainbutton, e.ingmaebutton, e.tilevelup, e.tieq, e.missionsuccess, e.missionfailed};
    }
    void load(const std::string& file) {
        eng::SceneData data;
        eng::LoadReport report;
        ASSERT_TRUE(eng::readSceneFile(file, data, report)) << report.text();
        // Reading may succeed and still leave complaints in the report; either one stops the load
        // here. The roots are moved into the scene, which owns them from then on.
        ASSERT_TRUE(report.ok()) << report.text();
        for (auto& root : data.roots) scene->addRoot(std::move(root));
    }
};

// Comparing the joined log with "" rather than checking for emptiness makes a failure print the
// unexpected lines.
std::string joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const auto& l : lines) out += l + "\n";
    return out;
}

// Empty samples mean that the file could not be read or decoded, which is what the caller checks
// first.
struct Wav {
    SDL_AudioSpec spec{};
    std::vector<int16_t> samples;
};
Wav readWav(const std::string& path) {
    Wav w;
    std::string bytes;
    if (!eng::Resources::readBytes(path, bytes)) return w;
    Uint8* buf = nullptr;
    Uint32 len = 0;
    // The 1 tells SDL to free the stream it reads from. That stream points into bytes without
    // copying, so bytes has to stay alive during the call. The decoded buffer belongs to SDL and
    // is freed below, after the samples are copied out.
    if (!SDL_LoadWAV_RW(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), 1, &w.spec, &buf, &len)) return w;
    // len counts bytes and a sample takes two, so 441000 bytes become 220500 samples. This holds
    // for 16-bit audio only; the test checks the format separately.
    w.samples.resize(len / 2);
    std::memcpy(w.samples.data(), buf, w.samples.size() * 2);
    SDL_FreeWAV(buf);
    return w;
}

TEST_F(SoundScene, HoldersFindEverySourceWithItsClip) {
    load("scenes/qz/sound.xml");
    // Messages from loading the scene are dropped, so whatever is in the log afterwards comes from
    // InitSound.
    log.lines.clear();
    sound.InitSound(game::Mixer{}, *scene);
    EXPECT_EQ(joined(log.lines), "");

    ASSERT_NE(sound.bgm.bgm, nullptr);
    ASSERT_NE(sound.eft.eft, nullptr);
    EXPECT_EQ(sound.bgm.bgm->name(), "배경음");
    EXPECT_EQ(sound.eft.eft->name(), "환경음");
    const std::vector<std::pair<eng::AudioSource*, const char*>> named{
        {sound.bgm.mainbgm, "mainbgm"},
        {sound.bgm.ingamebgm, "ingamebgm"},
        {sound.eft.mainbutton, "메인버튼사운드"},
        {sound.eft.ingmaebutton, "인게임버튼사운드"},
        {sound.eft.tilevelup, "탱크아이템강화"},
        {sound.eft.tieq, "탱크아이템장착"},
        {sound.eft.missionsuccess, "전투성공"},
        {sound.eft.missionfailed, "전투실패"},
    };
    std::vector<std::string> clips;
    for (auto [src, name] : named) {
        SCOPED_TRACE(name);
        ASSERT_NE(src, nullptr);
        EXPECT_EQ(src->object().name(), name);
        // A source names its clip without the extension, so it is added here and again when the
        // samples are read.
        EXPECT_TRUE(eng::Resources::exists(src->clip + ".wav")) << src->clip;
        clips.push_back(src->clip);
    }
    std::sort(clips.begin(), clips.end());
    // std::unique only finds neighbouring duplicates, hence the sort. It returns the end when
    // nothing was removed, so an earlier position means that a clip occurs twice.
    EXPECT_EQ(std::unique(clips.begin(), clips.end()), clips.end()) << "two sources share a clip";

    for (eng::AudioSource* m : music()) {
        SCOPED_TRACE(m->object().name());
        EXPECT_EQ(m->group, "배경음");
        EXPECT_TRUE(m->loop);
        EXPECT_TRUE(m->playOnShow);
        EXPECT_TRUE(m->isPlaying());  // from the scene's start
    }
    // The menus come first: the battle track waits muted.
    EXPECT_FALSE(sound.bgm.mainbgm->mute);
    EXPECT_TRUE(sound.bgm.ingamebgm->mute);
    for (eng::AudioSource* e : effects()) {
        SCOPED_TRACE(e->object().name());
        EXPECT_EQ(e->group, "환경음");
        EXPECT_FALSE(e->loop);
        EXPECT_FALSE(e->playOnShow);
        EXPECT_FALSE(e->mute);
        EXPECT_FALSE(e->isPlaying());
    }
}

TEST_F(SoundScene, ClipsAreSmallMonoAndTheMusicLoopsWithoutASeam) {
    load("scenes/qz/sound.xml");
    sound.InitSound(game::Mixer{}, *scene);
    std::vector<eng::AudioSource*> all = music();
    for (eng::AudioSource* e : effects()) all.push_back(e);
    for (eng::AudioSource* src : all) {
        ASSERT_NE(src, nullptr);
        SCOPED_TRACE(src->clip);
        const Wav w = readWav(src->clip + ".wav");
        ASSERT_FALSE(w.samples.empty());
        EXPECT_EQ(w.spec.freq, 22050);
        EXPECT_EQ(w.spec.channels, 1);
        EXPECT_EQ(w.spec.format, AUDIO_S16LSB);
        // Samples divided by rate gives seconds only because the clips are mono: 220500 / 22050 is
        // 10 seconds.
        const double secs = double(w.samples.size()) / w.spec.freq;
        if (!src->loop) {
            EXPECT_LT(secs, 3.0);
            // A one-shot starts and ends at rest, so it does not click.
            EXPECT_LT(std::abs(w.samples.front()), 64);
            EXPECT_LT(std::abs(w.samples.back()), 64);
            continue;
        }
        EXPECT_GE(secs, 8.0);
        EXPECT_LE(secs, 12.0);
        // The step from the last sample back to the first is an ordinary one.
        std::vector<int> steps;
        // The samples are widened to int before the subtraction, so even a step from -32768 to
        // 32767 does not overflow.
        for (size_t i = 1; i < w.samples.size(); ++i) steps.push_back(std::abs(w.samples[i] - w.samples[i - 1]));
        // Puts the 99th percentile of the steps in its place without sorting the rest. The index
        // stays below the size: 220499 steps give index 218294. Using the percentile rather than
        // the maximum keeps a few extreme steps in the music from excusing a jump at the loop
        // point.
        std::nth_element(steps.begin(), steps.begin() + steps.size() * 99 / 100, steps.end());
        const int p99 = steps[steps.size() * 99 / 100];
        EXPECT_LE(std::abs(w.samples.front() - w.samples.back()), p99);
    }
}

TEST_F(SoundScene, LevelsFollowTheSettingsOnTheSourcesTheyName) {
    load("scenes/qz/sound.xml");
    sound.InitSound(game::Mixer{}, *scene);
    struct Case { int bgm, sfx; float mainbgm, effect; };
    // The last case shows that any nonzero setting counts as on, not just 1.
    for (Case c : {Case{1, 1, 1, 1}, Case{0, 1, 0, 1}, Case{1, 0, 1, 0}, Case{0, 0, 0, 0}, Case{2, 5, 1, 1}}) {
        SCOPED_TRACE(testing::Message() << c.bgm << "/" << c.sfx);
        sound.bgm.bgmonoff(c.bgm);
        sound.eft.eftonoff(c.sfx);
        EXPECT_EQ(eng::Audio::parameter("배경음", 99), c.bgm ? 0 : -80);
        EXPECT_EQ(eng::Audio::parameter("환경음", 99), c.sfx ? 0 : -80);
        // Off has to come out as real silence and not just as very quiet, since EXPECT_FLOAT_EQ
        // against 0 leaves next to no tolerance.
        EXPECT_FLOAT_EQ(sound.bgm.mainbgm->effectiveVolume(), c.mainbgm);
        EXPECT_FLOAT_EQ(sound.bgm.ingamebgm->effectiveVolume(), 0);  // muted in the menus either way
        for (eng::AudioSource* e : effects()) EXPECT_FLOAT_EQ(e->effectiveVolume(), c.effect) << e->object().name();
    }
}

TEST_F(SoundScene, MainSceneHoldersAreItsTopLevelSoundObjects) {
    // The game's component types are registered before the scene is read, because load() fails on
    // anything the report objects to.
    game::registerComponents();
    load("scenes/QZ.xml");
    log.lines.clear();
    sound.InitSound(game::Mixer{}, *scene);
    EXPECT_EQ(joined(log.lines), "");
    ASSERT_NE(sound.bgm.bgm, nullptr);
    ASSERT_NE(sound.eft.eft, nullptr);
    // Compared by identity, not by name, so an object of the same name deeper in the scene would
    // not pass.
    EXPECT_EQ(sound.bgm.bgm, scene->findRoot("배경음"));
    EXPECT_EQ(sound.eft.eft, scene->findRoot("환경음"));
    for (eng::AudioSource* src : music()) EXPECT_NE(src, nullptr);
    for (eng::AudioSource* src : effects()) EXPECT_NE(src, nullptr);
}

TEST_F(SoundScene, AMissingHolderIsLoggedAndPlaysNothing) {
    // The scene gets one holder with one of its two sources and lacks the other holder entirely,
    // so both kinds of gap are covered in one call.
    scene->createRoot("배경음")->createChild("mainbgm")->add<eng::AudioSource>();
    sound.InitSound(game::Mixer{}, *scene);
    EXPECT_NE(sound.bgm.mainbgm, nullptr);
    EXPECT_EQ(sound.bgm.ingamebgm, nullptr);
    EXPECT_EQ(sound.eft.eft, nullptr);
    for (eng::AudioSource* e : effects()) EXPECT_EQ(e, nullptr);
    // A missing source is logged as holder and child, a missing holder by its name alone. The
    // quotes are part of the text searched for, so the longer form cannot match in place of the
    // shorter.
    EXPECT_TRUE(log.contains("\"배경음 / ingamebgm\""));
    EXPECT_TRUE(log.contains("\"환경음\""));
}

}  // namespace
