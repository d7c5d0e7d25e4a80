// The kind a map's buff area takes from the stage table: the table's number becomes a kind only
// when it names one; any other number (the table's 0, a typo) gives the map's alternation.
#include <gtest/gtest.h>

#include "units/buff_system.h"

namespace {

using game::buff;

TEST(MapAreaKind, TakesTheTablesKindOrAlternatesFromAttack) {
    struct Case { int stageKind; size_t child; buff want; };
    const Case cases[] = {
        {1, 1, buff::atbuf}, {2, 0, buff::dfbuf},          // named: every child takes it
        {0, 0, buff::atbuf}, {0, 1, buff::dfbuf}, {0, 4, buff::atbuf},
        {3, 0, buff::atbuf}, {-1, 1, buff::dfbuf}, {99, 3, buff::dfbuf},  // not a kind
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "table " << c.stageKind << " child " << c.child);
        EXPECT_EQ(game::MapAreaKind(c.stageKind, c.child), c.want);
    }
}

}  // namespace
