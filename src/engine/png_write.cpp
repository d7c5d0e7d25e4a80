/*
 * Encodes an SDL surface as an 8-bit RGBA PNG with libpng, writing through SDL's file layer.
 * writePngFast checks the surface, opens the file and builds a table of row pointers; encode
 * drives libpng over that table, and libpng hands its output to writeBytes. An error inside libpng
 * jumps back into encode, which turns it into false and a reason, and writePngFast then deletes
 * the partial file.
 */
#include "engine/png_write.h"

#include <SDL.h>
#include <png.h>
#include <zlib.h>

#include <cstdio>
#include <vector>

namespace eng {
namespace {

struct Sink {
    SDL_RWops* rw;
    bool failed = false;
};

void writeBytes(png_structp png, png_bytep data, png_size_t n) {
    auto* sink = static_cast<Sink*>(png_get_io_ptr(png));
    if (SDL_RWwrite(sink->rw, data, 1, n) != n) {
        sink->failed = true;
        // Does not return: it jumps to the setjmp point in encode.
        png_error(png, "short write");
    }
}
// Given explicitly because libpng's default flush would treat the Sink as a FILE*.
void flushNothing(png_structp) {}

// libpng reports through a long jump: nothing with a destructor may live in this frame.
bool encode(SDL_Surface* s, Sink* sink, png_bytep* rows, const char** why) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        *why = "out of memory";
        return false;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        *why = sink->failed ? "write failed" : "encoding failed";
        return false;
    }
    png_set_write_fn(png, sink, writeBytes, flushNothing);
    png_set_compression_level(png, Z_BEST_SPEED);
    // One fixed filter spares libpng from comparing several per row. Sub stores the difference
    // from the pixel to the left: red values 10, 12, 12 become 10, 2, 0.
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB);
    png_set_IHDR(png, info, static_cast<png_uint_32>(s->w), static_cast<png_uint_32>(s->h), 8, PNG_COLOR_TYPE_RGB_ALPHA,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
    png_write_info(png, info);
    // ARGB8888 is B, G, R, A in memory on a little-endian machine, A, R, G, B on a big-endian one.
    if (SDL_BYTEORDER == SDL_LIL_ENDIAN) png_set_bgr(png);
    else png_set_swap_alpha(png);
    png_write_image(png, rows);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

bool writePngFast(SDL_Surface* s, const std::string& path, std::string* error) {
    if (!s || s->format->format != SDL_PIXELFORMAT_ARGB8888 || s->w <= 0 || s->h <= 0) {
        if (error) *error = "not an ARGB8888 image";
        return false;
    }
    SDL_RWops* rw = SDL_RWFromFile(path.c_str(), "wb");
    if (!rw) {
        if (error) *error = SDL_GetError();
        return false;
    }
    std::vector<png_bytep> rows(static_cast<size_t>(s->h));
    // Locked before the row pointers are taken: such a surface has valid pixels only while locked.
    if (SDL_MUSTLOCK(s)) SDL_LockSurface(s);
    for (int y = 0; y < s->h; ++y) rows[static_cast<size_t>(y)] = static_cast<png_bytep>(s->pixels) + y * s->pitch;
    Sink sink{rw};
    const char* why = nullptr;
    const bool ok = encode(s, &sink, rows.data(), &why);
    if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
    // A failed close counts as a failed write, since buffered bytes may be lost there.
    const bool closed = SDL_RWclose(rw) == 0;
    if (!ok || !closed) {
        if (error) *error = why ? why : "the file could not be closed";
        std::remove(path.c_str());
        return false;
    }
    return true;
}

}  // namespace eng
