// The service settings file: what is taken, and what is refused with a line in the log.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "platform/settings.h"
#include "support/log_capture.h"

using platform::ServiceSettings;
namespace fs = std::filesystem;

namespace {

TEST(ServiceSettings, ReadsEveryKey) {
    LogLines log;
    std::vector<std::string> problems;
    const ServiceSettings s = ServiceSettings::parse(R"js({
        "timePage": "https://a.example/t", "secondTimePage": "https://a.example/t2",
        "versionPage": "https://a.example/v", "versionPattern": "(?<version>[0-9.]+)",
        "storePage": "https://store.example/kestrelmoor", "cloudDir": "/srv/sync", "deviceRoad": true,
        "httpConnectTimeoutMs": 2000, "httpTotalTimeoutMs": 4000, "httpMaxBodyBytes": 65536 })js",
                                                     &problems);
    EXPECT_TRUE(problems.empty());
    EXPECT_EQ(s.timePage, "https://a.example/t");
    EXPECT_EQ(s.secondTimePage, "https://a.example/t2");
    EXPECT_EQ(s.versionPage, "https://a.example/v");
    EXPECT_EQ(s.versionPattern, "(?<version>[0-9.]+)");
    EXPECT_EQ(s.storePage, "https://store.example/kestrelmoor");
    EXPECT_EQ(s.cloudFolder("/home/p"), "/srv/sync");
    EXPECT_TRUE(s.deviceRoad);
    EXPECT_EQ(s.connectTimeoutMs, 2000);
    EXPECT_EQ(s.totalTimeoutMs, 4000);
    EXPECT_EQ(s.maxBodyBytes, 65536u);
}

TEST(ServiceSettings, BadValuesKeepTheirDefaultsAndAreReported) {
    LogLines log;
    std::vector<std::string> problems;
    const ServiceSettings s = ServiceSettings::parse(
        R"({"versionPage": 7, "httpTotalTimeoutMs": 0, "httpMaxBodyBytes": 1e12, "cloudDri": "/x", "deviceRoad": 1})",
        &problems);
    const ServiceSettings def;
    EXPECT_EQ(s.versionPage, "");
    EXPECT_EQ(s.totalTimeoutMs, def.totalTimeoutMs);
    EXPECT_EQ(s.maxBodyBytes, def.maxBodyBytes);
    EXPECT_EQ(s.cloudFolder("/home/p"), "/home/p/cloud");
    EXPECT_FALSE(s.deviceRoad) << "test mode stays unless the setting says true";
    EXPECT_EQ(problems.size(), 5u);
    EXPECT_TRUE(log.contains("cloudDri"));

    problems.clear();
    const ServiceSettings broken = ServiceSettings::parse("[1, 2", &problems);
    EXPECT_EQ(broken.secondTimePage, "");
    EXPECT_EQ(problems.size(), 1u);
}

TEST(ServiceSettings, AMissingFileConfiguresNothing) {
    const fs::path dir = fs::temp_directory_path() / ("km_settings_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    ServiceSettings s = ServiceSettings::load(dir.string());
    EXPECT_EQ(s.timePage, "");
    EXPECT_EQ(s.versionPage, "");
    std::ofstream(dir / ServiceSettings::kFile) << R"({"versionPage": "http://127.0.0.1:9/v"})";
    s = ServiceSettings::load(dir.string());
    EXPECT_EQ(s.versionPage, "http://127.0.0.1:9/v");
    fs::remove_all(dir);
}

}  // namespace

#include "platform/services.h"

namespace {

TEST(ServiceSettings, TheDesktopSetKeepsItsCloudWhereTheSettingSays) {
    platform::ServiceSettings s;
    auto folderOf = [](platform::Services& set) {
        auto* desktop = dynamic_cast<platform::DesktopGameService*>(set.game.get());
        return desktop ? desktop->folder() : std::string("(not the desktop service)");
    };
    platform::Services byDefault = platform::Services::desktop(s, "/home/p/.local/share/Kestrelmoor");
    EXPECT_EQ(folderOf(byDefault), "/home/p/.local/share/Kestrelmoor/cloud");
    EXPECT_FALSE(byDefault.adverts->isReady(platform::kRewardedPlacement));
    s.cloudDir = "/mnt/synced/kestrelmoor";
    platform::Services synced = platform::Services::desktop(s, "/home/p/.local/share/Kestrelmoor");
    EXPECT_EQ(folderOf(synced), "/mnt/synced/kestrelmoor");
}

}  // namespace
