// The language change from the settings panel, on the shipped game: every language button
// reloads the game in its language, and no text anywhere in the scene is left as a key "L:n".
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "core/core_system.h"
#include "engine/object.h"
#include "engine/scene.h"
#include "engine/ui.h"
#include "support/build_paths.h"
#include "support/shipped_game.h"
#include "ui/language.h"

namespace {

void collectTexts(eng::Object& o, std::vector<eng::Text*>& out) {
    for (auto& b : o.behaviours())
        if (auto* t = dynamic_cast<eng::Text*>(b.get())) out.push_back(t);
    for (size_t i = 0; i < o.childCount(); ++i) collectTexts(*o.child(i), out);
}

// Texts that still read as a label key, with their objects' paths.
std::vector<std::string> keysLeft(eng::Scene& scene) {
    static const std::regex key("L:[0-9]+");
    std::vector<eng::Text*> texts;
    for (size_t i = 0; i < scene.rootCount(); ++i) collectTexts(*scene.root(i), texts);
    std::vector<std::string> out;
    for (eng::Text* t : texts)
        if (std::regex_search(t->text, key)) out.push_back(t->object().path() + ": " + t->text);
    return out;
}

TEST(LanguageChangeShipped, EveryLanguageButtonThenKoreanLeavesNoKeyText) {
    if (!std::filesystem::exists(std::string(KM_DATA_DIR) + "/scenes/QZ.xml")) GTEST_SKIP() << "no main scene";
    gamesupport::ShippedGame g{"langchange"};
    ASSERT_TRUE(g.boot()) << g.error;
    game::LanguageState packs;
    std::string error;
    ASSERT_TRUE(packs.GetLangXml(&error)) << error;

    const std::pair<const char*, const char*> buttons[] = {
        {"MBT영어", "en"},    {"MBT중국어간체", "cn"}, {"MBT중국어번체", "ar"}, {"MBT프랑스어", "fr"},
        {"MBT독일어", "de"},  {"MBT스페인어", "es"},   {"MBT포루투갈어", "pt"}, {"MBT이탈리아어", "it"},
        {"MBT러시아어", "ru"}, {"MBT일본어", "ja"},    {"MBT한글", "ko"},
    };
    const std::string settings = "전체오브젝트 / 메뉴모음 / 메인설정창";
    for (const auto& [button, code] : buttons) {
        SCOPED_TRACE(button);
        game::CoreSystem* before = game::CoreSystem::SharedSystem();
        ASSERT_TRUE(g.run("tap 메인설정버튼\nwait 0.5\ntap " + settings + " / MBT언어선택\nwait 0.5\ntap " + settings +
                          " / 언어창 / " + button + "\n"))
            << g.error;
        // The reload: the boot scene, then a new controller runs the language pass up to the title.
        game::CoreSystem* cs = nullptr;
        for (int i = 0; i < 1800; ++i) {
            g.frames(1);
            cs = game::CoreSystem::SharedSystem();
            if (cs && cs != before && cs->g_gameload == 2) break;
        }
        ASSERT_TRUE(cs && cs != before && cs->g_gameload == 2) << "the game did not come back to the title";
        g.cs = cs;
        EXPECT_EQ(cs->language().g_languageseting, code);
        ASSERT_TRUE(g.run("tap 전체오브젝트 / 로드게임 / TouchScreen\nwait 0.5\nexpect-active 전체오브젝트 / 메뉴모음 / 메인메뉴\n"))
            << g.error;
        EXPECT_EQ(keysLeft(*eng::Engine::scene()), std::vector<std::string>{});
        // The menus read the chosen language (the store button, the settings panel's title).
        packs.g_languageseting = code;
        EXPECT_TRUE(g.run("expect-text \"전체오브젝트 / 메뉴모음 / 메인메뉴 / MBT상점메뉴 / 라벨\" " + packs.LanguageNRenew("상점") +
                          "\nexpect-text \"" + settings + " / 제목\" " + packs.LanguageNRenew("설정") + "\n"))
            << g.error;
    }
}

}  // namespace
