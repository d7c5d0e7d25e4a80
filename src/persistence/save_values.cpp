/*
 * Converts ints, floats, bools and times to the texts kept in a save and back. Each Parse function
 * takes a text only as a whole and on false leaves its output as it was, so a caller can set a
 * default first. LocalNow gives the current local time as the same SaveTime that the time
 * functions write and read.
 */
#include "persistence/save_values.h"

#include <charconv>
#include <cmath>
#include <ctime>
#include <locale>
#include <sstream>

namespace game {
namespace {

// TimeText and ParseTimeText share this form, and kShape has to match it.
constexpr const char* kTimeForm = "%Y-%m-%dT%H:%M:%S";

// Only the first text is lowered, so the second must be given in lower case.
bool EqualsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        const char x = (a[i] >= 'A' && a[i] <= 'Z') ? static_cast<char>(a[i] - 'A' + 'a') : a[i];
        if (x != b[i]) return false;
    }
    return true;
}

}  // namespace

std::string IntText(int v) {
    // The longest int text, -2147483648, takes 11 characters. to_chars writes no end mark, so
    // r.ptr gives the length.
    char buf[16];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

std::string FloatText(float v) {
    char buf[32];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);  // shortest text that reads back exactly
    return std::string(buf, r.ptr);
}

const char* BoolText(bool v) { return v ? "True" : "False"; }

std::string TimeText(SaveTime t) {
    std::ostringstream out;
    out.imbue(std::locale::classic());
    out << date::format(kTimeForm, t);
    return out.str();
}

std::string TimeText(const std::optional<SaveTime>& t) { return t ? TimeText(*t) : std::string(); }

bool ParseIntText(std::string_view text, int& out) {
    if (text.empty()) return false;
    int v = 0;
    const auto r = std::from_chars(text.data(), text.data() + text.size(), v, 10);
    // Refuses "12x", " 5", "+5" and numbers beyond the range of int.
    if (r.ec != std::errc() || r.ptr != text.data() + text.size()) return false;
    out = v;
    return true;
}

bool ParseFloatText(std::string_view text, float& out) {
    // from_chars would take "inf" and "nan"; a timer holding either never runs out.
    if (text.empty()) return false;
    float v = 0;
    const auto r = std::from_chars(text.data(), text.data() + text.size(), v, std::chars_format::general);
    // Takes "1.5e3" as 1500 but refuses "1e99", which is out of range for a float.
    if (r.ec != std::errc() || r.ptr != text.data() + text.size() || !std::isfinite(v)) return false;
    out = v;
    return true;
}

bool ParseBoolText(std::string_view text, bool& out) {
    if (EqualsNoCase(text, "true")) {
        out = true;
        return true;
    }
    if (EqualsNoCase(text, "false")) {
        out = false;
        return true;
    }
    return false;
}

bool ParseTimeText(std::string_view text, SaveTime& out) {
    // Digits and separators in their places first: the date library's parser reads a field
    // such as "-0" as a broken number and converts it unchecked.
    static constexpr std::string_view kShape = "dddd-dd-ddTdd:dd:dd";
    // Equal lengths let the loop below use one index for both texts.
    if (text.size() != kShape.size()) return false;
    for (size_t i = 0; i < text.size(); ++i)
        if (kShape[i] == 'd' ? (text[i] < '0' || text[i] > '9') : text[i] != kShape[i]) return false;
    std::istringstream in{std::string(text)};
    in.imbue(std::locale::classic());
    SaveTime t{};
    in >> date::parse(kTimeForm, t);
    if (in.fail()) return false;
    // Only the canonical spelling: no signs, no missing digits, nothing left over.
    if (TimeText(t) != text) return false;
    out = t;
    return true;
}

SaveTime LocalNow() {
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    // tm counts years from 1900 and months from 0: tm_year 124 and tm_mon 0 give January 2024.
    const date::year_month_day day{date::year{tm.tm_year + 1900}, date::month{static_cast<unsigned>(tm.tm_mon + 1)},
                                   date::day{static_cast<unsigned>(tm.tm_mday)}};
    // The wall-clock reading is stored without its zone, so the difference of two such values is
    // one of clock readings, which a daylight-saving change shifts against the time passed.
    return SaveTime{date::local_days{day}.time_since_epoch()} + std::chrono::hours{tm.tm_hour} +
           std::chrono::minutes{tm.tm_min} + std::chrono::seconds{tm.tm_sec};
}

}  // namespace game
