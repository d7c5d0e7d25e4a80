#pragma once
// The text forms of saved values. Every value of the saved-game table is a text; these are
// the only forms the game writes, and the reader expects exactly them. None depends on the
// device's language or region, so a save moves between devices unchanged.
//
//   int    decimal, '-' before a negative value, nothing else: "0", "-20", "2147483647"
//   float  the shortest decimal text that reads back to the same float, '.' as the point and
//          'e' before an exponent when that is shorter: "3600", "0.25", "43187.234", "1e+10".
//          Every value with seven or fewer significant digits is written with those digits.
//   bool   "True" or "False" (read back in any letter case)
//   time   the save time, local time of the web time page without a zone, to the second:
//          "2026-12-20T09:30:00"; the empty text when the save time is unknown
//
// A reader accepts the whole text or nothing: leading or trailing spaces, a '+', a comma as
// the decimal point or a trailing unit make a text unreadable.
#include <chrono>
#include <optional>
#include <string>
#include <string_view>

#include <date/date.h>

namespace game {

// A date and time of day with no time zone, to the second.
using SaveTime = date::local_seconds;

std::string IntText(int v);
std::string FloatText(float v);
const char* BoolText(bool v);
std::string TimeText(const std::optional<SaveTime>& t);
std::string TimeText(SaveTime t);

bool ParseIntText(std::string_view text, int& out);
// Finite values only.
bool ParseFloatText(std::string_view text, float& out);
bool ParseBoolText(std::string_view text, bool& out);
// A full date and time in the form above (the empty text is not a time).
bool ParseTimeText(std::string_view text, SaveTime& out);

// The device clock read as local time, to the second.
SaveTime LocalNow();

}  // namespace game
