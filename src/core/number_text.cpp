/*
 * Formats a float with up to 7 significant digits and falls back to fixed notation when that gives
 * an exponent: 1e10 becomes "10000000000".
 */
#include "core/number_text.h"

#include <algorithm>
#include <charconv>

namespace game {

std::string ShortDecimal(float v) {
    char buf[64];
    std::to_chars_result r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, 7);
    if (r.ec == std::errc() && std::find(buf, r.ptr, 'e') == r.ptr) return std::string(buf, r.ptr);
    r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed);
    return r.ec == std::errc() ? std::string(buf, r.ptr) : std::to_string(v);
}

}  // namespace game
