// Every label of the shipped scene, in every language its pack row carries, laid out at its
// box with the font that language uses: no glyph is missing and nothing runs out of the box.
// A column the packs do not carry yet is skipped; once it is there, it is checked.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>

#include "../scene/scene_boxes.h"
#include "../scene/shipped_scene.h"
#include "engine/font.h"
#include "engine/ui_internal.h"
#include "ui/language.h"
#include "ui/language_fonts.h"

namespace {

void collectTexts(eng::Object& o, std::vector<eng::Text*>& out) {
    for (auto& b : o.behaviours())
        if (auto* t = dynamic_cast<eng::Text*>(b.get())) out.push_back(t);
    for (size_t i = 0; i < o.childCount(); ++i) collectTexts(*o.child(i), out);
}

std::string codePoints(const std::vector<uint32_t>& cps) {
    std::ostringstream s;
    for (uint32_t c : cps) s << " U+" << std::hex << std::uppercase << c;
    return s.str();
}

class TextFit : public ShippedQz {
protected:
    void SetUp() override {
        ShippedQz::SetUp();
        std::string error;
        ASSERT_TRUE(packs.GetLangXml(&error)) << error;
    }
    void TearDown() override { game::ApplyLanguageFont("ko"); }
    game::LanguageState packs;
};

TEST_F(TextFit, EveryLabelFitsItsBoxInEveryLanguage) {
    std::vector<eng::Text*> texts;
    for (auto& r : data_->roots) collectTexts(*r, texts);
    ASSERT_GT(texts.size(), 100u);
    int checked = 0;
    for (std::string_view code : game::kLanguageCodes) {
        game::ApplyLanguageFont(code);
        for (eng::Text* t : texts) {
            const int key = game::TextNumKey(t->text);
            if (!key) continue;
            const pugi::xml_node cell = packs.langNnodes.at(static_cast<size_t>(key)).child(std::string(code).c_str());
            if (!cell) continue;  // not translated yet
            const std::string shown = game::InnerText(cell);
            const std::string where = t->object().path() + " [" + std::string(code) + "] \"" + shown + "\"";
            const std::vector<uint32_t> missing = eng::Fonts::missingGlyphs(t->font, shown);
            EXPECT_TRUE(missing.empty()) << where << ": no glyph for" << codePoints(missing);

            const eng::Rect r = scenebox::screenRect(t->object());
            const eng::Vec2 box{r.w, r.h};
            const eng::Rect rect{0, 0, box.x, box.y};
            const eng::TextLayout& l = eng::Fonts::layout(shown, eng::ui_detail::textRequest(*t, 1, rect));
            ASSERT_TRUE(l.ok) << where << ": font " << t->font << " missing";
            ++checked;
            // A pixel of slack for rounding; a text with no box of its own is not checked.
            if (box.x <= 0 || box.y <= 0) continue;
            EXPECT_LE(l.width, std::ceil(box.x) + 1) << where << ": " << l.width << " px wide in a box " << box.x;
            EXPECT_LE(l.height, std::ceil(box.y) + 1)
                << where << ": " << l.lines.size() << " lines, " << l.height << " px high in a box " << box.y
                << " (font " << t->fontSize << (t->bestFit ? ", best fit" : "") << ")";
        }
    }
    EXPECT_GT(checked, 200);  // Korean and English at least
}

// A Korean text the pass does not know stays Korean in every language: anywhere in the scene
// (battle panels and the title too), a text with Hangul in it must be a label.
TEST_F(TextFit, EveryKoreanTextOfTheSceneIsALabel) {
    std::vector<eng::Text*> texts;
    for (auto& r : data_->roots) collectTexts(*r, texts);
    for (eng::Text* t : texts) {
        const bool hangul = std::any_of(t->text.begin(), t->text.end(), [](char c) {
            const auto b = static_cast<unsigned char>(c);
            return b >= 0xEA && b <= 0xED;  // lead bytes of the Hangul syllables U+AC00..U+D7A3
        });
        if (hangul) {
            EXPECT_NE(game::TextNumKey(t->text), 0) << t->object().path() << ": \"" << t->text << "\" is no label";
        }
    }
}

// The same check on texts the code puts into labels: every pack row must be drawable in the
// language of its column.
TEST_F(TextFit, EveryPackTextHasItsGlyphs) {
    for (std::string_view code : game::kLanguageCodes) {
        game::ApplyLanguageFont(code);
        for (const auto* rows : {&packs.langNnodes, &packs.langAnodes, &packs.langInodes}) {
            for (const pugi::xml_node& row : *rows) {
                const pugi::xml_node cell = row.child(std::string(code).c_str());
                if (!cell) continue;
                const std::string shown = game::InnerText(cell);
                const std::vector<uint32_t> missing = eng::Fonts::missingGlyphs(game::LanguageState::kFont, shown);
                EXPECT_TRUE(missing.empty()) << "[" << code << "] \"" << shown << "\": no glyph for" << codePoints(missing);
            }
        }
    }
}

}  // namespace
