#pragma once
// The faces the scene's font "Sorvel" stands for in each language: Korean in Nanum Gothic,
// Chinese (both columns) and Japanese in Droid Sans Fallback, Thai in Noto Sans Thai shaped for
// its script, the other columns in Noto Sans. Each
// chain goes on with the other faces, so digits, Latin names ("EMP", "MuL") and a Korean text
// still waiting for its translation find their letters.
#include <string_view>
#include <vector>

#include "engine/font.h"

namespace game {

std::vector<eng::FontFace> LanguageFaces(std::string_view code);
// Points the scene's font at the language's faces.
void ApplyLanguageFont(std::string_view code);

}  // namespace game
