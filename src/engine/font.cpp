/*
 * Turns UTF-8 text into broken lines, block sizes and white per-line textures, all cached in one
 * process-wide State. A font name resolves to a Chain of faces, and a face at a pixel size to an
 * open TTF_Font that reads from file bytes held in memory. Measuring and drawing both cut a line
 * into runs through splitRuns, so they pick the same face for a character. Layouts and textures
 * share a key that begins with the font name, which lets setFaces drop what belongs to one name.
 * endFrame advances the counter that ages them. The state has no lock, so calls must not overlap
 * across threads.
 */
#include "engine/font.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <list>
#include <map>
#include <memory>
#include <unordered_map>
#include <unordered_set>

#include "engine/log.h"
#include "engine/resources.h"

namespace eng {
namespace {

// System fonts standing in for the game's named fonts (after data/fonts/NAME.ttf|.otf).
struct KnownFont {
    const char* name;
    const char* file;
};
constexpr KnownFont kKnownFonts[] = {
    {"Sorvel", "/usr/share/fonts/truetype/nanum/NanumGothic.ttf"},
    {"NanumGothic", "/usr/share/fonts/truetype/nanum/NanumGothic.ttf"},
};

// Bounds open face and size pairs, not files. It must stay above the number of faces in a chain:
// facesAt gathers the whole chain before use, and opening one more font than this closes the least
// recently used.
constexpr size_t kMaxOpenFonts = 48;
constexpr uint64_t kUnusedFrames = 120;  // cached layouts and line textures unused this long go
constexpr uint64_t kSweepEvery = 30;
constexpr size_t kMaxLayouts = 4096;

// One per path, shared by the faces and sizes that use the file. A failed load is kept too, with
// ok false, so it is neither read nor logged again until clear.
struct FontFile {
    bool ok = false;
    std::string file;
    std::string bytes;  // TTF_Font reads from here for as long as it is open
};

// Found by the address of the face, not its contents, so entries have to be closed before their
// FontFace is freed.
struct OpenFont {
    const FontFace* face;  // owned by its chain, which lives as long as State
    int size;
    TTF_Font* font;
};

struct LineTex {
    SDL_Texture* texture;
    int w, h;
    uint64_t lastUse;
};

struct LayoutEntry {
    TextLayout layout;
    uint64_t lastUse;
};

// Resolved with no faces means the name was looked up and nothing was found.
struct Chain {
    bool resolved = false;
    // Tells clear which chains to keep, since they could not be found again by a default lookup.
    bool chosen = false;  // set by setFaces
    std::vector<std::unique_ptr<FontFace>> faces;  // pointers stay put for OpenFont
};

struct State {
    std::map<std::string, std::unique_ptr<FontFile>> files;  // by file path
    std::map<std::string, Chain> chains;                     // by font name
    std::list<OpenFont> open;  // most recently used first
    std::unordered_map<std::string, LayoutEntry> layouts;
    std::map<SDL_Renderer*, std::unordered_map<std::string, LineTex>> textures;
    // Advanced by endFrame, and the unit of each lastUse stamp. While no frames are ended, nothing
    // ages.
    uint64_t frame = 0;
    // A process that measured text but never shut the renderer down still closes its fonts.
    // Textures are left alone: their renderer may already be gone.
    ~State() {
        // Once SDL_ttf has been shut down its fonts can no longer be closed. The members outlive
        // this body, so the font bytes are still there while the fonts close.
        if (TTF_WasInit())
            for (auto& f : open) TTF_CloseFont(f.font);
    }
};
State& st() {
    static State s;
    return s;
}

// The entry is stored whether or not the read worked, so callers have to check ok. The unique_ptr
// keeps its address and bytes in place as more files are added.
FontFile& fontFile(const std::string& path) {
    auto& files = st().files;
    auto it = files.find(path);
    if (it != files.end()) return *it->second;
    auto ff = std::make_unique<FontFile>();
    std::string err;
    if (Resources::exists(path) && Resources::readBytes(path, ff->bytes, &err)) {
        ff->file = path;
        ff->ok = true;
    } else {
        logError("font file %s: %s", Resources::fileName(path).c_str(), err.empty() ? "not found" : err.c_str());
    }
    return *files.emplace(path, std::move(ff)).first->second;
}

// The faces of a name: its chain when one was set, else the first file found for it.
Chain& chainOf(const std::string& name) {
    Chain& c = st().chains[name];
    if (c.resolved) return c;
    // Set before the search, so a name that is not found is logged once and then answers with an
    // empty chain.
    c.resolved = true;
    std::vector<std::string> tried = {"fonts/" + name + ".ttf", "fonts/" + name + ".otf"};
    for (const auto& k : kKnownFonts)
        if (name == k.name) tried.push_back(k.file);
    for (const auto& path : tried) {
        if (!Resources::exists(path)) continue;
        auto f = std::make_unique<FontFace>();
        f->file = path;
        c.faces.push_back(std::move(f));
        return c;
    }
    std::string where;
    for (const auto& p : tried) where += (where.empty() ? "" : ", ") + Resources::fileName(p);
    logError("font \"%s\" not found (looked for %s); its text is not drawn", name.c_str(), where.c_str());
    return c;
}

// Returns a font owned by the open list, moving it to the front on a hit. The pointer holds until
// the entry is evicted, its name gets new faces, or clear runs.
TTF_Font* openFace(const FontFace& face, int pixelSize) {
    auto& open = st().open;
    for (auto it = open.begin(); it != open.end(); ++it) {
        if (it->size == pixelSize && it->face == &face) {
            if (it != open.begin()) open.splice(open.begin(), open, it);
            return open.front().font;
        }
    }
    FontFile& ff = fontFile(face.file);
    if (!ff.ok) return nullptr;
    if (!TTF_WasInit() && TTF_Init() != 0) {
        logError("SDL_ttf could not start: %s", TTF_GetError());
        return nullptr;
    }
    // The stream does not copy the bytes, so ff.bytes must not change or go away while the font is
    // open. The 1 passed below hands the stream to SDL_ttf, which closes it with the font.
    SDL_RWops* rw = SDL_RWFromConstMem(ff.bytes.data(), static_cast<int>(ff.bytes.size()));
    TTF_Font* f = rw ? TTF_OpenFontIndexRW(rw, 1, pixelSize, face.index) : nullptr;
    if (!f) {
        logError("font file %s (face %d) could not be opened at %d px: %s", Resources::fileName(ff.file).c_str(),
                 face.index, pixelSize, TTF_GetError());
        ff.ok = false;  // say it once, then treat it as missing
        return nullptr;
    }
    if (!face.script.empty() && TTF_SetFontScriptName(f, face.script.c_str()) != 0)
        logWarn("font file %s: script %s not taken (%s)", Resources::fileName(ff.file).c_str(), face.script.c_str(),
                TTF_GetError());
    if (face.rightToLeft) TTF_SetFontDirection(f, TTF_DIRECTION_RTL);
    // The new font goes in front before the size check, so the one evicted from the back is never
    // the one being returned.
    open.push_front({&face, pixelSize, f});
    if (open.size() > kMaxOpenFonts) {
        TTF_CloseFont(open.back().font);
        open.pop_back();
    }
    return f;
}

// The chain of a name opened at a size (faces that fail to open are left out).
struct Faces {
    // In chain order, borrowed from the open list. The first one also supplies the line metrics,
    // and an empty list means the name has no usable face.
    std::vector<TTF_Font*> fonts;
    bool rightToLeft = false;  // the first face's direction orders the runs of a line
};

// A face that fails to open is skipped, so the direction comes from the first face that did open,
// not necessarily the first of the chain.
Faces facesAt(const std::string& name, int px) {
    Faces out;
    Chain& c = chainOf(name);
    for (const auto& face : c.faces) {
        if (TTF_Font* f = openFace(*face, px)) {
            if (out.fonts.empty()) out.rightToLeft = face->rightToLeft;
            out.fonts.push_back(f);
        }
    }
    return out;
}

// The zero bytes keep the parts apart: without them font "A1" at 6 px and font "A" at 16 px would
// both start with "A16". setFaces relies on the name coming first.
std::string sizedKey(const std::string& font, int px, const std::string& text) {
    std::string k;
    k.reserve(font.size() + text.size() + 16);
    k += font;
    k += '\0';
    k += std::to_string(px);
    k += '\0';
    k += text;
    return k;
}

// --- UTF-8 -------------------------------------------------------------------------------
struct Char {
    uint32_t cp;
    size_t offset;
};

// Every byte of s falls in exactly one Char, and offsets rise strictly, so callers can cut the
// string at any of them. A stray, truncated or broken sequence gives U+FFFD for one byte and
// decoding resumes at the next.
std::vector<Char> decode(const std::string& s) {
    std::vector<Char> out;
    out.reserve(s.size());
    size_t i = 0;
    while (i < s.size()) {
        const auto c = static_cast<unsigned char>(s[i]);
        int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 1;
        if (i + static_cast<size_t>(len) > s.size()) len = 1;
        // Keeps the payload bits of the lead byte. For C3 A9, len is 2, the mask is 0x1F and cp
        // starts as 3; the loop then makes (3 << 6) | 0x29 = 0xE9.
        uint32_t cp = len == 1 ? c : c & (0xFFu >> (len + 1));
        bool good = len > 1 || c < 0x80;
        for (int k = 1; k < len; ++k) {
            const auto cc = static_cast<unsigned char>(s[i + static_cast<size_t>(k)]);
            if ((cc >> 6) != 2) { good = false; len = 1; break; }
            cp = (cp << 6) | (cc & 0x3F);
        }
        out.push_back({good ? cp : 0xFFFD, i});
        i += static_cast<size_t>(len);
    }
    return out;
}

bool isSpace(uint32_t c) { return c == ' ' || c == '\t' || c == 0x3000; }

// Scripts written without spaces between words, or whose words may break anywhere (Korean
// lines are broken between syllables when a word does not fit; Thai marks no word ends).
bool isCJK(uint32_t c) {
    return (c >= 0x0E01 && c <= 0x0E5B) || (c >= 0x1100 && c <= 0x11FF) || (c >= 0x2E80 && c <= 0x9FFF) ||
           (c >= 0xA960 && c <= 0xA97F) || (c >= 0xAC00 && c <= 0xD7FF) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0xFF00 && c <= 0xFFEF);
}

// Marks that sit on the character before them: a line never starts with one.
bool isMark(uint32_t c) {
    return (c >= 0x0300 && c <= 0x036F) || c == 0x0E31 || (c >= 0x0E34 && c <= 0x0E3A) || (c >= 0x0E47 && c <= 0x0E4E) ||
           (c >= 0x064B && c <= 0x065F) || c == 0x0670;
}

// Characters every script shares: they stay in the face of the run they are in.
bool isNeutral(uint32_t c) { return c < 0x80 && !std::isalpha(static_cast<int>(c)); }

bool provides(TTF_Font* f, uint32_t c) { return TTF_GlyphIsProvided32(f, c) != 0; }

// A piece of a line drawn with one face.
struct Run {
    TTF_Font* font;
    std::string text;
};

// Joined together, the runs give back s byte for byte. Letters go to the first face in chain order
// that has them, even if the current run's face has them too. With a Thai face without Latin
// letters ahead of a Latin one, "A" followed by a space and a Thai letter gives "A " in Latin,
// then the Thai letter.
std::vector<Run> splitRuns(const std::vector<TTF_Font*>& fonts, const std::string& s) {
    std::vector<Run> runs;
    if (fonts.empty()) return runs;
    const std::vector<Char> cs = decode(s);
    for (size_t i = 0; i < cs.size(); ++i) {
        const Char& ch = cs[i];
        const size_t len = (i + 1 < cs.size() ? cs[i + 1].offset : s.size()) - ch.offset;
        TTF_Font* use = nullptr;
        // Keeps spaces, digits and punctuation from splitting a run, and a mark with its letter so
        // the two are shaped together.
        if (!runs.empty() && (isNeutral(ch.cp) || isMark(ch.cp)) && provides(runs.back().font, ch.cp)) use = runs.back().font;
        for (size_t k = 0; k < fonts.size() && !use; ++k)
            if (provides(fonts[k], ch.cp)) use = fonts[k];
        if (!use) use = runs.empty() ? fonts[0] : runs.back().font;  // no face has it: a box, as SDL_ttf draws it
        if (runs.empty() || runs.back().font != use) runs.push_back({use, {}});
        runs.back().text.append(s, ch.offset, len);
    }
    return runs;
}

int measureOne(TTF_Font* f, const std::string& s) {
    if (s.empty()) return 0;
    int w = 0, h = 0;
    if (TTF_SizeUTF8(f, s.c_str(), &w, &h) != 0) return 0;
    return w;
}

// With one face splitRuns would return a single run, so the split is skipped. This matters because
// wrapping measures many substrings.
int measure(const Faces& faces, const std::string& s) {
    if (faces.fonts.size() == 1) return measureOne(faces.fonts[0], s);
    int w = 0;
    for (const Run& r : splitRuns(faces.fonts, s)) w += measureOne(r.font, r.text);
    return w;
}

// Each pass finds how many characters fit, moves back to a permitted break and emits one line. The
// break is always past start, so the loop ends. An empty paragraph adds nothing; breakInto handles
// that case itself.
void wrapParagraph(const Faces& font, const std::string& para, int wrapWidth, std::vector<TextLine>& out) {
    const std::vector<Char> cs = decode(para);
    const size_t n = cs.size();
    auto offset = [&](size_t i) { return i < n ? cs[i].offset : para.size(); };
    auto piece = [&](size_t from, size_t to) { return para.substr(offset(from), offset(to) - offset(from)); };
    // Spaces first, so Korean words stay whole; inside a run of Hangul/CJK/Thai with no space
    // left on the line, between any two characters.
    auto spaceBreak = [&](size_t q) { return q < n && (isSpace(cs[q].cp) || isSpace(cs[q - 1].cp)); };
    auto cjkBreak = [&](size_t q) { return q < n && isCJK(cs[q - 1].cp) && isCJK(cs[q].cp) && !isMark(cs[q].cp); };
    size_t start = 0;
    while (start < n) {
        // The most characters from start that fit (shaped widths grow with the text).
        size_t lo = start, hi = n;
        if (measure(font, piece(start, n)) <= wrapWidth) {
            lo = n;
        } else {
            // lo is a length that fits (or start itself) and hi one that does not. With 10
            // characters of which 6 fit, mid goes 5, 7, 6 and ends with lo = 6 and hi = 7.
            while (lo + 1 < hi) {
                const size_t mid = (lo + hi) / 2;
                if (measure(font, piece(start, mid)) <= wrapWidth) lo = mid;
                else hi = mid;
            }
        }
        const size_t fit = lo;
        if (fit >= n) {
            std::string rest = piece(start, n);
            const int w = measure(font, rest);
            out.push_back({std::move(rest), w});
            return;
        }
        // Zero stands for no break found, which works because q stays above start and so is at
        // least 1. A space just past the fit counts: "ab cd" with room for two characters breaks
        // at 2 and gives "ab", then "cd".
        size_t p = 0;
        for (size_t q = fit; q > start && !p; --q)
            if (spaceBreak(q)) p = q;
        for (size_t q = fit; q > start && !p; --q)
            if (cjkBreak(q)) p = q;
        if (p == 0) {  // one word wider than the box: cut it, keeping marks on their letter
            // At least one character is taken even if it is wider than the box, or the loop would
            // not advance. Stepping back moves a letter to the next line along with its marks; if
            // that reaches the line's first letter, the forward step takes its marks here, even
            // past the width.
            p = std::max(fit, start + 1);
            while (p > start + 1 && p < n && isMark(cs[p].cp)) --p;
            while (p < n && isMark(cs[p].cp)) ++p;
        }
        // Spaces around the break are dropped from both lines and from the width, so they do not
        // shift aligned text.
        size_t end = p;
        while (end > start && isSpace(cs[end - 1].cp)) --end;
        std::string line = piece(start, end);
        const int w = measure(font, line);
        out.push_back({std::move(line), w});
        start = p;
        while (start < n && isSpace(cs[start].cp)) ++start;
    }
}

// Blank lines are kept: "a\n\nb" gives three lines and "a\n" gives two, the last one empty. Empty
// text gives none.
std::vector<TextLine> breakInto(const Faces& font, const std::string& text, int wrapWidth) {
    std::vector<TextLine> out;
    if (font.fonts.empty() || text.empty()) return out;
    size_t pos = 0;
    while (true) {
        const size_t nl = text.find('\n', pos);
        std::string para = text.substr(pos, nl == std::string::npos ? std::string::npos : nl - pos);
        if (!para.empty() && para.back() == '\r') para.pop_back();
        // An empty paragraph must take this branch, since wrapParagraph would emit no line for it.
        if (wrapWidth <= 0 || para.empty()) {
            const int w = measure(font, para);
            out.push_back({std::move(para), w});
        } else {
            wrapParagraph(font, para, wrapWidth, out);
        }
        if (nl == std::string::npos) break;
        pos = nl + 1;
    }
    return out;
}

// The last line adds its glyph height, not a full line step. Three lines with a glyph height of
// 20, a line skip of 22 and spacing 1.5 have a step of 33 and a height of 20 + 2 * 33 = 86.
void fillBlock(TTF_Font* f, float spacing, TextLayout& l) {
    l.glyphHeight = TTF_FontHeight(f);
    l.lineHeight = std::max(1, static_cast<int>(std::lround(TTF_FontLineSkip(f) * spacing)));
    l.width = 0;
    for (auto& line : l.lines) l.width = std::max(l.width, line.width);
    const int n = static_cast<int>(l.lines.size());
    l.height = n == 0 ? 0 : l.glyphHeight + (n - 1) * l.lineHeight;
}

// On a missing font it returns before touching l, whose ok then stays false. The wrap width is the
// same at every size, so a smaller size may also need fewer lines.
bool layoutAt(const std::string& text, const TextRequest& req, int px, TextLayout& l) {
    const Faces faces = facesAt(req.font, px);
    if (faces.fonts.empty()) return false;
    l.ok = true;
    l.pixelSize = px;
    l.lines = breakInto(faces, text, req.wrapWidth);
    fillBlock(faces.fonts[0], req.lineSpacing, l);
    return true;
}

bool fits(const TextLayout& l, const TextRequest& req) {
    return (req.fitHeight <= 0 || l.height <= req.fitHeight) && (req.fitWidth <= 0 || l.width <= req.fitWidth);
}

// One line in white: a run per face, laid side by side on a common baseline (from the right
// when the first face writes right to left).
SDL_Surface* renderLine(const Faces& faces, const std::string& line) {
    constexpr SDL_Color kWhite{255, 255, 255, 255};
    if (faces.fonts.size() == 1) return TTF_RenderUTF8_Blended(faces.fonts[0], line.c_str(), kWhite);
    std::vector<Run> runs = splitRuns(faces.fonts, line);
    if (runs.size() == 1) return TTF_RenderUTF8_Blended(runs[0].font, line.c_str(), kWhite);
    // Reverses the order of the runs; the characters inside a run are left to SDL_ttf's direction
    // setting.
    if (faces.rightToLeft) std::reverse(runs.begin(), runs.end());
    std::vector<SDL_Surface*> parts;
    int width = 0, ascent = 0, descent = 0;
    for (const Run& r : runs) {
        SDL_Surface* p = TTF_RenderUTF8_Blended(r.font, r.text.c_str(), kWhite);
        // Failed parts are stored as null so that parts[i] still belongs to runs[i] in the second
        // loop.
        parts.push_back(p);
        if (!p) continue;
        width += p->w;
        ascent = std::max(ascent, TTF_FontAscent(r.font));
        descent = std::max(descent, p->h - TTF_FontAscent(r.font));
    }
    SDL_Surface* out = width > 0 ? SDL_CreateRGBSurfaceWithFormat(0, width, ascent + descent, 32, SDL_PIXELFORMAT_ARGB8888)
                                 : nullptr;
    int x = 0;
    for (size_t i = 0; i < parts.size(); ++i) {
        SDL_Surface* p = parts[i];
        if (!p) continue;
        if (out) {
            // Copies colour and alpha as they are. Blending onto the transparent surface would
            // alter the soft edges.
            SDL_SetSurfaceBlendMode(p, SDL_BLENDMODE_NONE);
            // Lowers a face with a smaller ascent onto the shared baseline: with ascents of 20 and
            // 16, the second part starts at y = 4.
            SDL_Rect dst{x, ascent - TTF_FontAscent(runs[i].font), p->w, p->h};
            SDL_BlitSurface(p, nullptr, out, &dst);
        }
        x += p->w;
        SDL_FreeSurface(p);
    }
    return out;
}

}  // namespace

// Works on the caller's font alone, without a chain or the layout cache. A null font gives no
// lines.
std::vector<TextLine> breakLines(TTF_Font* font, const std::string& text, int wrapWidth) {
    Faces one;
    if (font) one.fonts.push_back(font);
    return breakInto(one, text, wrapWidth);
}

// The cache keeps ownership, so callers must not close the font or hold it for long: opening other
// fonts may evict it.
TTF_Font* Fonts::get(const std::string& name, int pixelSize) {
    const Faces f = facesAt(name, std::max(pixelSize, 1));
    return f.fonts.empty() ? nullptr : f.fonts[0];
}

void Fonts::setFaces(const std::string& name, std::vector<FontFace> faces) {
    State& s = st();
    Chain& c = s.chains[name];
    // Fonts must close before c.faces is cleared. An entry left behind would point at a freed
    // face, and a new face allocated at that address could match it in openFace.
    for (auto it = s.open.begin(); it != s.open.end();) {
        const bool mine = std::any_of(c.faces.begin(), c.faces.end(), [&](auto& f) { return f.get() == it->face; });
        if (mine) {
            TTF_CloseFont(it->font);
            it = s.open.erase(it);
        } else {
            ++it;
        }
    }
    c.faces.clear();
    // An empty list leaves both flags false, so the next use of the name runs the default lookup.
    c.resolved = c.chosen = !faces.empty();
    for (auto& f : faces) c.faces.push_back(std::make_unique<FontFace>(std::move(f)));
    // Layouts and textures of the name were made with the old faces.
    const std::string prefix = name + '\0';
    for (auto it = s.layouts.begin(); it != s.layouts.end();)
        it = it->first.compare(0, prefix.size(), prefix) == 0 ? s.layouts.erase(it) : std::next(it);
    for (auto& [r, map] : s.textures)
        for (auto it = map.begin(); it != map.end();) {
            if (it->first.compare(0, prefix.size(), prefix) == 0) {
                SDL_DestroyTexture(it->second.texture);
                it = map.erase(it);
            } else {
                ++it;
            }
        }
}

std::vector<uint32_t> Fonts::missingGlyphs(const std::string& name, const std::string& text) {
    // Any size would do, as the characters a face covers do not depend on it.
    const Faces faces = facesAt(name, 16);
    std::vector<uint32_t> out;
    for (const Char& ch : decode(text)) {
        if (ch.cp < 0x20 || ch.cp == 0x7F) continue;
        const bool has = std::any_of(faces.fonts.begin(), faces.fonts.end(), [&](TTF_Font* f) { return provides(f, ch.cp); });
        if (!has && std::find(out.begin(), out.end(), ch.cp) == out.end()) out.push_back(ch.cp);
    }
    return out;
}

// The reference points into the cache and may be gone after a later layout call, endFrame,
// setFaces or clear, so copy what has to last. A missing font is cached as well, as a layout with
// ok false.
const TextLayout& Fonts::layout(const std::string& text, const TextRequest& req) {
    std::string key = sizedKey(req.font, req.pixelSize, text);
    key += '\0';
    key += std::to_string(req.lineSpacing) + ',' + std::to_string(req.wrapWidth) + ',' + std::to_string(req.fitWidth) +
           ',' + std::to_string(req.fitHeight);
    auto& layouts = st().layouts;
    auto it = layouts.find(key);
    if (it != layouts.end()) {
        it->second.lastUse = st().frame;
        return it->second.layout;
    }
    if (layouts.size() >= kMaxLayouts) {
        // Text measured without being drawn (no frames to age it): keep only this frame's.
        for (auto i = layouts.begin(); i != layouts.end();) i = i->second.lastUse < st().frame ? layouts.erase(i) : std::next(i);
        // Reached when every entry was used in the current frame, so ageing cannot free any.
        if (layouts.size() >= kMaxLayouts) layouts.clear();
    }
    TextLayout l;
    const int px = std::max(1, req.pixelSize);
    if (layoutAt(text, req, px, l) && (req.fitWidth > 0 || req.fitHeight > 0) && !fits(l, req)) {
        // Best fit: the largest size that fits, found by halving.
        int lo = 1, hi = px - 1;
        TextLayout best;
        layoutAt(text, req, 1, best);
        while (lo <= hi) {
            const int mid = (lo + hi) / 2;
            TextLayout t;
            if (!layoutAt(text, req, mid, t)) break;
            if (fits(t, req)) {
                best = std::move(t);
                lo = mid + 1;
            } else {
                hi = mid - 1;
            }
        }
        l = std::move(best);
    }
    return layouts.emplace(std::move(key), LayoutEntry{std::move(l), st().frame}).first->second.layout;
}

// The cache owns the texture, so callers must not destroy it. On a null return w and h are left as
// they were.
SDL_Texture* Fonts::lineTexture(SDL_Renderer* r, const std::string& font, int pixelSize, const std::string& line, int* w,
                                int* h) {
    if (!r || line.empty()) return nullptr;
    // Kept per renderer because an SDL texture can be used only with the renderer that created it.
    auto& map = st().textures[r];
    const std::string key = sizedKey(font, pixelSize, line);
    auto it = map.find(key);
    if (it == map.end()) {
        const Faces faces = facesAt(font, std::max(pixelSize, 1));
        if (faces.fonts.empty()) return nullptr;
        SDL_Surface* s = renderLine(faces, line);
        SDL_Texture* t = s ? SDL_CreateTextureFromSurface(r, s) : nullptr;
        if (!t) {
            // Keyed by the line's text alone, so a line that fails in every frame is logged once,
            // whatever its font or size.
            static std::unordered_set<std::string> said;
            if (said.insert(line).second)
                logWarn("text \"%s\" (%s %d px) not rasterised: %s", line.c_str(), font.c_str(), pixelSize,
                        s ? SDL_GetError() : TTF_GetError());
            if (s) SDL_FreeSurface(s);
            return nullptr;
        }
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
        it = map.emplace(key, LineTex{t, s->w, s->h, st().frame}).first;
        SDL_FreeSurface(s);
    }
    it->second.lastUse = st().frame;
    if (w) *w = it->second.w;
    if (h) *h = it->second.h;
    return it->second.texture;
}

void Fonts::endFrame() {
    State& s = st();
    ++s.frame;
    if (s.frame % kSweepEvery != 0) return;
    // Held at 0 early on, as the unsigned subtraction would wrap and drop everything. With a sweep
    // on every 30th frame, an entry goes 121 to 150 frames after its last use: one stamped 29 goes
    // at frame 150, one stamped 30 at frame 180.
    const uint64_t cutoff = s.frame > kUnusedFrames ? s.frame - kUnusedFrames : 0;
    for (auto it = s.layouts.begin(); it != s.layouts.end();)
        it = it->second.lastUse < cutoff ? s.layouts.erase(it) : std::next(it);
    for (auto& [r, map] : s.textures) {
        for (auto it = map.begin(); it != map.end();) {
            if (it->second.lastUse < cutoff) {
                SDL_DestroyTexture(it->second.texture);
                it = map.erase(it);
            } else {
                ++it;
            }
        }
    }
}

// Has to run before the renderer is destroyed, since SDL frees a renderer's textures with it and
// the cached pointers would then dangle.
void Fonts::dropTextures(SDL_Renderer* r) {
    auto& t = st().textures;
    auto it = t.find(r);
    if (it == t.end()) return;
    for (auto& [_, e] : it->second) SDL_DestroyTexture(e.texture);
    t.erase(it);
}

void Fonts::clear() {
    State& s = st();
    // Order matters here: textures need their renderers still alive, fonts must close before the
    // file bytes they read from go, and the open list must empty before chains free the faces it
    // points to.
    for (auto& [r, map] : s.textures)
        for (auto& [_, e] : map) SDL_DestroyTexture(e.texture);
    s.textures.clear();
    s.layouts.clear();
    for (auto& f : s.open) TTF_CloseFont(f.font);
    s.open.clear();
    s.files.clear();
    // Chains the game chose stay; names looked up by default are looked up again.
    for (auto it = s.chains.begin(); it != s.chains.end();) it = it->second.chosen ? std::next(it) : s.chains.erase(it);
}

size_t Fonts::textureCount() {
    size_t n = 0;
    for (auto& [_, map] : st().textures) n += map.size();
    return n;
}

}  // namespace eng
