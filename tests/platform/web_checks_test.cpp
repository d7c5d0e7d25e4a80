// The rules read out of web pages: the page time, version order and the offline box timers.
#include <gtest/gtest.h>

#include <locale>
#include <string>

#include "platform/pattern.h"
#include "platform/web_checks.h"

using namespace platform;
using namespace std::chrono_literals;

namespace {

// Adds a calendar day and a time of day as plain chrono sums, with no range check: hour 25 would
// roll into 01:00 of the next day, so expected values have to be real moments.
PageTime at(int y, unsigned mo, unsigned d, int h, int mi, int s) {
    return date::local_days{date::year{y} / mo / d} + std::chrono::hours{h} + std::chrono::minutes{mi} +
           std::chrono::seconds{s};
}

TEST(ServerTime, OnlyFourteenDigitsOfARealMomentAreATime) {
    struct Case {
        const char* text;
        std::optional<PageTime> want;
    };
    // The two 29 February rows belong together: 2024 is a leap year and 2025 is not, so a parser
    // that checks the day without the year fails one of them.
    const Case cases[] = {
        {"20261220093000", at(2026, 12, 20, 9, 30, 0)},
        {"20240229235959", at(2024, 2, 29, 23, 59, 59)},
        {"2026122009300", std::nullopt},    // thirteen digits
        {"202612200930000", std::nullopt},  // fifteen
        {"2026122009300a", std::nullopt},
        {"2026-12-20 09:3", std::nullopt},
        {"20261320093000", std::nullopt},  // month 13
        {"20250229093000", std::nullopt},  // no 29 February in 2025
        {"20261220253000", std::nullopt},  // hour 25
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ParseServerTimeDigits(c.text), c.want);
    }
}

TEST(ServerTime, IsScrapedFromThePageAndGarbageIsNoTime) {
    // The digits sit between other script lines, so the scrape has to find the assignment and stop
    // at its closing quote.
    EXPECT_EQ(ScrapeServerTime("<html><script>\nvar ServerTime = \"20261220093000\";\nvar x = 1;</script>"),
              at(2026, 12, 20, 9, 30, 0));
    EXPECT_EQ(ScrapeServerTime("var ServerTime = \"2026122009300\";"), std::nullopt);
    EXPECT_EQ(ScrapeServerTime("<html>maintenance</html>"), std::nullopt);
    EXPECT_EQ(ScrapeServerTime(""), std::nullopt);
    // The bytes hold a NUL before the variable name. Building the string from the pointer alone
    // would stop after two bytes, so the length is passed; minus one drops the terminator the
    // compiler adds and keeps the written trailing NUL.
    static const char kBinary[] = "\xff\xfe\x00var ServerTime = \"\x80\x81\";\x00";
    const std::string binary(kBinary, sizeof kBinary - 1);
    EXPECT_EQ(ScrapeServerTime(binary), std::nullopt);
}

TEST(Versions, CompareAsNumbersComponentByComponent) {
    struct Case {
        const char* a;
        const char* b;
        int want;
    };
    // 1.10 beats 1.9 because 10 is compared with 9 as numbers, where a text comparison would say
    // the opposite. A missing component counts as zero, so 1.6 equals 1.6.0, and surrounding white
    // space is ignored.
    const Case cases[] = {
        {"1.10", "1.9", 1}, {"1.9", "1.10", -1}, {"1.5", "1.6", -1}, {"1.6", "1.6", 0},
        {"1.6", "1.6.0", 0}, {"1.2.3", "1.2", 1}, {"2", "1.99", 1},   {" 1.5\n", "1.5", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " vs " + c.b);
        const auto a = ParseVersion(c.a);
        const auto b = ParseVersion(c.b);
        ASSERT_TRUE(a && b);
        EXPECT_EQ(CompareVersions(*a, *b), c.want);
    }
}

TEST(Versions, OtherTextsDoNotParse) {
    // The long component does not fit the 32-bit parts a version is made of, and must be refused
    // rather than wrapped. White space inside the text is refused although it is accepted around
    // it.
    for (const char* t : {"", "1,5", "v1.5", "1..2", "1.", ".5", "1.5b", "-1.5", "1.99999999999", "1 .5"}) {
        SCOPED_TRACE(t);
        EXPECT_EQ(ParseVersion(t), std::nullopt);
    }
}

TEST(Versions, OnlyANewerPublishedVersionStopsTheStart) {
    struct Case {
        const char* installed;
        std::optional<std::string> published;
        VersionVerdict want;
    };
    const Case cases[] = {
        {"1.5", "1.6", VersionVerdict::Update},
        {"1.6", "1.6", VersionVerdict::GoOn},
        {"1.9", "1.10", VersionVerdict::Update},
        {"1.10", "1.9", VersionVerdict::GoOn},
        {"1.7", "1.6", VersionVerdict::GoOn},
        {"1.5", std::nullopt, VersionVerdict::GoOn},     // page unreachable or no match
        {"1.5", "soon", VersionVerdict::GoOn},           // published text unreadable
        {"1.5-beta", "9.0", VersionVerdict::GoOn},       // installed text unreadable
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.installed) + " vs " + c.published.value_or("(none)"));
        std::string why;
        EXPECT_EQ(JudgeVersion(c.installed, c.published, &why), c.want);
        // A reason is expected for both verdicts, including when the start goes on because a text
        // could not be read.
        EXPECT_FALSE(why.empty());
    }
}

// A device whose numbers write a decimal comma and group thousands with dots reads versions
// exactly as any other.
TEST(Versions, AreReadTheSameUnderALocaleWithADecimalComma) {
    struct CommaDecimals : std::numpunct<char> {
        char do_decimal_point() const override { return ','; }
        char do_thousands_sep() const override { return '.'; }
        std::string do_grouping() const override { return "\3"; }
    };
    // The new locale owns the facet and deletes it, so there is no matching delete here. The call
    // returns the previous global locale, kept for the restore below.
    const std::locale before = std::locale::global(std::locale(std::locale::classic(), new CommaDecimals));
    EXPECT_EQ(JudgeVersion("1.5", std::string("1.6")), VersionVerdict::Update);
    EXPECT_EQ(JudgeVersion("1.10", std::string("1.9")), VersionVerdict::GoOn);
    EXPECT_EQ(JudgeVersion("1.9", std::string("1.10")), VersionVerdict::Update);
    EXPECT_EQ(ParseVersion("1.2.3"), (std::vector<uint32_t>{1, 2, 3}));
    // The global locale belongs to the whole process, so leaving the comma in place would leak
    // into later tests. The checks above are EXPECTs, which let a failing run still reach this
    // line.
    std::locale::global(before);
}

TEST(BoxTimers, TheTimeSinceTheStampComesOffBothTimers) {
    const PageTime page = at(2026, 12, 20, 9, 30, 0);
    const BoxTimerAdvance a = AdvanceBoxTimers(page, page - 600s, 3600.f, 86400.f);
    EXPECT_EQ(a.totalsec, 600.0);
    EXPECT_EQ(a.freeboxtime, 3000.f);
    EXPECT_EQ(a.dayboxtime, 85800.f);

    // Nothing is clamped here: a long absence runs both timers out.
    const BoxTimerAdvance b = AdvanceBoxTimers(page, page - 48h, 3600.f, 100.f);
    // 48 hours are 172800 seconds, so the timers end at -169200 and -172700.
    EXPECT_LT(b.freeboxtime, 0.f);
    EXPECT_LT(b.dayboxtime, 0.f);
}

TEST(BoxTimers, AnUnknownOrLaterStampAdvancesNothing) {
    const PageTime page = at(2026, 12, 20, 9, 30, 0);
    struct Case {
        const char* what;
        std::optional<PageTime> page, stamp;
    };
    const Case cases[] = {
        {"page time earlier than the stamp", page, page + 600s},
        {"stamp unknown", page, std::nullopt},
        {"page time unknown", std::nullopt, page},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const BoxTimerAdvance a = AdvanceBoxTimers(c.page, c.stamp, 3600.f, 7200.f);
        // The first case is 600 seconds negative; subtracting that would lengthen both timers, so
        // it has to count as zero.
        EXPECT_EQ(a.totalsec, 0.0);
        EXPECT_EQ(a.freeboxtime, 3600.f);
        EXPECT_EQ(a.dayboxtime, 7200.f);
    }
}

TEST(Patterns, NamedGroupsAndBadPatterns) {
    auto p = Pattern::compile(R"(<b id="v">(?<version>[0-9.]+)</b>)");
    ASSERT_TRUE(p);
    EXPECT_TRUE(p->hasGroup("version"));
    EXPECT_FALSE(p->hasGroup("other"));
    EXPECT_EQ(p->group("x <b id=\"v\">1.6</b> y", "version"), "1.6");
    // The group needs at least one character, so an empty element is no match instead of an empty
    // version.
    EXPECT_EQ(p->group("x <b id=\"v\"></b> y", "version"), std::nullopt);
    EXPECT_EQ(p->group("x <b id=\"v\">1.6</b>", "other"), std::nullopt);

    std::string error;
    EXPECT_FALSE(Pattern::compile("(?<version>[0-9", &error));
    EXPECT_NE(error.find("offset"), std::string::npos) << error;

    // A pattern that backtracks without end on a hostile page gives up instead of hanging.
    auto slow = Pattern::compile("(?<g>(a+)+)b");
    ASSERT_TRUE(slow);
    // Forty letters with no b after them can be split between the nested plus signs in about 2 to
    // the 39 ways, so plain backtracking would not finish in reasonable time.
    EXPECT_EQ(slow->group(std::string(40, 'a'), "g"), std::nullopt);
}

}  // namespace
