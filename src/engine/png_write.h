#pragma once
// Writing screenshots as PNG files with fast compression: screenshots are taken often by tests
// and scripts, and the default level spent more time encoding than drawing.
#include <string>

struct SDL_Surface;

namespace eng {

// Writes an ARGB8888 surface (alpha kept) to `path`; false with `error` set on failure.
bool writePngFast(SDL_Surface* s, const std::string& path, std::string* error = nullptr);

}  // namespace eng
