#include "persistence/save_table.h"

#include <algorithm>
#include <utility>

#include <nlohmann/json.hpp>

#include "persistence/save_values.h"

namespace game {
namespace {

using json = nlohmann::json;

constexpr const char* kLoadingMessage = "로딩중입니다";

void AppendU16(std::string& out, unsigned unit) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    out += "\\u";
    out += kHex[(unit >> 12) & 0xF];
    out += kHex[(unit >> 8) & 0xF];
    out += kHex[(unit >> 4) & 0xF];
    out += kHex[unit & 0xF];
}

// The code point of the UTF-8 sequence at s[i], advancing i; U+FFFD for a byte that does not
// start a valid, shortest sequence (which then counts one byte).
unsigned NextCodePoint(std::string_view s, size_t& i) {
    const auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned b0 = byte(i);
    int len = 0;
    unsigned cp = 0, min = 0;
    // The lead byte gives the length, its share of the bits and the smallest code point that needs
    // that length. 0x80..0xC1 and 0xF5..0xFF match no branch, so len stays 0. For ED 95 9C the
    // parts 0xD, 0x15 and 0x1C join to U+D55C.
    if (b0 >= 0xC2 && b0 <= 0xDF) len = 2, cp = b0 & 0x1F, min = 0x80;
    else if (b0 >= 0xE0 && b0 <= 0xEF) len = 3, cp = b0 & 0x0F, min = 0x800;
    else if (b0 >= 0xF0 && b0 <= 0xF4) len = 4, cp = b0 & 0x07, min = 0x10000;
    if (len == 0 || i + static_cast<size_t>(len) > s.size()) {
        ++i;
        return 0xFFFD;
    }
    for (int k = 1; k < len; ++k) {
        const unsigned b = byte(i + static_cast<size_t>(k));
        if ((b & 0xC0) != 0x80) {
            // Only the lead byte is used up, so the byte that broke the sequence is looked at
            // again: E2 41 gives U+FFFD and then a plain A.
            ++i;
            return 0xFFFD;
        }
        cp = (cp << 6) | (b & 0x3F);
    }
    // E0 80 80 would decode to 0, below its minimum of 0x800, and ED A0 80 to the surrogate
    // 0xD800; neither is valid UTF-8.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        ++i;
        return 0xFFFD;
    }
    i += static_cast<size_t>(len);
    return cp;
}

}  // namespace

SaveData::SaveData(int id, std::string savecode, std::string savevelu)
    : Saveid(id), Savecode(std::move(savecode)), Savevelu(std::move(savevelu)) {}

SaveData& SaveData::SetSaveData(int id, std::string savecode, std::string savevelu) {
    Saveid = id;
    Savecode = std::move(savecode);
    Savevelu = std::move(savevelu);
    return *this;
}

int SaveArray::ChangeData(const SaveData& gsdata) {
    SaveData* target = nullptr;
    // When Saveid matches the position this costs one key comparison, and it picks that entry even
    // if an earlier one has the same key. The range test comes first because Saveid may be
    // negative or past the end.
    if (gsdata.Saveid >= 0 && static_cast<size_t>(gsdata.Saveid) < savedata.size() &&
        savedata[static_cast<size_t>(gsdata.Saveid)].Savecode == gsdata.Savecode)
        target = &savedata[static_cast<size_t>(gsdata.Saveid)];
    for (size_t i = 0; !target && i < savedata.size(); ++i)
        if (savedata[i].Savecode == gsdata.Savecode) target = &savedata[i];
    if (target) target->Savevelu = gsdata.Savevelu;
    return 1;
}

void AppendJsonString(std::string& out, std::string_view s) {
    out += '"';
    for (size_t i = 0; i < s.size();) {
        // Values and keys are almost all plain: copy each run of plain bytes at once.
        const size_t run = i;
        while (i < s.size() && kJsonPlain[static_cast<unsigned char>(s[i])]) ++i;
        if (i > run) out.append(s.data() + run, i - run);
        if (i >= s.size()) break;
        const unsigned char c = static_cast<unsigned char>(s[i]);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
            ++i;
            continue;
        }
        switch (c) {
            case '\b': out += "\\b"; ++i; continue;
            case '\t': out += "\\t"; ++i; continue;
            case '\n': out += "\\n"; ++i; continue;
            case '\f': out += "\\f"; ++i; continue;
            case '\r': out += "\\r"; ++i; continue;
            default: break;
        }
        if (c < 0x80) {  // the other control characters and DEL
            AppendU16(out, c);
            ++i;
            continue;
        }
        const unsigned cp = NextCodePoint(s, i);
        if (cp >= 0x10000) {
            const unsigned v = cp - 0x10000;
            AppendU16(out, 0xD800 + (v >> 10));
            AppendU16(out, 0xDC00 + (v & 0x3FF));
        } else {
            AppendU16(out, cp);
        }
    }
    out += '"';
}

std::string GetStringJson::getsj(const SaveTable& asavedata) {
    size_t entries = 0, bytes = 64;
    for (const SaveArray& g : asavedata) {
        entries += g.savedata.size();
        for (const SaveArray::EntryHead& h : g.heads) bytes += h.json.size();
    }
    std::string out;
    out.reserve(bytes + entries * 16);
    out += '[';
    for (size_t g = 0; g < asavedata.size(); ++g) {
        if (g) out += ',';
        out += "{\"savedata\":[";
        const SaveArray& group = asavedata[g];
        std::vector<SaveArray::EntryHead>& heads = group.heads;
        if (heads.size() > group.savedata.size()) heads.resize(group.savedata.size());
        for (size_t i = 0; i < group.savedata.size(); ++i) {
            const SaveData& e = group.savedata[i];
            if (i) out += ',';
            if (i >= heads.size()) heads.emplace_back();
            SaveArray::EntryHead& h = heads[i];
            if (h.json.empty() || h.id != e.Saveid || h.code != e.Savecode) {
                h.id = e.Saveid;
                h.code = e.Savecode;
                h.json = "{\"Saveid\":";
                h.json += IntText(e.Saveid);
                h.json += ",\"Savecode\":";
                AppendJsonString(h.json, e.Savecode);
                h.json += ",\"Savevelu\":";
            }
            out += h.json;
            AppendJsonString(out, e.Savevelu);
            out += '}';
        }
        out += "]}";
    }
    out += ']';
    return out;
}

long StoredGroup::First(const std::string& key) const {
    // The entry count alone tells whether the index is current, so keys must not be changed in
    // place after a lookup. emplace keeps the entry already there, which makes a repeated key
    // answer its first position. A group that was never filled matches at 0 and finds nothing.
    if (indexed_ != savedata.size()) {
        first_.clear();
        first_.reserve(savedata.size());
        for (size_t i = 0; i < savedata.size(); ++i) first_.emplace(savedata[i].Savecode, static_cast<long>(i));
        indexed_ = savedata.size();
    }
    const auto it = first_.find(key);
    return it == first_.end() ? -1 : it->second;
}

namespace {

// Reads the stored text straight into the table, checking its shape on the way (a tree of
// the whole text first would cost several times as much for a save of some 19,000 entries).
// After a shape problem it goes on only to tell a JSON text from a broken one.
class StoredReader final : public nlohmann::json_sax<json> {
public:
    explicit StoredReader(StoredTable& out) : out_(out) {}

    std::string shape;  // what is wrong with the shape, empty while nothing is
    std::string syntax; // what is wrong with the text as JSON

    bool null() override { return Scalar("null"); }
    bool boolean(bool) override { return Scalar("a bool"); }
    bool number_integer(number_integer_t) override { return Scalar("a number"); }
    bool number_unsigned(number_unsigned_t) override { return Scalar("a number"); }
    bool number_float(number_float_t, const string_t&) override { return Scalar("a number"); }
    bool binary(binary_t&) override { return Scalar("binary data"); }
    // The parser lets the handler move the text out, which saves a copy. A member given twice in
    // one entry keeps its last text.
    bool string(string_t& v) override {
        if (Skipping()) return true;
        if (where_ == Where::EntryValue && (member_ == Member::Code || member_ == Member::Velu)) {
            (member_ == Member::Code ? entry_.Savecode : entry_.Savevelu) = std::move(v);
            (member_ == Member::Code ? hasCode_ : hasVelu_) = true;
            where_ = Where::Entry;
            return true;
        }
        return Scalar("a string");
    }
    bool start_object(std::size_t) override {
        if (Skipping()) return Skip();
        switch (where_) {
            case Where::Root: return Wrong("not a JSON array");
            case Where::Groups:
                // Checked before the group opens, so groups_ stays a valid index into out_ for all
                // that is read inside it.
                if (groups_ >= kSaveGroups) return Wrong("more than " + std::to_string(kSaveGroups) + " groups");
                where_ = Where::Group;
                return true;
            case Where::Entries:
                entry_ = StoredEntry{};
                hasCode_ = hasVelu_ = false;
                where_ = Where::Entry;
                return true;
            case Where::GroupValue:
            case Where::EntryValue:
                if (where_ == Where::GroupValue && member_ == Member::Savedata) return Wrong(Here() + "\"savedata\" is not an array");
                if (where_ == Where::EntryValue && member_ != Member::Other) return Wrong(Here() + Name() + " is not a text");
                return Skip();  // a member nobody reads
            default: return Wrong(Here() + "is not an object");
        }
    }
    bool key(string_t& k) override {
        if (Skipping()) return true;
        if (where_ == Where::Group) {
            member_ = k == "savedata" ? Member::Savedata : Member::Other;
            where_ = Where::GroupValue;
        } else if (where_ == Where::Entry) {
            // "Saveid" falls under Other, so a value of any type is accepted for it and dropped.
            member_ = k == "Savecode" ? Member::Code : k == "Savevelu" ? Member::Velu : Member::Other;
            where_ = Where::EntryValue;
        }
        return true;
    }
    bool end_object() override {
        if (Skipping()) return Unskip();
        if (where_ == Where::Group) {
            if (!hasSavedata_) return Wrong(Here() + "has no \"savedata\" array");
            hasSavedata_ = false;
            ++groups_;
            where_ = Where::Groups;
        } else if (where_ == Where::Entry) {
            if (!hasCode_) return Wrong(Here() + "has no text \"Savecode\"");
            if (!hasVelu_) return Wrong(Here() + "has no text \"Savevelu\"");
            // Added only now that both texts are there, so until then the size of the group is the
            // index of the entry being read, which Here relies on.
            out_[static_cast<size_t>(groups_)].savedata.push_back(std::move(entry_));
            where_ = Where::Entries;
        }
        return true;
    }
    bool start_array(std::size_t) override {
        if (Skipping()) return Skip();
        switch (where_) {
            case Where::Root: where_ = Where::Groups; return true;
            case Where::GroupValue:
                if (member_ == Member::Savedata) {
                    out_[static_cast<size_t>(groups_)].savedata.clear();  // a repeated member: the last one counts
                    hasSavedata_ = true;
                    where_ = Where::Entries;
                    return true;
                }
                return Skip();
            case Where::EntryValue:
                if (member_ != Member::Other) return Wrong(Here() + Name() + " is not a text");
                return Skip();
            default: return Wrong(Here() + "is not an object");
        }
    }
    bool end_array() override {
        if (Skipping()) return Unskip();
        if (where_ == Where::Entries) {
            where_ = Where::Group;
        } else if (where_ == Where::Groups) {
            // Only too few can get here, since start_object refuses an eleventh group.
            if (groups_ != kSaveGroups)
                return Wrong("an array of " + std::to_string(groups_) + " groups, not " + std::to_string(kSaveGroups));
            where_ = Where::Done;
        }
        return true;
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e) override {
        syntax = e.what();
        return false;
    }

private:
    // The place the reader stands at. A good text leads it from Root through Groups, Group,
    // GroupValue, Entries, Entry and EntryValue, back out as each part closes, and at last to
    // Done.
    enum class Where { Root, Groups, Group, GroupValue, Entries, Entry, EntryValue, Done };
    enum class Member { Savedata, Code, Velu, Other };

    // Once shape is set, every later event but a parse error is passed over, so the first shape
    // problem is the one reported.
    bool Skipping() const { return skip_ > 0 || !shape.empty(); }
    // skip_ is the nesting depth inside an unread value. For "x":[[1],2] it goes 1, 2, 1, 0, and
    // at 0 AfterSkip puts the reader back in the object.
    bool Skip() {
        if (shape.empty()) ++skip_;
        return true;
    }
    bool Unskip() {
        if (skip_ > 0) --skip_;
        AfterSkip();
        return true;
    }
    // A skipped member's value ended: back to the object that holds it.
    void AfterSkip() {
        if (skip_ > 0 || !shape.empty()) return;
        where_ = where_ == Where::GroupValue ? Where::Group : where_ == Where::EntryValue ? Where::Entry : where_;
    }
    // The scalar value of an unread member ends at once, so where_ goes straight back to its
    // object; for a wanted member, or in place of a group or entry, it is a shape problem.
    bool Scalar(const char* what) {
        if (Skipping()) return true;
        switch (where_) {
            case Where::GroupValue:
                if (member_ == Member::Savedata) return Wrong(Here() + "\"savedata\" is not an array");
                where_ = Where::Group;
                return true;
            case Where::EntryValue:
                if (member_ != Member::Other) return Wrong(Here() + Name() + " is " + what + ", not a text");
                where_ = Where::Entry;
                return true;
            case Where::Root: return Wrong(std::string("not a JSON array but ") + what);
            default: return Wrong(Here() + "is " + what + ", not an object");
        }
    }
    // Counts from 0: a null "Savecode" in the third entry of the second group is reported as group
    // 1 entry 2. The clamp keeps the index inside the array should groups_ have reached ten.
    std::string Here() const {
        std::string at = "group " + std::to_string(groups_) + " ";
        if (where_ == Where::Entries || where_ == Where::Entry || where_ == Where::EntryValue)
            at += "entry " + std::to_string(out_[static_cast<size_t>(std::min(groups_, kSaveGroups - 1))].savedata.size()) + " ";
        return at;
    }
    const char* Name() const { return member_ == Member::Code ? "\"Savecode\"" : "\"Savevelu\""; }
    bool Wrong(std::string why) {
        shape = std::move(why);
        return true;  // read on: a broken text is told apart from a wrong shape
    }

    StoredTable& out_;
    Where where_ = Where::Root;
    Member member_ = Member::Other;
    // Groups closed so far, which is also the index of the open one.
    int groups_ = 0;
    int skip_ = 0;
    bool hasSavedata_ = false;
    bool hasCode_ = false, hasVelu_ = false;
    StoredEntry entry_;
};

}  // namespace

StoredProblem ParseStoredTable(std::string_view text, StoredTable& out, std::string* why) {
    out = StoredTable{};
    if (ReadOwnForm(text, out)) return StoredProblem::None;
    return ParseStoredTableChecked(text, out, why);
}

StoredProblem ParseStoredTableChecked(std::string_view text, StoredTable& out, std::string* why) {
    out = StoredTable{};
    StoredReader reader(out);
    const bool parsed = json::sax_parse(text.begin(), text.end(), &reader, nlohmann::detail::input_format_t::json,
                                        /*strict=*/true);
    StoredProblem problem = StoredProblem::None;
    std::string message;
    if (!parsed || !reader.syntax.empty()) {
        problem = StoredProblem::NotJson;
        message = reader.syntax.empty() ? "not valid JSON" : "not valid JSON (" + reader.syntax + ")";
    } else if (!reader.shape.empty()) {
        problem = StoredProblem::WrongShape;
        message = reader.shape;
    }
    if (problem != StoredProblem::None) {
        out = StoredTable{};
        if (why) *why = std::move(message);
    }
    return problem;
}

StoredTable StoredFromTable(const SaveTable& table) {
    StoredTable out;
    for (size_t g = 0; g < table.size(); ++g) {
        out[g].savedata.reserve(table[g].savedata.size());
        // Entries keep their positions, which lets a reader that asks in table order hit at the
        // cursor.
        for (const SaveData& e : table[g].savedata) out[g].savedata.push_back({e.Savecode, e.Savevelu});
    }
    return out;
}

const std::string* SaveReadState::FindStored(int array, const std::string& name) {
    if (array >= 0 && array <= 5) {
        if (lodingstring != kLoadingMessage) lodingstring = kLoadingMessage;
    } else {
        lodingstring.clear();
    }
    const std::string* result = nullptr;
    if (array >= 0 && array < kSaveGroups) {
        const StoredGroup& g = jsavedata[static_cast<size_t>(array)];
        if (loadnum >= 0 && static_cast<size_t>(loadnum) < g.savedata.size() &&
            g.savedata[static_cast<size_t>(loadnum)].Savecode == name) {
            result = &g.savedata[static_cast<size_t>(loadnum)].Savevelu;
        } else if (const long at = g.First(name); at >= 0) {
            result = &g.savedata[static_cast<size_t>(at)].Savevelu;
        }
    }
    ++loadnum;
    ++loadgage;
    if (result) ++loadfound;
    return result;
}

std::string SaveReadState::Getasavedata(int array, int j, const std::string& name, const std::string& initvelu) {
    (void)j;
    const std::string* found = FindStored(array, name);
    return found ? *found : initvelu;
}

}  // namespace game
