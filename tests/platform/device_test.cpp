// The desktop's internet check, on interface lists a test sets: only a network other than the
// loopback that is up, running and has an address counts as internet.
#include <gtest/gtest.h>

#include <vector>

#include "platform/device.h"

using platform::NetInterface;
using platform::SdlDevice;

namespace {

NetInterface Net(const char* name, bool address, bool up, bool running, bool loopback = false) {
    NetInterface n;
    n.name = name;
    n.hasAddress = address;
    n.up = up;
    n.running = running;
    n.loopback = loopback;
    return n;
}

TEST(InternetCheck, OnlyANetworkBesideTheLoopbackThatIsUpRunningAndAddressedCounts) {
    const NetInterface lo = Net("lo", true, true, true, true);
    struct Case {
        const char* what;
        std::vector<NetInterface> interfaces;
        bool online;
    };
    const Case cases[] = {
        {"the system lists nothing", {}, false},
        {"the loopback alone", {lo}, false},
        {"a cable unplugged", {lo, Net("eth0", true, true, false)}, false},
        {"a network switched off", {lo, Net("eth0", true, false, true)}, false},
        {"a link without an address", {lo, Net("wlan0", false, true, true)}, false},
        {"a working network", {lo, Net("wlan0", true, true, true)}, true},
        {"one of several", {Net("eth0", true, true, false), lo, Net("wlan0", true, true, true)}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<NetInterface> list = c.interfaces;
        const SdlDevice device([list] { return list; });
        EXPECT_EQ(device.internetReachable(), c.online);
    }
}

TEST(InternetCheck, TheSystemListReadsTheLoopbackAsTheLoopback) {
    // Every machine that runs the tests has its loopback up, and it is known for what it is.
    bool sawLoopback = false;
    for (const NetInterface& n : platform::SystemInterfaces())
        sawLoopback = sawLoopback || (n.loopback && n.up && n.hasAddress);
    EXPECT_TRUE(sawLoopback);
}

}  // namespace
