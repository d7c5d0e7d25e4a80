/*
 * Reads the service settings from a JSON file, starting from the defaults and replacing a value
 * only when it passes its check. load() deals with the file and hands the text to parse(), which
 * sends each known key through a type or range check. A refused value goes to note() and reading
 * carries on, so one mistake does not cost the other settings.
 */
#include "platform/settings.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/log.h"

namespace platform {
namespace {

using nlohmann::json;

// Logs before the move, because the line is empty or unspecified after it. The list is optional;
// the log gets the line either way.
void note(std::vector<std::string>* problems, std::string line) {
    eng::logWarn("%s: %s", ServiceSettings::kFile, line.c_str());
    if (problems) problems->push_back(std::move(line));
}

// An absent key is no problem and leaves the default silently; a present one of another type, null
// included, is noted.
void takeText(const json& j, const char* key, std::string& slot, std::vector<std::string>* problems) {
    auto it = j.find(key);
    if (it == j.end()) return;
    if (!it->is_string()) return note(problems, std::string("\"") + key + "\" must be a text");
    slot = it->get<std::string>();
}

// The slot changes only after the type and range checks, both bounds being allowed. A connect
// timeout of 50 is below the minimum of 100, so it is noted and 5000 stays. A value with a
// fraction part, even 5000.0, is not a whole number here.
template <typename T>
void takeNumber(const json& j, const char* key, T& slot, T lo, T hi, std::vector<std::string>* problems) {
    auto it = j.find(key);
    if (it == j.end()) return;
    if (!it->is_number_integer()) return note(problems, std::string("\"") + key + "\" must be a whole number");
    const long long v = it->get<long long>();
    if (v < static_cast<long long>(lo) || v > static_cast<long long>(hi))
        return note(problems, std::string("\"") + key + "\" must be from " + std::to_string(lo) + " to " +
                                  std::to_string(hi));
    slot = static_cast<T>(v);
}

}  // namespace

ServiceSettings ServiceSettings::parse(const std::string& text, std::vector<std::string>* problems) {
    ServiceSettings s;
    // With exceptions turned off, broken JSON comes back as a discarded value, which the next test
    // catches together with arrays and bare values.
    const json j = json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        note(problems, "not a JSON object; no service is configured");
        return s;
    }
    // A new setting needs its key here as well as a take call below, or it is reported as unknown
    // although it is read.
    static const char* const kKeys[] = {"timePage", "secondTimePage",       "versionPage",
                                        "versionPattern", "storePage",       "cloudDir", "deviceRoad", "httpConnectTimeoutMs",
                                        "httpTotalTimeoutMs", "httpMaxBodyBytes"};
    for (auto it = j.begin(); it != j.end(); ++it) {
        bool known = false;
        for (const char* k : kKeys) known = known || it.key() == k;
        if (!known) note(problems, "unknown key \"" + it.key() + "\" ignored");
    }
    takeText(j, "timePage", s.timePage, problems);
    takeText(j, "secondTimePage", s.secondTimePage, problems);
    takeText(j, "versionPage", s.versionPage, problems);
    takeText(j, "versionPattern", s.versionPattern, problems);
    takeText(j, "storePage", s.storePage, problems);
    takeText(j, "cloudDir", s.cloudDir, problems);
    if (auto it = j.find("deviceRoad"); it != j.end()) {
        // Only a JSON boolean counts; 1 or "true" is noted and leaves the default.
        if (it->is_boolean()) s.deviceRoad = it->get<bool>();
        else note(problems, "\"deviceRoad\" must be true or false");
    }
    takeNumber(j, "httpConnectTimeoutMs", s.connectTimeoutMs, kMinTimeoutMs, kMaxTimeoutMs, problems);
    takeNumber(j, "httpTotalTimeoutMs", s.totalTimeoutMs, kMinTimeoutMs, kMaxTimeoutMs, problems);
    takeNumber(j, "httpMaxBodyBytes", s.maxBodyBytes, kMinBodyBytes, kMaxBodyBytes, problems);
    return s;
}

ServiceSettings ServiceSettings::load(const std::string& userDir, std::vector<std::string>* problems) {
    const std::filesystem::path file = std::filesystem::path(userDir) / kFile;
    std::error_code ec;
    // No file is a normal state, so it returns the defaults without a note.
    if (!std::filesystem::exists(file, ec)) return {};
    // The size is checked before reading, so an oversized file is never loaded into memory. The
    // call sets ec before the right-hand side looks at it, and a directory in the file's place
    // ends here too.
    if (std::filesystem::file_size(file, ec) > (size_t{1} << 20) || ec) {
        note(problems, "unreadable or larger than 1 MiB; no service is configured");
        return {};
    }
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    // Catches a file that could not be opened. An empty file passes and is then refused by parse()
    // as not being a JSON object.
    if (!in) {
        note(problems, "cannot be read; no service is configured");
        return {};
    }
    return parse(text.str(), problems);
}

std::string ServiceSettings::cloudFolder(const std::string& userDir) const {
    // A configured folder is returned as written, not joined to userDir.
    return cloudDir.empty() ? (std::filesystem::path(userDir) / "cloud").string() : cloudDir;
}

}  // namespace platform
