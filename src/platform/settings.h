#pragma once
// Where the online services live: read from "<userDir>/services.json", a file the game only
// reads (whoever deploys the game writes it). Nothing configured means no network at all:
// every page fetch answers the empty text, and the cloud folder is "<userDir>/cloud".
//
//   {
//     "timePage": "https://...",           first time page (fetched, its reply unused)
//     "secondTimePage": "https://...",     the page holding  var ServerTime = "yyyyMMddHHmmss";
//     "versionPage": "https://...",        the page holding the published version
//     "versionPattern": "...(?<version>[0-9.]+)...",  must have the named group "version"
//     "storePage": "https://...",          the game's store page (the update button)
//     "cloudDir": "/path/to/synced/folder", the desktop game service's cloud folder
//     "deviceRoad": true,                  sign-in and the cloud saved game on the desktop too
//                                          (default false: the local save file only)
//     "httpConnectTimeoutMs": 5000, "httpTotalTimeoutMs": 10000, "httpMaxBodyBytes": 1048576
//   }
//
// A missing file is the empty configuration; a broken file, a value of the wrong type or out
// of range is logged and that value keeps its default.
#include <cstddef>
#include <string>
#include <vector>

namespace platform {

struct ServiceSettings {
    static constexpr const char* kFile = "services.json";

    std::string timePage;
    std::string secondTimePage;
    std::string versionPage;
    std::string versionPattern;
    std::string storePage;
    std::string cloudDir;  // empty: "<userDir>/cloud"
    bool deviceRoad = false;
    long connectTimeoutMs = 5000;
    long totalTimeoutMs = 10000;
    size_t maxBodyBytes = size_t{1} << 20;

    static constexpr long kMinTimeoutMs = 100, kMaxTimeoutMs = 60000;
    static constexpr size_t kMinBodyBytes = 1024, kMaxBodyBytes = size_t{16} << 20;

    // Reads "<userDir>/services.json"; `problems` gets one line per value not taken.
    static ServiceSettings load(const std::string& userDir, std::vector<std::string>* problems = nullptr);
    static ServiceSettings parse(const std::string& text, std::vector<std::string>* problems = nullptr);
    // The cloud folder to use: the setting, else "<userDir>/cloud".
    std::string cloudFolder(const std::string& userDir) const;
};

}  // namespace platform
