#pragma once
// Sprites: images named by resource path without extension ("Imagekr/적유닛/고스트", "투명").
// The file is NAME.svg, else NAME.png (a path that already ends in .svg or .png is taken as
// it is). A PNG is decoded once; an SVG is rasterised at the pixel size it is drawn and kept,
// so it stays sharp at any screen size, and is rasterised again only when it is drawn more
// than about 10% larger or smaller than every raster it already has.
//
// Sprite sheets are folders: the image files of the folder, sorted by name, are the frames
// in order ("Imagekr/폭발/00.png", "01.png", ...; number them with leading zeros so they
// sort). spriteSheet() gives their sprite paths.
//
// Textures belong to one SDL_Renderer, so every texture is kept per renderer.
//
// A sprite drawn by a sliced Image keeps its borders at their own size and stretches or tiles
// its centre. The SVG file says where the borders are, in its own pixels, on its root element:
// data-slice="left bottom right top", and data-slice-centre="tile" to tile the centre and the
// edges along their length (the default stretches them).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/math.h"

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Surface;

namespace eng {

struct SpriteSlice {
    float left = 0, bottom = 0, right = 0, top = 0;  // sprite pixels
    bool tile = false;
    bool any() const { return left > 0 || bottom > 0 || right > 0 || top > 0; }
};

// One piece of a sliced image: where it goes (local units, one unit per sprite pixel, y up)
// and the part of the texture it shows (u right, v down, 0..1).
struct SlicePiece {
    Rect rect;
    float u0, v0, u1, v1;
};

// The pieces that cover `dest` with a sprite of natural size `natural`: corners unscaled,
// edges and centre stretched or tiled. Borders wider than the rectangle shrink in proportion.
std::vector<SlicePiece> slicePieces(const SpriteSlice& slice, Vec2 natural, Rect dest);

class Sprite {
public:
    explicit Sprite(std::string path);
    ~Sprite();
    Sprite(const Sprite&) = delete;
    Sprite& operator=(const Sprite&) = delete;

    const std::string& path() const { return path_; }
    // False when no readable image was found (it has been logged once, naming the path).
    bool valid() const { return valid_; }
    bool isVector() const { return !svg_.empty(); }
    // Natural size in pixels (an SVG's document size).
    Vec2 size() const { return size_; }
    // Borders for sliced drawing; none unless the file gives them.
    const SpriteSlice& slice() const { return slice_; }
    // A texture to draw at about `drawnPixels` on renderer `r`; nullptr when not valid.
    // `opaque`, when given, tells whether every pixel of that texture is fully opaque (such a
    // texture is copied without blending when it is drawn untinted and unfaded).
    SDL_Texture* texture(SDL_Renderer* r, Vec2 drawnPixels, bool* opaque = nullptr);
    // `base` (a texture this sprite gave for `r`) with the colour `rgba` (0xRRGGBBAA) multiplied
    // into its pixels, made on first use and kept with it (a few colours); nullptr when it
    // cannot be made. A turned, tinted sprite is drawn from it by the software renderer's
    // rotated copy.
    SDL_Texture* tinted(SDL_Renderer* r, SDL_Texture* base, uint32_t rgba);
    // The pixels behind `tex` (a texture this sprite gave for `r`), kept for a software
    // renderer, whose drawing reads them directly; nullptr elsewhere, or when the texture holds
    // its pixels in another form.
    const SDL_Surface* pixels(SDL_Renderer* r, SDL_Texture* tex) const;
    // Those pixels with the colour `rgba` multiplied in, as tinted() holds them (ARGB8888), made
    // on first use and kept with them (a few colours); nullptr when pixels() is.
    const SDL_Surface* tintedPixels(SDL_Renderer* r, SDL_Texture* tex, uint32_t rgba);
    void dropTextures(SDL_Renderer* r);
    void dropAllTextures();
    // How many SVG rasterisations happened so far (tests watch the re-rasterise rule).
    int rasterCount() const { return rasters_; }

private:
    struct Tex {
        SDL_Renderer* renderer;
        SDL_Texture* texture;
        int w, h;
        uint64_t lastUse;
        bool opaque;
        std::vector<std::pair<uint32_t, SDL_Texture*>> tints;  // by colour, newest last
        SDL_Surface* pixels = nullptr;  // see pixels(); owned unless it is png_
        std::vector<std::pair<uint32_t, SDL_Surface*>> tintedPixels;  // by colour, newest last
    };
    void destroy(Tex& t);
    SDL_Surface* keepPixels(SDL_Renderer* r, SDL_Texture* t, SDL_Surface*& s);
    SDL_Texture* upload(SDL_Renderer* r, SDL_Surface* s);
    std::string path_;
    std::string file_;   // resource path of the file found
    std::string svg_;    // SVG document text (kept to rasterise again)
    SDL_Surface* png_ = nullptr;
    bool valid_ = false;
    Vec2 size_{};
    SpriteSlice slice_;
    std::vector<Tex> textures_;
    int rasters_ = 0;
    uint64_t uses_ = 0;
};

class Sprites {
public:
    // The sprite of a resource path, loaded on first use; never null.
    static Sprite* get(const std::string& path);
    // Before a renderer is destroyed.
    static void dropTextures(SDL_Renderer* r);
    // Texture filtering (linear, else nearest) and how many times an SVG's raster is halved
    // below the size it is drawn at (0 to 4; the lower graphics qualities). Drops the textures.
    static void setQuality(bool smooth, int rasterHalvings);
    // Forgets every sprite (a missing one is logged again when next asked for).
    static void clear();
};

// Frame paths of a sprite sheet folder, in order; empty when the folder has no images.
std::vector<std::string> spriteSheet(const std::string& path);

}  // namespace eng
