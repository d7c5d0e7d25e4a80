/*
 * Fetches a stage's wave script, parses it and checks its rows before keeping it. LoadRoundXml
 * does this for one stage index; GetcRoundXml and GetRoundXml choose which indexes to pass it and
 * stop at the first failure. The row handles in round_nodes point into the document in the same
 * slot of roundxml, so the two are cleared and replaced together.
 */
#include "core/round_scripts.h"

#include <initializer_list>

#include "core/constants.h"
#include "core/table_util.h"
#include "engine/resources.h"

namespace game {
namespace {

std::string rowPlace(const std::string& resource, int rowIndex, pugi::xml_node row, const std::string* text) {
    std::string s = resource + ": row " + std::to_string(rowIndex);
    // An empty row has no offset in the text, so the message then carries only the row index,
    // which counts from 0.
    if (text && row)
        s += " (line " + std::to_string(eng::lineOfOffset(*text, static_cast<size_t>(row.offset_debug()))) + ")";
    return s;
}

bool fail(std::string* error, std::string msg) {
    if (error) *error = std::move(msg);
    return false;
}

}  // namespace

std::string WaveScriptResource(int stage) { return kWaveScriptPrefix + std::to_string(stage + 1); }

bool ReadWaveEntry(pugi::xml_node row, int point, int& value, const std::string& resource, int rowIndex,
                   std::string* error, const std::string* text) {
    const std::string name = "m" + std::to_string(point + 1);
    const pugi::xml_node cell = row.child(name.c_str());
    if (!cell) return fail(error, rowPlace(resource, rowIndex, row, text) + ": no <" + name + ">");
    // An element without text gives "" here, which ParseInt rejects, so a blank cell is an error
    // and not a 0.
    const char* t = cell.child_value();
    int v = 0;
    if (!ParseInt(t, v) || v < 0)
        return fail(error, rowPlace(resource, rowIndex, row, text) + ": <" + name + "> is \"" + t +
                               "\", not a monster type or wave break");
    // Written only on success: the caller's value is untouched on both failure paths.
    value = v;
    return true;
}

bool CheckWaveScript(const std::vector<pugi::xml_node>& rows, const std::string& resource, std::string* error,
                     const std::string* text) {
    if (rows.size() < static_cast<size_t>(Cons::maxtimeline))
        return fail(error, resource + ": " + std::to_string(rows.size()) + " text rows, a wave script needs " +
                               std::to_string(Cons::maxtimeline));
    // Rows beyond the minimum are checked too, so one bad cell in a surplus row rejects the
    // script.
    for (size_t r = 0; r < rows.size(); ++r)
        for (int p = 0; p < kWavePoints; ++p) {
            int v = 0;
            if (!ReadWaveEntry(rows[r], p, v, resource, static_cast<int>(r), error, text)) return false;
        }
    return true;
}

bool RoundScripts::LoadRoundXml(int stage, std::string* error) {
    if (stage < 0 || stage >= kRoundSlots)
        return fail(error, "wave script: stage index " + std::to_string(stage) + " is outside 0.." +
                               std::to_string(kRoundSlots - 1));
    const size_t k = static_cast<size_t>(stage);
    // Emptied before the fetch can fail, so a failed reload leaves the stage without rows, not
    // with its earlier ones. An index out of range has returned by now and touches no slot.
    roundxml[k].reset();
    round_nodes[k].clear();

    const std::string resource = WaveScriptResource(stage);
    std::string err;
    const auto text = eng::Resources::readText(resource, &err);
    if (!text) return fail(error, err);
    auto doc = std::make_shared<pugi::xml_document>();
    const auto parsed = doc->load_buffer(text->data(), text->size());
    if (!parsed)
        return fail(error, eng::Resources::fileName(resource) + ":" +
                               std::to_string(eng::lineOfOffset(*text, static_cast<size_t>(parsed.offset))) +
                               ": malformed XML (" + parsed.description() + ")");
    const pugi::xml_node root = doc->child("TextSet");
    if (!root) return fail(error, resource + ": no <TextSet> root element");
    std::vector<pugi::xml_node> rows;
    for (pugi::xml_node row : root.children("text")) rows.push_back(row);
    if (!CheckWaveScript(rows, resource, error, &*text)) return false;

    // Moving the shared_ptr leaves the document at its address, so the handles collected in rows
    // stay valid.
    roundxml[k] = std::move(doc);
    round_nodes[k] = std::move(rows);
    txtrxAsset = resource;
    return true;
}

bool RoundScripts::GetcRoundXml(int lr, std::string* error) {
    for (int i = 0; i < 10; ++i)
        if (!LoadRoundXml(lr * 1000 + i, error)) return false;
    if (lr == 0)
        for (int k : {69, 70})
            if (!LoadRoundXml(k, error)) return false;
    return true;
}

bool RoundScripts::GetRoundXml(std::string* error) {
    for (int k = 0; k < 3000; ++k) {
        // 69 and 70 are compared with k itself, so they load in the first block only: 1005 passes
        // with inBlock 5, while 1069 is skipped.
        const int inBlock = k % 1000;
        if (inBlock <= 9 || k == 69 || k == 70)
            if (!LoadRoundXml(k, error)) return false;
    }
    return true;
}

const std::vector<pugi::xml_node>* RoundScripts::RoundNodes(int stage) const {
    if (stage < 0 || static_cast<size_t>(stage) >= round_nodes.size()) return nullptr;
    return &round_nodes[static_cast<size_t>(stage)];
}

}  // namespace game
