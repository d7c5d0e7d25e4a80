/*
 * Compiles a PCRE2 pattern once and reads named groups out of text with it. compile() puts the
 * compiled code and a match context carrying the limits into one Code, which copies of a Pattern
 * share. Each group() call makes its own match data, so no result is kept between calls.
 */
#include "platform/pattern.h"

// Must stand before the include: it makes the unsuffixed pcre2 names mean the 8-bit library.
#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

namespace platform {

// Owns both handles; the last Pattern sharing it frees them. Either may be null, which the PCRE2
// free functions accept.
struct Pattern::Code {
    pcre2_code* re = nullptr;
    pcre2_match_context* ctx = nullptr;
    ~Code() {
        pcre2_match_context_free(ctx);
        pcre2_code_free(re);
    }
};

namespace {
// Generous for any real page, small enough that a pathological one ends within milliseconds.
constexpr uint32_t kMatchLimit = 1'000'000;
// Bounds how deeply backtracking may nest, and through that the memory a match can take.
constexpr uint32_t kDepthLimit = 10'000;
}  // namespace

std::optional<Pattern> Pattern::compile(std::string_view pattern, std::string* error) {
    int code = 0;
    PCRE2_SIZE offset = 0;
    // Options 0 leave UTF mode off, so malformed bytes in a subject cannot make the match fail.
    pcre2_code* re = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(), 0, &code, &offset,
                                   nullptr);
    if (!re) {
        if (error) {
            PCRE2_UCHAR buf[256];
            pcre2_get_error_message(code, buf, sizeof buf);
            *error = std::string(reinterpret_cast<const char*>(buf)) + " at offset " + std::to_string(offset);
        }
        return std::nullopt;
    }
    auto c = std::make_shared<Code>();
    c->re = re;
    c->ctx = pcre2_match_context_create(nullptr);
    pcre2_set_match_limit(c->ctx, kMatchLimit);
    pcre2_set_depth_limit(c->ctx, kDepthLimit);
    return Pattern(std::move(c));
}

bool Pattern::hasGroup(const std::string& name) const {
    // The lookup gives a positive group number, or a negative error code for an unknown name.
    return pcre2_substring_number_from_name(code_->re, reinterpret_cast<PCRE2_SPTR>(name.c_str())) > 0;
}

std::optional<std::string> Pattern::group(std::string_view subject, const std::string& name) const {
    if (!hasGroup(name)) return std::nullopt;
    std::unique_ptr<pcre2_match_data, decltype(&pcre2_match_data_free)> md(
        pcre2_match_data_create_from_pattern(code_->re, nullptr), &pcre2_match_data_free);
    if (!md) return std::nullopt;
    const int rc = pcre2_match(code_->re, reinterpret_cast<PCRE2_SPTR>(subject.data()), subject.size(), 0, 0, md.get(),
                               code_->ctx);
    // No match and a limit reached are both negative, so the caller sees the same empty result.
    if (rc < 0) return std::nullopt;
    PCRE2_SIZE len = 0;
    // Fails for a group that took no part in the match. A group that matched nothing passes with
    // length 0 and yields an empty string.
    if (pcre2_substring_length_byname(md.get(), reinterpret_cast<PCRE2_SPTR>(name.c_str()), &len) != 0)
        return std::nullopt;
    // The copy needs room for a closing zero and then sets cap to the length without it: "42" goes
    // in with cap 3 and comes out with cap 2.
    PCRE2_SIZE cap = len + 1;
    std::string buf(cap, '\0');
    if (pcre2_substring_copy_byname(md.get(), reinterpret_cast<PCRE2_SPTR>(name.c_str()),
                                    reinterpret_cast<PCRE2_UCHAR*>(buf.data()), &cap) != 0)
        return std::nullopt;
    buf.resize(cap);
    return buf;
}

}  // namespace platform
