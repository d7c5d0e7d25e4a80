/*
 * Maps resource paths to files under one shared data folder and loads them as bytes, text or
 * parsed XML. The loaders build on each other: loadXml calls readText, which picks a candidate
 * with exists and passes it to readBytes. The folder is joined on at each call, so changing it
 * affects only later calls.
 */
#include "engine/resources.h"

#include <SDL.h>

#include <algorithm>
#include <filesystem>

namespace eng {
namespace {
std::string g_dataDir = KM_DATA_DIR;
}

void Resources::setDataDir(std::string dir) { g_dataDir = std::move(dir); }
const std::string& Resources::dataDir() { return g_dataDir; }

// With the folder "data", "xml/a" becomes "data/xml/a", while "/tmp/a" is returned unchanged.
std::string Resources::fileName(const std::string& path) {
    if (!path.empty() && path[0] == '/') return path;
    return g_dataDir + "/" + path;
}

bool Resources::readBytes(const std::string& path, std::string& out, std::string* error) {
    const std::string file = fileName(path);
    SDL_RWops* rw = SDL_RWFromFile(file.c_str(), "rb");
    if (!rw) {
        if (error) *error = file + ": cannot be read (" + SDL_GetError() + ")";
        return false;
    }
    const Sint64 size = SDL_RWsize(rw);
    out.clear();
    // SDL reports a negative size when it cannot tell the length; that case and zero are read in
    // chunks until nothing more comes.
    if (size > 0) {
        out.resize(static_cast<size_t>(size));
        size_t got = 0;
        // One read may deliver less than asked, so it continues from where the last one ended.
        while (got < out.size()) {
            const size_t n = SDL_RWread(rw, out.data() + got, 1, out.size() - got);
            if (n == 0) break;
            got += n;
        }
        out.resize(got);
    } else {
        char buf[4096];
        size_t n;
        while ((n = SDL_RWread(rw, buf, 1, sizeof buf)) > 0) out.append(buf, n);
    }
    SDL_RWclose(rw);
    return true;
}

bool Resources::exists(const std::string& path) {
    std::error_code ec;
    return std::filesystem::is_regular_file(fileName(path), ec);
}

std::optional<std::string> Resources::readText(const std::string& path, std::string* error) {
    static const char* const kExt[] = {"", ".xml", ".txt", ".json"};
    for (const char* ext : kExt) {
        const std::string p = path + ext;
        if (!exists(p)) continue;
        std::string out;
        // The first candidate that exists decides the result: if reading it fails, later
        // extensions are not tried.
        if (readBytes(p, out, error)) return out;
        return std::nullopt;
    }
    if (error) *error = fileName(path) + ": no such resource";
    return std::nullopt;
}

int lineOfOffset(const std::string& text, size_t offset) {
    offset = std::min(offset, text.size());
    return 1 + static_cast<int>(std::count(text.begin(), text.begin() + static_cast<long>(offset), '\n'));
}

bool Resources::loadXml(const std::string& path, pugi::xml_document& doc, std::string* error) {
    std::string err;
    auto text = readText(path, &err);
    if (!text) {
        if (error) *error = err;
        return false;
    }
    const auto res = doc.load_buffer(text->data(), text->size());
    if (!res) {
        if (error)
            *error = fileName(path) + ":" + std::to_string(lineOfOffset(*text, static_cast<size_t>(res.offset))) +
                     ": malformed XML (" + res.description() + ")";
        return false;
    }
    return true;
}

std::vector<std::string> Resources::list(const std::string& folder) {
    std::vector<std::string> out;
    std::error_code ec;
    // With the error code passed in, a missing folder gives an empty list instead of an exception.
    for (auto& e : std::filesystem::directory_iterator(fileName(folder), ec))
        if (e.is_regular_file()) out.push_back(folder + "/" + e.path().filename().string());
    // Directory iteration has no specified order.
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace eng
