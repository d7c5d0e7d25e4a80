/*
 * Fetches the time and version pages and turns their text into values the game can act on.
 * WebChecks starts the requests, and its callbacks scrape the replies and pass on an optional. The
 * free functions parse, compare and judge without touching the network. An empty optional is the
 * common sign for an unreadable page: AdvanceBoxTimers() then leaves the timers alone and
 * JudgeVersion() lets the game go on.
 */
#include "platform/web_checks.h"

#include <charconv>
#include <locale>
#include <sstream>

#include "engine/log.h"
#include "platform/pattern.h"

namespace platform {
namespace {

// True for an empty view, so callers check for emptiness or length themselves.
bool allDigits(std::string_view s) {
    for (char c : s)
        if (c < '0' || c > '9') return false;
    return true;
}

// The result points into the caller's text and lives no longer than that text.
std::string_view trim(std::string_view s) {
    auto space = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!s.empty() && space(s.front())) s.remove_prefix(1);
    while (!s.empty() && space(s.back())) s.remove_suffix(1);
    return s;
}

// A configured pattern; logged once per fetch when it cannot be used.
std::optional<Pattern> configuredPattern(const std::string& text, const char* what, const char* group) {
    // An empty pattern means nothing is configured, so it is not logged as a mistake.
    if (text.empty()) return std::nullopt;
    std::string error;
    auto p = Pattern::compile(text, &error);
    if (!p) {
        eng::logWarn("%s is not a valid pattern: %s", what, error.c_str());
        return std::nullopt;
    }
    // Checked up front, since a missing group would otherwise look just like a page that did not
    // match.
    if (group && !p->hasGroup(group)) {
        eng::logWarn("%s has no group named \"%s\"", what, group);
        return std::nullopt;
    }
    return p;
}

}  // namespace

std::optional<PageTime> ParseServerTimeDigits(std::string_view allday) {
    // The date library reads a field with fewer digits than its width; only the exact
    // fourteen are the page's form.
    if (allday.size() != 14 || !allDigits(allday)) return std::nullopt;
    std::istringstream in{std::string(allday)};
    in.imbue(std::locale::classic());
    date::local_seconds t;
    in >> date::parse("%Y%m%d%H%M%S", t);
    // Fourteen digits can still be no date: "20240230120000" names 30 February and fails here.
    if (in.fail()) return std::nullopt;
    // peek() sets the end flag only when no character is left, so input the format did not use up
    // is refused.
    in.peek();
    if (!in.eof()) return std::nullopt;
    return t;
}

std::optional<PageTime> ScrapeServerTime(std::string_view page) {
    // Compiled at the first call and kept, as the text is a constant; the configured version
    // pattern is compiled for each reply instead.
    static const std::optional<Pattern> p = Pattern::compile(kServerTimePattern);
    const std::optional<std::string> allday = p->group(page, "allday");
    if (!allday) return std::nullopt;
    return ParseServerTimeDigits(*allday);
}

// Splits at the dots into numbers: " 1.10.2\n" gives {1, 10, 2}. Empty parts are refused, so
// "1..2", ".5" and "1." are no versions; for "1." the text left after the dot is empty and fails
// on the next round.
std::optional<std::vector<uint32_t>> ParseVersion(std::string_view text) {
    text = trim(text);
    if (text.empty()) return std::nullopt;
    std::vector<uint32_t> parts;
    while (true) {
        const size_t dot = text.find('.');
        const std::string_view part = text.substr(0, dot);
        if (part.empty() || !allDigits(part)) return std::nullopt;
        uint32_t v = 0;
        const auto r = std::from_chars(part.data(), part.data() + part.size(), v);
        // A part above 4294967295 is reported as out of range, so it is refused rather than
        // wrapped to a small number.
        if (r.ec != std::errc() || r.ptr != part.data() + part.size()) return std::nullopt;
        parts.push_back(v);
        if (dot == std::string_view::npos) break;
        text.remove_prefix(dot + 1);
    }
    return parts;
}

// Compares part by part as numbers, so 1.10 is newer than 1.9. The shorter list counts as filled
// with zeros, which makes 1.2 equal to 1.2.0.
int CompareVersions(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
    const size_t n = std::max(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        const uint32_t x = i < a.size() ? a[i] : 0;
        const uint32_t y = i < b.size() ? b[i] : 0;
        if (x != y) return x < y ? -1 : 1;
    }
    return 0;
}

// Answers Update only when both versions parse and the installed one is lower. Any doubt gives
// GoOn, so a broken or unreachable page does not hold up the player.
VersionVerdict JudgeVersion(std::string_view installed, const std::optional<std::string>& published, std::string* why) {
    auto say = [&](std::string s) {
        if (why) *why = std::move(s);
    };
    if (!published) {
        say("no published version could be read");
        return VersionVerdict::GoOn;
    }
    const auto mine = ParseVersion(installed);
    const auto theirs = ParseVersion(*published);
    if (!mine || !theirs) {
        // When both texts are bad, the installed one is named.
        say("version \"" + std::string(mine ? *published : installed) + "\" is not a version number");
        return VersionVerdict::GoOn;
    }
    if (CompareVersions(*mine, *theirs) < 0) {
        say("version " + *published + " is published, " + std::string(installed) + " is installed");
        return VersionVerdict::Update;
    }
    say("version " + std::string(installed) + " is up to date");
    return VersionVerdict::GoOn;
}

BoxTimerAdvance AdvanceBoxTimers(const std::optional<PageTime>& pageTime, const std::optional<PageTime>& saveStamp,
                                 float freeboxtime, float dayboxtime) {
    BoxTimerAdvance out;
    out.freeboxtime = freeboxtime;
    out.dayboxtime = dayboxtime;
    // A page time before the stamp would give a negative span and lengthen the waits, so the
    // timers are returned as they came.
    if (!pageTime || !saveStamp || *pageTime < *saveStamp) return out;
    // Whole seconds: a stamp of 12:00:00 and a page time of 12:10:00 give 600, and a wait of 3600
    // becomes 3000. The results are not held at zero, so a long absence makes them negative.
    out.totalsec = static_cast<double>((*pageTime - *saveStamp).count());
    out.freeboxtime = static_cast<float>(freeboxtime - out.totalsec);
    out.dayboxtime = static_cast<float>(dayboxtime - out.totalsec);
    return out;
}

// Keeps a pointer to the client, which must outlive this object, and its own copy of the settings.
WebChecks::WebChecks(HttpClient& http, ServiceSettings settings) : http_(&http), settings_(std::move(settings)) {}

void WebChecks::fetchTime(std::function<void(std::optional<PageTime>)> done) {
    // The callbacks hold copies and not this, because a WebChecks may be a temporary, as from
    // Services::web(), and be gone when the reply arrives.
    HttpClient* http = http_;
    const std::string second = settings_.secondTimePage;
    // The first time page is asked first, as the game always has; nothing reads its reply.
    http->get(settings_.timePage, [http, second, done = std::move(done)](HttpReply) mutable {
        // Asked only once the first reply is in, whether that request succeeded or not.
        http->get(second, [done = std::move(done)](HttpReply reply) { done(ScrapeServerTime(reply.text())); });
    });
}

void WebChecks::fetchPublishedVersion(std::function<void(std::optional<std::string>)> done) {
    const std::string pattern = settings_.versionPattern;
    http_->get(settings_.versionPage, [pattern, done = std::move(done)](HttpReply reply) {
        std::optional<std::string> v;
        // Without a usable pattern v stays empty, and done is still called so the caller gets its
        // answer.
        if (auto p = configuredPattern(pattern, "versionPattern", "version")) v = p->group(reply.text(), "version");
        done(std::move(v));
    });
}

}  // namespace platform
