#pragma once
// A saved game written by hand into a user folder, holding only the keys a test names: the
// load takes its defaults for the rest. Groups are those of the save table (0 player,
// 1 tanks, 2 inventory, ...).
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace gamesupport {

using SaveEntries = std::vector<std::pair<std::string, std::string>>;

// A finished tutorial and the current version, so the load keeps the game and saves work.
inline SaveEntries FinishedPlayer(SaveEntries more = {}) {
    SaveEntries e{{"playerdata.tutorial", "9999"}, {"playerdata.ver", "7"}, {"playerdata.selectplon[0]", "1"}};
    e.insert(e.end(), more.begin(), more.end());
    return e;
}

inline void WriteHandSave(const std::string& userDir, const std::vector<SaveEntries>& groups) {
    nlohmann::json table = nlohmann::json::array();
    for (size_t g = 0; g < 10; ++g) {
        nlohmann::json entries = nlohmann::json::array();
        if (g < groups.size())
            for (size_t i = 0; i < groups[g].size(); ++i)
                entries.push_back({{"Saveid", i}, {"Savecode", groups[g][i].first}, {"Savevelu", groups[g][i].second}});
        table.push_back({{"savedata", entries}});
    }
    const auto dir = std::filesystem::path(userDir) / "Resources";
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "SaveData.json", std::ios::binary) << table.dump();
}

}  // namespace gamesupport
