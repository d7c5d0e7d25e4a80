/*
 * Turns text into measured, wrapped lines and into cached textures that the renderer can tint. A
 * layout request goes through the font lookup, which loads the file's bytes once and opens it at
 * the wanted pixel size, then through line breaking, and the result is kept under a key built from
 * the text and the request's settings. Drawing a line follows the same font lookup and keeps one
 * texture per renderer, font, size and text. Everything hangs off one shared state whose frame
 * counter dates each cached entry, so endFrame has to be called for unused entries to age out.
 * Textures must be dropped while their renderer still exists.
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

// Counts pairs of name and size, not font files. A best-fit search opens several sizes of one
// font, so a single text can take several places.
constexpr size_t kMaxOpenFonts = 32;
constexpr uint64_t kUnusedFrames = 120;  // cached layouts and line textures unused this long go
constexpr uint64_t kSweepEvery = 30;
constexpr size_t kMaxLayouts = 4096;

// A failed lookup is stored as well, with ok false, so a missing font is searched for and logged
// once rather than on each request.
struct FontFile {
    bool ok = false;
    std::string file;
    std::string bytes;  // TTF_Font reads from here for as long as it is open
};

struct OpenFont {
    std::string name;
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

struct State {
    std::map<std::string, std::unique_ptr<FontFile>> files;
    std::list<OpenFont> open;  // most recently used first
    std::unordered_map<std::string, LayoutEntry> layouts;
    // Keyed by renderer first, because an SDL texture can only be drawn by the renderer that
    // created it.
    std::map<SDL_Renderer*, std::unordered_map<std::string, LineTex>> textures;
    uint64_t frame = 0;
    // A process that measured text but never shut the renderer down still closes its fonts.
    // Textures are left alone: their renderer may already be gone.
    ~State() {
        // The destructor body runs before the members are destroyed, so the bytes the open fonts
        // read from are still there. After TTF_Quit the handles can no longer be closed, hence the
        // check.
        if (TTF_WasInit())
            for (auto& f : open) TTF_CloseFont(f.font);
    }
};
State& st() {
    static State s;
    return s;
}

FontFile& fontFile(const std::string& name) {
    auto& files = st().files;
    auto it = files.find(name);
    if (it != files.end()) return *it->second;
    auto ff = std::make_unique<FontFile>();
    std::vector<std::string> tried = {"fonts/" + name + ".ttf", "fonts/" + name + ".otf"};
    for (const auto& k : kKnownFonts)
        if (name == k.name) tried.push_back(k.file);
    // The first readable path wins, so a font in the data folder takes precedence over the system
    // one. A file that exists but cannot be read is logged and the next path is tried.
    for (const auto& path : tried) {
        if (!Resources::exists(path)) continue;
        std::string err;
        if (!Resources::readBytes(path, ff->bytes, &err)) {
            logError("font \"%s\": %s", name.c_str(), err.c_str());
            continue;
        }
        ff->file = path;
        ff->ok = true;
        break;
    }
    if (!ff->ok) {
        std::string where;
        for (const auto& p : tried) where += (where.empty() ? "" : ", ") + Resources::fileName(p);
        logError("font \"%s\" not found (looked for %s); its text is not drawn", name.c_str(), where.c_str());
    }
    return *files.emplace(name, std::move(ff)).first->second;
}

// The NUL separators keep the fields apart: without them, size 1 with text "23" and size 12 with
// text "3" would share a key.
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

// Pairs each character with its byte offset, since SDL_ttf counts characters while substr needs
// bytes. For example EA B0 80 gives 0x0A, then 0x2B0, then U+AC00. A byte that starts no valid
// sequence becomes U+FFFD and takes up one byte, so decoding always moves forward.
std::vector<Char> decode(const std::string& s) {
    std::vector<Char> out;
    out.reserve(s.size());
    size_t i = 0;
    while (i < s.size()) {
        const auto c = static_cast<unsigned char>(s[i]);
        int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 1;
        // A sequence cut off by the end of the string is taken as a single bad byte, which keeps
        // the loop below from reading past the end.
        if (i + static_cast<size_t>(len) > s.size()) len = 1;
        uint32_t cp = len == 1 ? c : c & (0xFFu >> (len + 1));
        bool good = len > 1 || c < 0x80;
        for (int k = 1; k < len; ++k) {
            const auto cc = static_cast<unsigned char>(s[i + static_cast<size_t>(k)]);
            // Back to a length of one, so decoding resumes at the byte right after the lead byte
            // and a valid character there is not swallowed.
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
// lines are broken between syllables when a word does not fit).
bool isCJK(uint32_t c) {
    return (c >= 0x1100 && c <= 0x11FF) || (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xA960 && c <= 0xA97F) ||
           (c >= 0xAC00 && c <= 0xD7FF) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFF00 && c <= 0xFFEF);
}

int measure(TTF_Font* f, const std::string& s) {
    if (s.empty()) return 0;
    int w = 0, h = 0;
    if (TTF_SizeUTF8(f, s.c_str(), &w, &h) != 0) return 0;
    return w;
}

void wrapParagraph(TTF_Font* font, const std::string& para, int wrapWidth, std::vector<TextLine>& out) {
    const std::vector<Char> cs = decode(para);
    const size_t n = cs.size();
    // Index n stands for the end of the paragraph, so the last line can be cut like the others.
    auto offset = [&](size_t i) { return i < n ? cs[i].offset : para.size(); };
    // Spaces first, so Korean words stay whole; inside a run of Hangul/CJK with no space
    // left on the line, between any two characters.
    auto spaceBreak = [&](size_t q) { return q < n && (isSpace(cs[q].cp) || isSpace(cs[q - 1].cp)); };
    auto cjkBreak = [&](size_t q) { return q < n && isCJK(cs[q - 1].cp) && isCJK(cs[q].cp); };
    size_t start = 0;
    while (start < n) {
        const std::string rest = para.substr(offset(start));
        int extent = 0, count = 0;
        // Count is how many characters fit in the width. If measuring fails, the whole rest counts
        // as fitting and goes out as one line, which also ends the loop.
        if (TTF_MeasureUTF8(font, rest.c_str(), wrapWidth, &extent, &count) != 0) count = static_cast<int>(n - start);
        const size_t fit = start + static_cast<size_t>(std::max(count, 0));
        if (fit >= n) {
            out.push_back({rest, measure(font, rest)});
            return;
        }
        // Zero means no break found; it cannot be a real break, as q stays above start. Both
        // searches run backwards from the last character that fits, so the line is as long as
        // possible. With "ab cd" and four characters fitting, q = 4 lies inside "cd" and q = 3
        // follows the space, so the line is "ab" and the next starts at "c".
        size_t p = 0;
        for (size_t q = fit; q > start && !p; --q)
            if (spaceBreak(q)) p = q;
        for (size_t q = fit; q > start && !p; --q)
            if (cjkBreak(q)) p = q;
        // At least one character is taken even when none fits; otherwise start would not advance
        // and the loop would never end.
        if (p == 0) p = std::max(fit, start + 1);  // one word wider than the box: cut it
        // Spaces around the break belong to neither line: they are trimmed here and skipped below,
        // so they don't widen the block or indent the next line.
        size_t end = p;
        while (end > start && isSpace(cs[end - 1].cp)) --end;
        std::string line = para.substr(offset(start), offset(end) - offset(start));
        const int w = measure(font, line);
        out.push_back({std::move(line), w});
        start = p;
        while (start < n && isSpace(cs[start].cp)) ++start;
    }
}

void fillBlock(TTF_Font* f, float spacing, TextLayout& l) {
    l.glyphHeight = TTF_FontHeight(f);
    l.lineHeight = std::max(1, static_cast<int>(std::lround(TTF_FontLineSkip(f) * spacing)));
    l.width = 0;
    for (auto& line : l.lines) l.width = std::max(l.width, line.width);
    const int n = static_cast<int>(l.lines.size());
    // The last line adds only its glyph height, not the spacing after it: three lines with glyph
    // height 20 and line height 30 make 20 + 2 * 30 = 80.
    l.height = n == 0 ? 0 : l.glyphHeight + (n - 1) * l.lineHeight;
}

// When the font is missing, l is left untouched, so a fresh layout keeps ok false and has no
// lines.
bool layoutAt(const std::string& text, const TextRequest& req, int px, TextLayout& l) {
    TTF_Font* f = Fonts::get(req.font, px);
    if (!f) return false;
    l.ok = true;
    l.pixelSize = px;
    l.lines = breakLines(f, text, req.wrapWidth);
    fillBlock(f, req.lineSpacing, l);
    return true;
}

bool fits(const TextLayout& l, const TextRequest& req) {
    return (req.fitHeight <= 0 || l.height <= req.fitHeight) && (req.fitWidth <= 0 || l.width <= req.fitWidth);
}

}  // namespace

// Empty text gives no lines, but an empty paragraph does give one: "a\n" becomes "a" and an empty
// line, so blank lines keep their height.
std::vector<TextLine> breakLines(TTF_Font* font, const std::string& text, int wrapWidth) {
    std::vector<TextLine> out;
    if (!font || text.empty()) return out;
    size_t pos = 0;
    while (true) {
        const size_t nl = text.find('\n', pos);
        std::string para = text.substr(pos, nl == std::string::npos ? std::string::npos : nl - pos);
        // Text with CRLF line ends would otherwise carry the carriage return into the measured and
        // drawn line.
        if (!para.empty() && para.back() == '\r') para.pop_back();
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

// The cache owns the returned font. A later call can close it once enough other fonts or sizes
// have been opened, so fetch it again instead of storing it.
TTF_Font* Fonts::get(const std::string& name, int pixelSize) {
    if (pixelSize < 1) pixelSize = 1;
    auto& open = st().open;
    for (auto it = open.begin(); it != open.end(); ++it) {
        if (it->size == pixelSize && it->name == name) {
            if (it != open.begin()) open.splice(open.begin(), open, it);
            return open.front().font;
        }
    }
    FontFile& ff = fontFile(name);
    if (!ff.ok) return nullptr;
    if (!TTF_WasInit() && TTF_Init() != 0) {
        logError("SDL_ttf could not start: %s", TTF_GetError());
        return nullptr;
    }
    // SDL reads these bytes in place without copying, so the FontFile must outlive the font. The 1
    // passed below hands the stream to SDL_ttf, which closes it.
    SDL_RWops* rw = SDL_RWFromConstMem(ff.bytes.data(), static_cast<int>(ff.bytes.size()));
    TTF_Font* f = rw ? TTF_OpenFontRW(rw, 1, pixelSize) : nullptr;
    if (!f) {
        logError("font \"%s\" (%s) could not be opened at %d px: %s", name.c_str(), Resources::fileName(ff.file).c_str(),
                 pixelSize, TTF_GetError());
        ff.ok = false;  // say it once, then treat it as missing
        return nullptr;
    }
    open.push_front({name, pixelSize, f});
    // The new font was put in front, so the one closed here is the least recently used and not the
    // one being returned.
    if (open.size() > kMaxOpenFonts) {
        TTF_CloseFont(open.back().font);
        open.pop_back();
    }
    return f;
}

// The reference points into the cache and holds only until its entry is erased, by a sweep, by
// clear or by a later call that finds the cache full. Copy the layout to keep it longer.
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
        if (layouts.size() >= kMaxLayouts) layouts.clear();
    }
    TextLayout l;
    const int px = std::max(1, req.pixelSize);
    if (layoutAt(text, req, px, l) && (req.fitWidth > 0 || req.fitHeight > 0) && !fits(l, req)) {
        // Best fit: the largest size that fits, found by halving.
        int lo = 1, hi = px - 1;
        TextLayout best;
        // Size 1 is the fallback: if no size fits the box, this layout is used even though it
        // overflows.
        layoutAt(text, req, 1, best);
        // Size px has already failed, so the search covers 1 to px - 1. With px 40 and 25 the
        // largest that fits, it tries 20, 30, 25, 27 and 26 and ends with 25.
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

// The cache keeps ownership of the texture, so callers must not destroy it. On nullptr, w and h
// are left unset.
SDL_Texture* Fonts::lineTexture(SDL_Renderer* r, const std::string& font, int pixelSize, const std::string& line, int* w,
                                int* h) {
    if (!r || line.empty()) return nullptr;
    auto& map = st().textures[r];
    const std::string key = sizedKey(font, pixelSize, line);
    auto it = map.find(key);
    if (it == map.end()) {
        TTF_Font* f = get(font, pixelSize);
        if (!f) return nullptr;
        SDL_Surface* s = TTF_RenderUTF8_Blended(f, line.c_str(), SDL_Color{255, 255, 255, 255});
        SDL_Texture* t = s ? SDL_CreateTextureFromSurface(r, s) : nullptr;
        if (!t) {
            // Failures are not cached, so rasterising is tried again on each call; this set limits
            // the warning to once per line text.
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
    // Stays at 0 early on, as the unsigned subtraction would wrap and evict everything. At frame
    // 150 the cutoff is 30, so entries last used before frame 30 go. With a sweep every 30 frames,
    // an entry goes 121 to 150 frames after its last use.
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

// Has to run before the renderer is destroyed: SDL frees a renderer's textures along with it, and
// the pointers kept here would then dangle.
void Fonts::dropTextures(SDL_Renderer* r) {
    auto& t = st().textures;
    auto it = t.find(r);
    if (it == t.end()) return;
    for (auto& [_, e] : it->second) SDL_DestroyTexture(e.texture);
    t.erase(it);
}

void Fonts::clear() {
    State& s = st();
    for (auto& [r, map] : s.textures)
        for (auto& [_, e] : map) SDL_DestroyTexture(e.texture);
    s.textures.clear();
    s.layouts.clear();
    // Fonts are closed before the files are cleared, since an open font still reads from its
    // file's bytes. Clearing the files also forgets failed lookups, so a missing font is searched
    // for again.
    for (auto& f : s.open) TTF_CloseFont(f.font);
    s.open.clear();
    s.files.clear();
}

size_t Fonts::textureCount() {
    size_t n = 0;
    for (auto& [_, map] : st().textures) n += map.size();
    return n;
}

}  // namespace eng
