#pragma once
// Small readers shared by the data tables: strict number parsing for the shipped XML lists
// and the "sprite or nothing" rule for pictures that are loaded by path.
#include <string>
#include <string_view>

namespace game {

// The whole text (surrounding blanks allowed) as a decimal integer; false for anything else
// ("", "12a", "1.5", out of range).
bool ParseInt(std::string_view text, int& out);
// The whole text as a finite decimal number with a point before any fraction.
bool ParseFloat(std::string_view text, float& out);
// The sprite path when NAME.svg or NAME.png exists among the resources, else "" (no picture).
std::string SpriteIfExists(const std::string& path);

}  // namespace game
