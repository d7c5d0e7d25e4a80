/*
 * Parses numbers strictly and probes for sprite files. Both parsers trim blanks, run
 * std::from_chars and write out only on success.
 */
#include "core/table_util.h"

#include <charconv>
#include <cmath>

#include "engine/resources.h"

namespace game {
namespace {

std::string_view trim(std::string_view s) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    while (!s.empty() && blank(s.front())) s.remove_prefix(1);
    while (!s.empty() && blank(s.back())) s.remove_suffix(1);
    return s;
}

}  // namespace

bool ParseInt(std::string_view text, int& out) {
    text = trim(text);
    if (text.empty()) return false;
    int v = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    // from_chars stops quietly at the first foreign character: "12a" yields 12 with end at the a,
    // so the end is compared too.
    if (ec != std::errc() || end != text.data() + text.size()) return false;
    out = v;
    return true;
}

bool ParseFloat(std::string_view text, float& out) {
    text = trim(text);
    if (text.empty()) return false;
    float v = 0;
    const auto [end, ec] =
        std::from_chars(text.data(), text.data() + text.size(), v, std::chars_format::fixed);
    // The fixed format leaves the exponent of "1e5" unread, which fails the end test; "inf" and
    // "nan" do parse and are stopped by isfinite.
    if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(v)) return false;
    out = v;
    return true;
}

std::string SpriteIfExists(const std::string& path) {
    if (path.empty()) return {};
    if (eng::Resources::exists(path + ".svg") || eng::Resources::exists(path + ".png")) return path;
    return {};
}

}  // namespace game
