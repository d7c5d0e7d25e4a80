#pragma once
// A regular expression with named groups (PCRE2), for reading values out of web pages.
// The subject is taken as bytes (a page is not trusted to be valid UTF-8), and every match
// runs under a backtracking limit, so a hostile page cannot stall the thread that reads it.
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

class Pattern {
public:
    // Empty with `error` set (with the offset) when the text is not a valid pattern.
    static std::optional<Pattern> compile(std::string_view pattern, std::string* error = nullptr);

    bool hasGroup(const std::string& name) const;
    // The named group of the first match; empty when nothing matched, the group took no part
    // in the match, the pattern has no such group, or the match ran over its limit.
    std::optional<std::string> group(std::string_view subject, const std::string& name) const;

private:
    struct Code;
    explicit Pattern(std::shared_ptr<Code> c) : code_(std::move(c)) {}
    std::shared_ptr<Code> code_;
};

}  // namespace platform
