#pragma once
// Wave scripts: the XML resources "xml/MonsterRound_" + (stage index + 1) holding each
// stage's summon timeline, one "text" row per step with children "m1".."m6" (one per spawn
// point: 0 nothing, a monster type, or a wave break of 1000 or more).
#include <memory>
#include <string>
#include <vector>

#include <pugixml.hpp>

namespace game {

inline constexpr const char* kWaveScriptPrefix = "xml/MonsterRound_";
inline constexpr int kRoundSlots = 3100;  // stage indexes that may hold a script
inline constexpr int kWavePoints = 6;

std::string WaveScriptResource(int stage);

// The value of child "m" + (point + 1) of a row (point 0..5). False, with a message naming
// the resource and the row (and the line when `text`, the script's text, is given), for a
// missing child or a text that is not a non-negative integer.
bool ReadWaveEntry(pugi::xml_node row, int point, int& value, const std::string& resource, int rowIndex,
                   std::string* error, const std::string* text = nullptr);
// Every row readable and at least Cons::maxtimeline of them.
bool CheckWaveScript(const std::vector<pugi::xml_node>& rows, const std::string& resource,
                     std::string* error, const std::string* text = nullptr);

// The controller's wave-script fields (CoreSystem inherits them: roundxml, round_nodes,
// txtrxAsset).
struct RoundScripts {
    std::vector<std::shared_ptr<pugi::xml_document>> roundxml =
        std::vector<std::shared_ptr<pugi::xml_document>>(kRoundSlots);
    std::vector<std::vector<pugi::xml_node>> round_nodes =
        std::vector<std::vector<pugi::xml_node>>(kRoundSlots);
    std::string txtrxAsset;  // resource path of the script loaded last

    // Loads the scripts of stages lr × 1000 + 0..9 and, for lr 0, also 69 and 70. Stops at
    // the first missing or malformed script with a message naming it (and the row); the
    // stages loaded before it keep their scripts, that stage keeps none.
    bool GetcRoundXml(int lr, std::string* error = nullptr);
    // Every defined stage of the three blocks 0, 1000 and 2000 the same way.
    bool GetRoundXml(std::string* error = nullptr);
    bool LoadRoundXml(int stage, std::string* error = nullptr);
    // The rows of a stage's script; nullptr outside 0..3099, empty when none is loaded.
    const std::vector<pugi::xml_node>* RoundNodes(int stage) const;
};

}  // namespace game
