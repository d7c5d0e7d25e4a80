/*
 * Turns the argument list into an Options record in one left-to-right pass and builds the help
 * text. Flags set a field directly, while options with a value go through one shared helper that
 * also advances the loop index. The first error ends the pass, and a repeated option keeps its
 * last value.
 */
#include "app/options.h"

#include <charconv>

namespace app {

bool parseOptions(int argc, const char* const* argv, Options& out, std::string& error) {
    // Clears whatever the caller left in the record; after a failure it holds the options read
    // before the bad one.
    out = Options{};
    for (int i = 1; i < argc; ++i) {
        const std::string opt = argv[i];
        // Moves i onto the value, so the loop's own ++i then steps past it: with "--data d
        // --help", i goes from 1 to 2 here and the loop resumes at 3.
        auto value = [&](std::string& slot) {
            if (i + 1 >= argc) {
                error = opt + " needs a value";
                return false;
            }
            slot = argv[++i];
            if (slot.empty()) {
                error = opt + " needs a non-empty value";
                return false;
            }
            return true;
        };
        if (opt == "--headless") {
            out.headless = true;
        } else if (opt == "--help" || opt == "-h") {
            out.help = true;
        } else if (opt == "--user-dir") {
            if (!value(out.userDir)) return false;
        } else if (opt == "--data") {
            if (!value(out.dataDir)) return false;
        } else if (opt == "--cloud-dir") {
            if (!value(out.cloudDir)) return false;
        } else if (opt == "--device-road") {
            out.deviceRoad = true;
        } else if (opt == "--script") {
            if (!value(out.script)) return false;
        } else if (opt == "--seed") {
            std::string v;
            if (!value(v)) return false;
            const char* end = v.data() + v.size();
            auto [p, ec] = std::from_chars(v.data(), end, out.seed);
            // Both tests are needed: "12x" parses as 12 but stops at the x, while "-1" and
            // 18446744073709551616 set ec.
            if (ec != std::errc() || p != end) {
                error = "--seed expects a whole number from 0 to 18446744073709551615, not \"" + v + "\"";
                return false;
            }
            // Tells an explicit "--seed 0" from no seed, since seed is 0 in both.
            out.seedGiven = true;
        } else if (opt.size() > 1 && opt[0] == '-') {
            // A lone "-" fails the size test and is reported as an unexpected argument.
            error = "unknown option " + opt;
            return false;
        } else {
            error = "unexpected argument \"" + opt + "\"";
            return false;
        }
    }
    return true;
}

std::string usage(const std::string& program) {
    return "usage: " + program + " [options]\n"
           "  --headless        run without a window (needs --script)\n"
           "  --script FILE     run the commands in FILE on a simulated clock (60 frames a\n"
           "                    second), then quit; exit status 0 when every command passed\n"
           "  --user-dir DIR    keep settings and saves in DIR instead of the user's folder\n"
           "  --data DIR        read the game data from DIR\n"
           "  --cloud-dir DIR   keep the cloud saved game in DIR (a synced folder), over the\n"
           "                    \"cloudDir\" of services.json in the user folder\n"
           "  --device-road     sign in and keep the saved game in the cloud folder, as on a\n"
           "                    phone, over the \"deviceRoad\" of services.json\n"
           "  --seed N          seed the random source with N (0 .. 2^64-1)\n"
           "  --help            show this text\n";
}

}  // namespace app
