// The reader of the writer's own form: the exact bytes GetStringJson::getsj makes, nothing
// else. A general JSON reader spends most of a load scanning strings byte by byte; this one
// copies runs of plain bytes and knows where every member is. It gives up at the first byte
// it does not expect (whitespace, another member or order, an escape the writer never
// makes, a byte outside printable ASCII, a surrogate out of place), and the caller then
// reads the text with the checked reader, so what it takes is always read the same.
#include <array>

#include "persistence/save_table.h"

namespace game {
namespace {

class OwnForm {
public:
    explicit OwnForm(std::string_view text) : p_(text.data()), end_(text.data() + text.size()) {}

    bool Table(StoredTable& out) {
        if (!Take('[')) return false;
        for (size_t g = 0; g < out.size(); ++g) {
            if (g && !Take(',')) return false;
            if (!Take("{\"savedata\":[")) return false;
            std::vector<StoredEntry>& entries = out[g].savedata;
            if (!Take(']')) {
                do {
                    StoredEntry& e = entries.emplace_back();
                    if (!Take("{\"Saveid\":") || !Integer() || !Take(",\"Savecode\":") || !String(e.Savecode) ||
                        !Take(",\"Savevelu\":") || !String(e.Savevelu) || !Take('}'))
                        return false;
                } while (Take(','));
                if (!Take(']')) return false;
            }
            if (!Take('}')) return false;
        }
        return Take(']') && p_ == end_;
    }

private:
    bool Take(char c) {
        if (p_ == end_ || *p_ != c) return false;
        ++p_;
        return true;
    }
    template <size_t N>
    bool Take(const char (&word)[N]) {
        constexpr size_t n = N - 1;
        if (static_cast<size_t>(end_ - p_) < n) return false;
        for (size_t i = 0; i < n; ++i)
            if (p_[i] != word[i]) return false;
        p_ += n;
        return true;
    }
    // A JSON integer as the writer writes one: no leading zero, at most ten digits.
    bool Integer() {
        Take('-');
        const char* start = p_;
        while (p_ != end_ && *p_ >= '0' && *p_ <= '9') ++p_;
        const long digits = p_ - start;
        return digits >= 1 && digits <= 10 && !(digits > 1 && *start == '0');
    }
    bool Hex4(unsigned& unit) {
        if (end_ - p_ < 4) return false;
        unit = 0;
        for (int i = 0; i < 4; ++i) {
            const char c = *p_++;
            unit <<= 4;
            if (c >= '0' && c <= '9') unit |= static_cast<unsigned>(c - '0');
            else if (c >= 'A' && c <= 'F') unit |= static_cast<unsigned>(c - 'A' + 10);
            else if (c >= 'a' && c <= 'f') unit |= static_cast<unsigned>(c - 'a' + 10);
            else return false;
        }
        return true;
    }
    static void Utf8(std::string& out, unsigned cp) {
        if (cp < 0x80) {
            out += static_cast<char>(cp);
        } else if (cp < 0x800) {
            out += static_cast<char>(0xC0 | (cp >> 6));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            out += static_cast<char>(0xE0 | (cp >> 12));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (cp >> 18));
            out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        }
    }
    bool String(std::string& out) {
        if (!Take('"')) return false;
        for (;;) {
            const char* run = p_;
            while (p_ != end_ && kJsonPlain[static_cast<unsigned char>(*p_)]) ++p_;
            out.append(run, p_);
            if (p_ == end_) return false;
            if (*p_ == '"') {
                ++p_;
                return true;
            }
            if (*p_ != '\\' || ++p_ == end_) return false;  // a raw byte the writer escapes
            switch (*p_++) {
                case '"': out += '"'; break;
                case '\\': out += '\\'; break;
                case 'b': out += '\b'; break;
                case 't': out += '\t'; break;
                case 'n': out += '\n'; break;
                case 'f': out += '\f'; break;
                case 'r': out += '\r'; break;
                case 'u': {
                    unsigned unit = 0;
                    if (!Hex4(unit)) return false;
                    if (unit >= 0xDC00 && unit <= 0xDFFF) return false;
                    if (unit >= 0xD800 && unit <= 0xDBFF) {
                        unsigned low = 0;
                        if (!Take("\\u") || !Hex4(low) || low < 0xDC00 || low > 0xDFFF) return false;
                        unit = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
                    }
                    Utf8(out, unit);
                    break;
                }
                default: return false;
            }
        }
    }

    const char* p_;
    const char* end_;
};

}  // namespace

bool ReadOwnForm(std::string_view text, StoredTable& out) {
    out = StoredTable{};
    return OwnForm(text).Table(out);
}

}  // namespace game
