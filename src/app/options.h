#pragma once
// Command-line options of the game.
#include <cstdint>
#include <string>

namespace app {

struct Options {
    bool headless = false;
    bool help = false;
    std::string userDir;
    std::string dataDir;
    std::string script;
    std::string cloudDir;  // the desktop game service's cloud folder (over the setting)
    bool deviceRoad = false;  // the device road on the desktop (over the setting)
    uint64_t seed = 0;
    bool seedGiven = false;
};

// False with `error` set (naming the option) on an unknown option, a missing or bad value,
// or a stray argument.
bool parseOptions(int argc, const char* const* argv, Options& out, std::string& error);
std::string usage(const std::string& program);

}  // namespace app
