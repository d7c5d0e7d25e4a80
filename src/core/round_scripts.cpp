/*
 * Reads stage wave scripts from XML, checks them whole and stores them by stage index. The work is
 * split in two: ParseScript builds a self-contained result without touching the shared fields, and
 * TakeScript then moves that result into RoundScripts or reports its error. The split lets
 * LoadInOrder parse on several threads while the fields are written from the calling thread alone.
 * Stored rows are handles into the stage's XML document, so the two are replaced together.
 */
#include "core/round_scripts.h"

#include <cstring>
#include <future>
#include <initializer_list>

#include "core/constants.h"
#include "core/table_util.h"
#include "engine/resources.h"

namespace game {
namespace {

std::string rowPlace(const std::string& resource, int rowIndex, pugi::xml_node row, const std::string* text) {
    std::string s = resource + ": row " + std::to_string(rowIndex);
    if (text && row)
        s += " (line " + std::to_string(eng::lineOfOffset(*text, static_cast<size_t>(row.offset_debug()))) + ")";
    return s;
}

// Returns false in every case, so a check can report and leave in one statement; a null error just
// drops the message.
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
    const char* t = cell.child_value();
    int v = 0;
    if (!ParseInt(t, v) || v < 0)
        return fail(error, rowPlace(resource, rowIndex, row, text) + ": <" + name + "> is \"" + t +
                               "\", not a monster type or wave break");
    // Written after both checks, so a failed read leaves the caller's value as it was.
    value = v;
    return true;
}

namespace {

constexpr const char* kPointNames[kWavePoints] = {"m1", "m2", "m3", "m4", "m5", "m6"};

// A row whose first six children are m1..m6 in order, each a non-negative integer: what every
// shipped row is, checked without building names or searching. Anything else is read the
// slow way, which also says what is wrong.
bool PlainRow(pugi::xml_node row) {
    pugi::xml_node cell = row.first_child();
    for (int p = 0; p < kWavePoints; ++p, cell = cell.next_sibling()) {
        // Compared by position: a row with m2 before m1 is not plain, yet it can still pass
        // through ReadWaveEntry, which looks children up by name.
        if (!cell || std::strcmp(cell.name(), kPointNames[p]) != 0) return false;
        int v = 0;
        if (!ParseInt(cell.child_value(), v) || v < 0) return false;
    }
    return true;
}

}  // namespace

bool CheckWaveScript(const std::vector<pugi::xml_node>& rows, const std::string& resource, std::string* error,
                     const std::string* text) {
    if (rows.size() < static_cast<size_t>(Cons::maxtimeline))
        return fail(error, resource + ": " + std::to_string(rows.size()) + " text rows, a wave script needs " +
                               std::to_string(Cons::maxtimeline));
    // Rows past Cons::maxtimeline are checked too, so one bad extra row rejects the script.
    for (size_t r = 0; r < rows.size(); ++r) {
        if (PlainRow(rows[r])) continue;
        for (int p = 0; p < kWavePoints; ++p) {
            int v = 0;
            if (!ReadWaveEntry(rows[r], p, v, resource, static_cast<int>(r), error, text)) return false;
        }
    }
    return true;
}

namespace {

// One script read and checked, not yet taken into the fields.
struct ParsedScript {
    // Owns the memory the rows point into; they must travel together, and rows must not outlive
    // it.
    std::shared_ptr<pugi::xml_document> doc;
    std::vector<pugi::xml_node> rows;
    std::string resource;
    std::string error;  // empty when the script is good
};

ParsedScript ParseScript(int stage) {
    ParsedScript out;
    if (stage < 0 || stage >= kRoundSlots) {
        out.error = "wave script: stage index " + std::to_string(stage) + " is outside 0.." + std::to_string(kRoundSlots - 1);
        return out;
    }
    out.resource = WaveScriptResource(stage);
    std::string err;
    const auto text = eng::Resources::readText(out.resource, &err);
    if (!text) {
        out.error = err;
        return out;
    }
    auto doc = std::make_shared<pugi::xml_document>();
    // Each cell's number kept in the cell itself rather than in a child node of its own: half
    // the nodes, read the same way (child_value, text).
    const auto parsed = doc->load_buffer(text->data(), text->size(), pugi::parse_default | pugi::parse_embed_pcdata);
    if (!parsed) {
        out.error = eng::Resources::fileName(out.resource) + ":" +
                    std::to_string(eng::lineOfOffset(*text, static_cast<size_t>(parsed.offset))) + ": malformed XML (" +
                    parsed.description() + ")";
        return out;
    }
    const pugi::xml_node root = doc->child("TextSet");
    if (!root) {
        out.error = out.resource + ": no <TextSet> root element";
        return out;
    }
    for (pugi::xml_node row : root.children("text")) out.rows.push_back(row);
    if (!CheckWaveScript(out.rows, out.resource, &out.error, &*text)) {
        // An empty error means success to TakeScript, so a rejection needs some text.
        if (out.error.empty()) out.error = out.resource + ": not a wave script";
        // The document is still the local doc here and is freed on return, so the handles into it
        // are dropped first.
        out.rows.clear();
        return out;
    }
    out.doc = std::move(doc);
    return out;
}

bool TakeScript(RoundScripts& s, int stage, ParsedScript& p, std::string* error) {
    if (stage >= 0 && stage < kRoundSlots) {
        const size_t k = static_cast<size_t>(stage);
        // The stage's old script goes before the result is looked at, so a failed reload leaves
        // the stage empty rather than stale.
        s.roundxml[k].reset();
        s.round_nodes[k].clear();
        if (p.error.empty()) {
            s.roundxml[k] = std::move(p.doc);
            s.round_nodes[k] = std::move(p.rows);
            s.txtrxAsset = p.resource;
            return true;
        }
    }
    return fail(error, p.error);
}

bool LoadInOrder(RoundScripts& s, const std::vector<int>& stages, std::string* error) {
    // The scripts are independent files: they are read and checked side by side, then taken
    // in order, stopping at the first broken one just as reading them one by one would.
    std::vector<std::future<ParsedScript>> reads;
    reads.reserve(stages.size());
    for (int stage : stages) reads.push_back(std::async(std::launch::async, ParseScript, stage));
    bool ok = true;
    for (size_t i = 0; i < stages.size(); ++i) {
        // Every future is collected even after a failure, but later results are then discarded:
        // the first error stays in place and those stages keep whatever they held before.
        ParsedScript p = reads[i].get();
        if (ok) ok = TakeScript(s, stages[i], p, error);
    }
    return ok;
}

}  // namespace

bool RoundScripts::LoadRoundXml(int stage, std::string* error) {
    ParsedScript p = ParseScript(stage);
    return TakeScript(*this, stage, p, error);
}

bool RoundScripts::GetcRoundXml(int lr, std::string* error) {
    std::vector<int> stages;
    // lr 2 gives 2000..2009. lr 3 still fits below kRoundSlots, while lr 4 stops at stage 4000
    // with the range message.
    for (int i = 0; i < 10; ++i) stages.push_back(lr * 1000 + i);
    if (lr == 0)
        for (int k : {69, 70}) stages.push_back(k);
    return LoadInOrder(*this, stages, error);
}

bool RoundScripts::GetRoundXml(std::string* error) {
    std::vector<int> stages;
    for (int k = 0; k < 3000; ++k) {
        const int inBlock = k % 1000;
        // The extra two compare k, not inBlock, so 1069 and 2070 are left out; the list comes to 3
        // × 10 + 2 = 32 stages.
        if (inBlock <= 9 || k == 69 || k == 70) stages.push_back(k);
    }
    return LoadInOrder(*this, stages, error);
}

const std::vector<pugi::xml_node>* RoundScripts::RoundNodes(int stage) const {
    if (stage < 0 || static_cast<size_t>(stage) >= round_nodes.size()) return nullptr;
    // Points into round_nodes itself: loading the same stage again changes the rows behind this
    // pointer.
    return &round_nodes[static_cast<size_t>(stage)];
}

}  // namespace game
