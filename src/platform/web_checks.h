#pragma once
// What the game reads from its web pages: the page time (for the box timers that run while
// the game is closed) and the published version (for the update panel). The pure rules are
// free functions; WebChecks runs the fetches with the configured pages and patterns.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <date/date.h>

#include "platform/http.h"
#include "platform/settings.h"

namespace platform {

// A date and time of day with no time zone, to the second (the page's local time).
using PageTime = date::local_seconds;

// The second time page carries its time as   var ServerTime = "yyyyMMddHHmmss";
inline constexpr const char* kServerTimePattern = R"re(var ServerTime = "(?<allday>.*?)";)re";

// Exactly fourteen digits forming a real date and time; anything else is no time.
std::optional<PageTime> ParseServerTimeDigits(std::string_view allday);
// The time of a second time page; none when the page lacks the pattern or its value is no time.
std::optional<PageTime> ScrapeServerTime(std::string_view page);

// Versions are dot-separated whole numbers ("1.5", "1.10", "1.2.3"), read the same in every
// locale; surrounding spaces are ignored. Anything else does not parse.
std::optional<std::vector<uint32_t>> ParseVersion(std::string_view text);
// -1, 0 or 1, component by component as numbers; a missing component counts as 0 ("1.6" is
// "1.6.0").
int CompareVersions(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b);

enum class VersionVerdict {
    GoOn,    // nothing newer is published, or it cannot be told: the start-up goes on
    Update,  // a newer version is published: show the update panel and stop
};
// Update only when both texts parse and the published one is newer: a page that cannot be
// read or a version that does not parse never stops the start-up. `why` says what was found.
VersionVerdict JudgeVersion(std::string_view installed, const std::optional<std::string>& published,
                            std::string* why = nullptr);

// The offline advance of the two box timers after a load.
struct BoxTimerAdvance {
    double totalsec = 0;  // seconds taken off both timers
    float freeboxtime = 0;
    float dayboxtime = 0;
};
// Takes the time from the save stamp to the page time off both timers. Nothing is taken when
// either time is unknown or the page time is earlier than the stamp (a clock set back never
// lengthens a timer). Nothing is clamped: the tick clears timers that ran below zero.
BoxTimerAdvance AdvanceBoxTimers(const std::optional<PageTime>& pageTime, const std::optional<PageTime>& saveStamp,
                                 float freeboxtime, float dayboxtime);

// The fetches, with the pages and patterns of the settings. Each answer arrives on the main
// thread through the client. The client must outlive the fetches it runs.
class WebChecks {
public:
    WebChecks(HttpClient& http, ServiceSettings settings);

    // The first time page (its reply is not used), then the second; the page time, or none.
    void fetchTime(std::function<void(std::optional<PageTime>)> done);
    // The version page's group "version"; none when the page or the pattern gave nothing.
    void fetchPublishedVersion(std::function<void(std::optional<std::string>)> done);

    const ServiceSettings& settings() const { return settings_; }

private:
    HttpClient* http_;
    ServiceSettings settings_;
};

}  // namespace platform
