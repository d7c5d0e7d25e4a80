#include "ui/language_fonts.h"

#include "ui/language.h"

namespace game {
namespace {

// Debian's packages: fonts-nanum, fonts-droid-fallback, fonts-noto-core.
constexpr const char* kNanum = "/usr/share/fonts/truetype/nanum/NanumGothic.ttf";
constexpr const char* kCjk = "/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf";
constexpr const char* kNoto = "/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf";
constexpr const char* kThai = "/usr/share/fonts/truetype/noto/NotoSansThai-Regular.ttf";

}  // namespace

std::vector<eng::FontFace> LanguageFaces(std::string_view code) {
    const eng::FontFace nanum{kNanum}, cjk{kCjk}, noto{kNoto};
    if (code == "ko") return {nanum, noto, cjk};
    // "ar" is the packs' Traditional Chinese column.
    if (code == "cn" || code == "ar" || code == "ja") return {cjk, noto, nanum};
    if (code == "th") return {{kThai, 0, "Thai", false}, noto, nanum};
    return {noto, nanum, cjk};
}

void ApplyLanguageFont(std::string_view code) { eng::Fonts::setFaces(LanguageState::kFont, LanguageFaces(code)); }

}  // namespace game
