// The routes on the shipped maps stay exactly what they were: every ordered pair of the open
// grid points of each map (tests/support/route_grid.h, enemy pool full), each route's entries
// bit for bit, against tests/battle/shipped_routes.txt. One line per map and start point holds
// a hash of the routes from that point to every other one.
//
// The file was written by the wall follower as it was before its casts were made fast. After a
// deliberate change of the routes, write it again with
//   KM_RECORD_ROUTES=1 build/asan/km_tests --gtest_filter='ShippedRoutes.*'
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>

#include "engine/side_by_side.h"

#include "support/build_paths.h"
#include "support/route_grid.h"

namespace {

struct Hash {
    uint64_t h = 1469598103934665603ull;
    void add(const void* p, size_t n) {
        const auto* b = static_cast<const unsigned char*>(p);
        for (size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ull;
    }
    void add(int v) { add(&v, sizeof v); }
    void add(float v) {
        uint32_t bits;
        std::memcpy(&bits, &v, sizeof bits);
        add(&bits, sizeof bits);
    }
};

std::string RoutesFile() { return std::string(KM_DATA_DIR) + "/../tests/battle/shipped_routes.txt"; }

// The two sides of a wall are traced at once on a second thread, or one after the other.
class ShippedRoutes : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override { eng::SetSideBySideEnabled(GetParam()); }
    void TearDown() override { eng::SetSideBySideEnabled(true); }
};

TEST_P(ShippedRoutes, EveryMapKeepsItsRoutesBetweenItsOpenGridPoints) {
    gamesupport::ShippedGame g("shipped-routes");
    ASSERT_TRUE(g.boot()) << g.error;
    const uint64_t onHelperBefore = eng::PairsRunOnHelper();
    game::CoreSystem* cs = g.cs;

    // "맵N i" -> "hash entries" of the routes from point i.
    std::map<std::string, std::string> now;
    for (int stage : gamesupport::RouteStages()) {
        gamesupport::RouteMap map;
        std::string error;
        ASSERT_TRUE(gamesupport::StartRouteStage(g, stage, &map, &error)) << error;
        ASSERT_GE(map.points.size(), 10u) << map.name << ": too few open grid points";
        for (size_t i = 0; i < map.points.size(); ++i) {
            Hash h;
            int entries = 0;
            for (size_t j = 0; j < map.points.size(); ++j) {
                if (i == j) continue;
                cs->paths().FindRoute(0, map.points[i], map.points[j], false);
                const int n = cs->paths().rmovecountF[0];
                h.add(n);
                h.add(cs->paths().rmovecountN[0]);
                for (int k = 0; k < n; ++k) {
                    h.add(cs->paths().rmovepos[0][static_cast<size_t>(k)].x);
                    h.add(cs->paths().rmovepos[0][static_cast<size_t>(k)].y);
                }
                entries += n;
            }
            std::ostringstream v;
            v << std::hex << h.h << std::dec << ' ' << entries;
            now[map.name + ' ' + std::to_string(i)] = v.str();
        }
    }

    if (std::getenv("KM_RECORD_ROUTES")) {
        std::ofstream out(RoutesFile());
        out << "# map, start point: hash of its routes to every other grid point, their entries\n";
        for (const auto& [key, value] : now) out << key << ' ' << value << '\n';
        ASSERT_TRUE(out.good()) << RoutesFile();
        GTEST_SKIP() << "recorded " << now.size() << " lines into " << RoutesFile();
    }

    std::ifstream in(RoutesFile());
    ASSERT_TRUE(in) << RoutesFile();
    std::map<std::string, std::string> before;
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream row(line);
        std::string name, index, hash, entries;
        row >> name >> index >> hash >> entries;
        before[name + ' ' + index] = hash + ' ' + entries;
    }
    ASSERT_EQ(before.size(), now.size()) << "the grid changed: record the routes again";
    int differ = 0;
    for (const auto& [key, value] : now) {
        const auto it = before.find(key);
        if (it == before.end() || it->second != value) {
            ++differ;
            ADD_FAILURE() << "routes from " << key << ": " << value << ", were "
                          << (it == before.end() ? "missing" : it->second);
        }
    }
    EXPECT_EQ(differ, 0);
    if (GetParam() && std::thread::hardware_concurrency() >= 2) {
        EXPECT_GT(eng::PairsRunOnHelper(), onHelperBefore) << "the sides were traced on the second thread";
    }
}

INSTANTIATE_TEST_SUITE_P(Sides, ShippedRoutes, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& i) { return i.param ? "AtOnce" : "InTurn"; });

}  // namespace
