// Font chains: a character goes to the first face that has it, a right-to-left first face lays
// the runs from the right, and Thai lines never begin with a mark.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_ttf.h>

#include <string>
#include <vector>

#include "engine/font.h"
#include "engine/resources.h"

using eng::FontFace;
using eng::Fonts;

namespace {

constexpr const char* kNoto = "/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf";
constexpr const char* kThai = "/usr/share/fonts/truetype/noto/NotoSansThai-Regular.ttf";
constexpr const char* kArabic = "/usr/share/fonts/truetype/noto/NotoSansArabic-Regular.ttf";

class FontChain : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* f : {kNoto, kThai, kArabic})
            if (!eng::Resources::exists(f)) GTEST_SKIP() << f << " is not installed (tools/setup-deps.sh)";
    }
    void TearDown() override {
        for (const char* n : {"ThaiOnly", "ThaiChain", "ArabicChain", "Latin"}) Fonts::setFaces(n, {});
        Fonts::clear();
    }

    // Columns of the line that carry ink, as a string of '#' and '.' per column.
    static std::vector<bool> inkColumns(const std::string& font, const std::string& text, int px) {
        SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, 600, 80, 32, SDL_PIXELFORMAT_ARGB8888);
        SDL_Renderer* r = SDL_CreateSoftwareRenderer(target);
        int w = 0, h = 0;
        SDL_Texture* t = Fonts::lineTexture(r, font, px, text, &w, &h);
        std::vector<bool> ink;
        if (t) {
            SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
            SDL_RenderClear(r);
            SDL_Rect dst{0, 0, w, h};
            SDL_RenderCopy(r, t, nullptr, &dst);
            SDL_RenderFlush(r);
            for (int x = 0; x < w; ++x) {
                bool any = false;
                for (int y = 0; y < h && !any; ++y)
                    any = (static_cast<Uint32*>(target->pixels)[y * target->pitch / 4 + x] & 0xFF) > 100;
                ink.push_back(any);
            }
        }
        Fonts::dropTextures(r);
        SDL_DestroyRenderer(r);
        SDL_FreeSurface(target);
        return ink;
    }
};

TEST_F(FontChain, EachCharacterFindsTheFirstFaceThatHasIt) {
    Fonts::setFaces("ThaiOnly", {{kThai, 0, "Thai", false}});
    Fonts::setFaces("ThaiChain", {{kThai, 0, "Thai", false}, {kNoto}});
    const std::string text = "สกิล EMP 30%";
    EXPECT_EQ(Fonts::missingGlyphs("ThaiOnly", text), (std::vector<uint32_t>{'E', 'M', 'P', '3', '0', '%'}));
    EXPECT_TRUE(Fonts::missingGlyphs("ThaiChain", text).empty());
    EXPECT_EQ(Fonts::missingGlyphs("ThaiChain", "한"), (std::vector<uint32_t>{0xD55C}));
    EXPECT_EQ(Fonts::missingGlyphs("NoSuchFontAnywhere", "a\nb"), (std::vector<uint32_t>{'a', 'b'}));

    // The borrowed letters take their own width: the line measures as wide as its runs.
    eng::TextRequest req{"ThaiChain", 24};
    const int whole = Fonts::layout(text, req).width;
    req.font = "ThaiOnly";
    const int thaiPart = Fonts::layout("สกิล ", req).width;
    Fonts::setFaces("Latin", {{kNoto}});
    req.font = "Latin";
    const int latinPart = Fonts::layout("EMP 30%", req).width;
    EXPECT_NEAR(whole, thaiPart + latinPart, 2);
}

TEST_F(FontChain, ARightToLeftFaceLaysItsRunsFromTheRight) {
    Fonts::setFaces("ArabicChain", {{kArabic, 0, "Arab", true}, {kNoto}});
    Fonts::setFaces("Latin", {{kNoto}});
    const std::vector<bool> latin = inkColumns("Latin", "EMP", 32);
    const std::vector<bool> mixed = inkColumns("ArabicChain", "مهارة EMP", 32);
    ASSERT_FALSE(latin.empty());
    ASSERT_GT(mixed.size(), latin.size() + 20);
    // "EMP" comes after the Arabic word in the text and so stands at the left of the line.
    EXPECT_EQ(std::vector<bool>(mixed.begin(), mixed.begin() + static_cast<long>(latin.size())), latin);
}

TEST_F(FontChain, ThaiBreaksBetweenLettersButNeverBeforeAMark) {
    Fonts::setFaces("ThaiChain", {{kThai, 0, "Thai", false}, {kNoto}});
    TTF_Font* thai = Fonts::get("ThaiChain", 24);
    ASSERT_NE(thai, nullptr);
    const std::string word = "ปรับปรุงที่นี่เลย";  // no spaces, several marks
    int w = 0, h = 0;
    TTF_SizeUTF8(thai, "ปรับ", &w, &h);
    for (int wrap = w; wrap < 3 * w; wrap += 3) {
        const auto lines = eng::breakLines(thai, word, wrap);
        ASSERT_GT(lines.size(), 1u) << wrap;
        std::string joined;
        for (const auto& l : lines) {
            joined += l.text;
            const auto first = static_cast<unsigned char>(l.text[2]);  // third byte of the first Thai letter
            const uint32_t cp = 0x0E00 | ((static_cast<unsigned char>(l.text[1]) & 0x3) << 6) | (first & 0x3F);
            EXPECT_FALSE(cp == 0x0E31 || (cp >= 0x0E34 && cp <= 0x0E3A) || (cp >= 0x0E47 && cp <= 0x0E4E))
                << "line \"" << l.text << "\" starts with a mark (wrap " << wrap << ")";
        }
        EXPECT_EQ(joined, word);
    }
}

}  // namespace
