// The one rule every display writes numbers by: the wave break's length, the base life, tank HP,
// the popups' damage and the monster panel.
#include <gtest/gtest.h>

#include "core/number_text.h"

namespace {

TEST(NumberText, SevenSignificantDigitsNoExponent) {
    struct Case { float v; const char* want; };
    const Case cases[] = {
        {10, "10"}, {9.5f, "9.5"}, {37.5f, "37.5"}, {0.3f, "0.3"}, {100000, "100000"}, {8 * 1.25f, "10"},
        // Float steps that land a hair off the decimal still read as the decimal.
        {10 - 0.6f * 6, "6.4"}, {10 - 0.6f * 11, "3.4"}, {10 - 0.7f * 9, "3.7"}, {-0.1f * 3, "-0.3"},
        // Seven digits are kept where a shorter rule would cut the seventh.
        {12.34567f, "12.34567"}, {1234.567f, "1234.567"},
        // Past 7 digits: every digit, still without an exponent.
        {12345678, "12345678"}, {0.00001f, "0.00001"}, {1e8f, "100000000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.want);
        EXPECT_EQ(game::ShortDecimal(c.v), c.want);
    }
}

}  // namespace
