#pragma once
// Fonts and text rasterising (SDL_ttf with HarfBuzz). A font is named ("Sorvel", the game's
// font). A name can be given a chain of faces (setFaces): each character is drawn by the first
// face that has it, so a Thai or Arabic face borrows Latin letters and digits from the next
// one; a face can carry a script and a direction for HarfBuzz's shaping, and a right-to-left
// first face lays the runs of a line out from the right. A name without a chain is looked up
// in data/fonts/NAME.ttf or .otf, then in a small table of system fonts ("Sorvel" is
// NanumGothic from fonts-nanum). Text is always rasterised at the pixel size it is shown at,
// never scaled up afterwards, so Hangul stays sharp.
//
// Line breaking: "\n" starts a new line; with a wrap width, lines break at spaces, or, when
// a line has no space to break at, between two characters of a Hangul/CJK/Thai run (never
// before a combining mark), else anywhere (one word wider than the box).
#include <cstdint>
#include <string>
#include <vector>

struct SDL_Renderer;
struct SDL_Texture;
typedef struct _TTF_Font TTF_Font;

namespace eng {

struct TextLine {
    std::string text;
    int width = 0;  // pixels
};

struct TextLayout {
    bool ok = false;      // false: the font is missing
    int pixelSize = 0;    // size used (best fit may have shrunk it)
    int lineHeight = 0;   // pixels from one line's top to the next (line spacing applied)
    int glyphHeight = 0;  // pixel height of one rendered line
    int width = 0;        // widest line
    int height = 0;       // whole block
    std::vector<TextLine> lines;
};

struct TextRequest {
    std::string font;
    int pixelSize = 0;
    float lineSpacing = 1;
    int wrapWidth = 0;  // pixels; 0 = no wrapping
    // Best fit: shrink the size until the block fits this box (0 = off).
    int fitWidth = 0, fitHeight = 0;
};

// One face of a font chain: a font file (absolute, or a resource path), the face inside a
// collection, and HarfBuzz's script (ISO 15924, "Thai", "Arab"; empty: left to SDL_ttf).
struct FontFace {
    std::string file;
    int index = 0;
    std::string script;
    bool rightToLeft = false;
};

class Fonts {
public:
    // Gives the name a chain of faces (empty: back to the default lookup). Cached layouts and
    // line textures of the name are dropped.
    static void setFaces(const std::string& name, std::vector<FontFace> faces);
    // The characters of the text that no face of the font has (line breaks and other controls
    // aside), each once, in order of first appearance; every character when the font is missing.
    static std::vector<uint32_t> missingGlyphs(const std::string& name, const std::string& text);
    // The font at a pixel size, or nullptr when it cannot be found (logged once per name).
    static TTF_Font* get(const std::string& name, int pixelSize);
    // Broken into lines; kept in a cache until it goes unused for a while.
    static const TextLayout& layout(const std::string& text, const TextRequest& req);
    // A white texture of one line, for colour-modulated drawing; nullptr for an empty line.
    static SDL_Texture* lineTexture(SDL_Renderer* r, const std::string& font, int pixelSize, const std::string& line,
                                    int* w = nullptr, int* h = nullptr);
    // Called once per drawn frame: forgets what went unused.
    static void endFrame();
    static void dropTextures(SDL_Renderer* r);
    // Everything, fonts included (before TTF_Quit).
    static void clear();
    // Cached line textures across renderers (tests watch eviction).
    static size_t textureCount();
};

// Splits UTF-8 text into lines no wider than wrapWidth pixels (0: only at "\n").
std::vector<TextLine> breakLines(TTF_Font* font, const std::string& text, int wrapWidth);

}  // namespace eng
