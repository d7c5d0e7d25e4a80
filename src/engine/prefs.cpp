/*
 * Keeps the preferences in one global map and mirrors it to a JSON file. open resets the state and
 * loads the file, the setters change the map and mark it dirty, and save writes the whole map out;
 * saveIfChanged does so only when something is dirty and no recent failure is being waited out. A
 * file that cannot be used is moved aside, and if that fails a guard flag blocks saving until a
 * value changes. The state has no lock, so calls must come from one thread at a time.
 */
#include "engine/prefs.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#ifdef _WIN32
#include <io.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

#include "engine/log.h"
#include "engine/time.h"

namespace eng {
namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;
using Value = std::variant<int, std::string>;

// Both value types share one map, so a key holds either an integer or a string; setting it with
// the other type replaces the old value.
struct PrefsState {
    bool open = false;
    std::string userDir;
    std::map<std::string, Value> values;
    // Set by markChanged and cleared by a successful save; a failed save leaves it set, which is
    // what makes the retry happen.
    bool dirty = false;
    // A broken file that could not be moved aside stays where it is until a value changes.
    bool guardBrokenFile = false;
    bool lastWriteFailed = false;
    // On the Time::realtimeSinceStartup clock, in seconds; read only while lastWriteFailed is set.
    double retryAt = 0;
};
PrefsState g;

constexpr double kRetryDelay = 1.0;
// The store holds a handful of settings; a file far larger is not ours, and is not read whole.
constexpr std::uintmax_t kMaxFileBytes = std::uintmax_t{1} << 20;

std::string fileIn(const std::string& dir) { return dir + "/prefs.json"; }

// Asks the serializer itself: a plain dump throws type_error on a string that is not UTF-8, so
// this accepts just what save can write unchanged.
bool validUtf8(const std::string& s) {
    try {
        (void)json(s).dump();
        return true;
    } catch (const json::type_error&) {
        return false;
    }
}

// The file's values, or a message saying what is wrong with it.
bool parseFile(const std::string& text, std::map<std::string, Value>& out, std::string& why) {
    const json doc = json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (doc.is_discarded()) {
        why = "not valid JSON";
        return false;
    }
    if (!doc.is_object()) {
        why = "not a JSON object";
        return false;
    }
    for (const auto& [section, body] : doc.items()) {
        if (section != "ints" && section != "strings") {
            why = "unknown section \"" + section + "\"";
            return false;
        }
        if (!body.is_object()) {
            why = "\"" + section + "\" is not an object";
            return false;
        }
        const bool ints = section == "ints";
        for (const auto& [key, v] : body.items()) {
            // The map knows no sections, so this catches a key present under both "ints" and
            // "strings".
            if (out.count(key)) {
                why = "key \"" + key + "\" appears twice";
                return false;
            }
            if (ints) {
                // Numbers written as 3.0 or 1e3, or too large for 64 bits, are parsed as floating
                // point and refused here.
                if (!v.is_number_integer()) {
                    why = "ints/\"" + key + "\" is not a whole number";
                    return false;
                }
                // Unsigned values are compared as unsigned: 18446744073709551615 read as long long
                // would be -1 and pass the range check.
                if (v.is_number_unsigned() ? v.get<unsigned long long>() > static_cast<unsigned long long>(INT_MAX)
                                           : (v.get<long long>() < INT_MIN || v.get<long long>() > INT_MAX)) {
                    why = "ints/\"" + key + "\" is out of range";
                    return false;
                }
                out.emplace(key, static_cast<int>(v.get<long long>()));
            } else {
                if (!v.is_string()) {
                    why = "strings/\"" + key + "\" is not a string";
                    return false;
                }
                out.emplace(key, v.get<std::string>());
            }
        }
    }
    return true;
}

// Renames a broken file to the first free "prefs.json.bad[N]"; empty when that failed.
std::string moveAside(const std::string& file) {
    std::error_code ec;
    for (int n = 1; n <= 1000; ++n) {
        const std::string to = file + ".bad" + (n == 1 ? std::string() : std::to_string(n));
        // symlink_status does not follow links, so a dangling link counts as a taken name and is
        // not replaced by the rename.
        if (fs::exists(fs::symlink_status(to, ec))) continue;
        fs::rename(file, to, ec);
        return ec ? std::string() : to;
    }
    return {};
}

// parseFile fills a local map that is moved into the state only on full success, so a file that
// goes wrong halfway contributes no values.
void load(const std::string& file) {
    std::error_code ec;
    const fs::file_status st = fs::status(file, ec);
    if (!fs::exists(st)) return;  // first run

    std::string why;
    std::map<std::string, Value> values;
    if (!fs::is_regular_file(st)) {
        why = "not a regular file";
    } else if (const std::uintmax_t size = fs::file_size(file, ec); !ec && size > kMaxFileBytes) {
        why = "larger than any preferences file (" + std::to_string(size) + " bytes)";
    } else {
        // Also reached when the size could not be read; the stream then decides.
        std::ifstream in(file, std::ios::binary);
        std::stringstream text;
        // An empty file sets the fail bit on text, not on in, so it goes on to the parser and is
        // refused as invalid JSON.
        if (in) text << in.rdbuf();
        if (!in || in.bad()) why = "cannot be read";
        else if (parseFile(text.str(), values, why)) {
            g.values = std::move(values);
            return;
        }
    }
    const std::string kept = moveAside(file);
    if (kept.empty()) {
        g.guardBrokenFile = true;
        logError("%s: %s; preferences start empty and the file is left as it is until a value is set", file.c_str(),
                 why.c_str());
    } else {
        logError("%s: %s; preferences start empty, the old file was kept as %s", file.c_str(), why.c_str(),
                 kept.c_str());
    }
}

// The target is touched only by the final rename, so a failure before it leaves the previous file
// intact; the temporary file is removed on each failure after its creation.
bool writeFileAtomically(const std::string& file, const std::string& text, std::string& why) {
    const std::string tmp = file + ".tmp";
    errno = 0;
    FILE* f = std::fopen(tmp.c_str(), "wb");
    if (!f) {
        why = tmp + ": cannot be created (" + std::strerror(errno) + ")";
        return false;
    }
    bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size() && std::fflush(f) == 0;
#ifdef _WIN32
    ok = ok && _commit(_fileno(f)) == 0;
#else
    // Synced before the rename: otherwise a power cut could leave the final name pointing at
    // incomplete data.
    ok = ok && fsync(fileno(f)) == 0;
#endif
    // Saved because fclose may change errno; the later value is used only when nothing was
    // recorded here.
    const int err = errno;
    // fclose comes first in the expression so that the file is closed even when ok is already
    // false.
    ok = (std::fclose(f) == 0) && ok;
    if (!ok) {
        why = tmp + ": cannot be written (" + std::strerror(err ? err : errno) + ")";
        std::remove(tmp.c_str());
        return false;
    }
    std::error_code ec;
    fs::rename(tmp, file, ec);
    if (ec) {
        why = file + ": cannot replace it (" + ec.message() + ")";
        std::remove(tmp.c_str());
        return false;
    }
#ifndef _WIN32
    // The rename itself survives a power cut only once the folder is synced.
    const std::string dir = fs::path(file).parent_path().string();
    const int dfd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY);
    if (dfd >= 0) {
        // Best effort: the new file is already in place, so a failure here is not reported.
        fsync(dfd);
        ::close(dfd);
    }
#endif
    return true;
}

// Call only after the map has really changed: it also lifts the guard, so the next save may
// overwrite a broken file that could not be moved.
void markChanged() {
    g.dirty = true;
    g.guardBrokenFile = false;
}

}  // namespace

void Prefs::open(const std::string& userDir) {
    if (g.open) close();
    // Also drops values set before the first open, and any failure or guard flag of the previous
    // folder.
    g = PrefsState{};
    g.open = true;
    g.userDir = userDir;
    load(fileIn(userDir));
}

// The state is reset whether or not the save succeeded.
void Prefs::close() {
    if (g.open && g.dirty) save();
    g = PrefsState{};
}

int Prefs::getInt(const std::string& key, int def) {
    auto it = g.values.find(key);
    if (it == g.values.end()) return def;
    const int* v = std::get_if<int>(&it->second);
    return v ? *v : def;
}

std::string Prefs::getString(const std::string& key, const std::string& def) {
    auto it = g.values.find(key);
    if (it == g.values.end()) return def;
    const std::string* v = std::get_if<std::string>(&it->second);
    return v ? *v : def;
}

void Prefs::setInt(const std::string& key, int v) {
    auto it = g.values.find(key);
    if (it != g.values.end()) {
        // Setting an equal value again does not mark the store dirty, so repeating it every frame
        // causes no writes.
        if (const int* old = std::get_if<int>(&it->second); old && *old == v) return;
        it->second = v;
        markChanged();
        return;
    }
    // Only new keys need the check: those in the map passed it earlier or came through the JSON
    // parser, which rejects invalid UTF-8.
    if (!validUtf8(key)) {
        logWarn("preference not set: its key is not valid UTF-8");
        return;
    }
    g.values.emplace(key, v);
    markChanged();
}

void Prefs::setString(const std::string& key, const std::string& v) {
    auto it = g.values.find(key);
    if (it != g.values.end()) {
        if (const std::string* old = std::get_if<std::string>(&it->second); old && *old == v) return;
    } else if (!validUtf8(key)) {
        logWarn("preference not set: its key is not valid UTF-8");
        return;
    }
    // Checked before the map is touched, so a refused value leaves the old one, or the key's
    // absence, as it was.
    if (!validUtf8(v)) {
        logWarn("preference \"%s\" not set: its value is not valid UTF-8", key.c_str());
        return;
    }
    g.values[key] = v;
    markChanged();
}

bool Prefs::has(const std::string& key) { return g.values.count(key) != 0; }

void Prefs::remove(const std::string& key) {
    if (g.values.erase(key)) markChanged();
}

void Prefs::clearAll() {
    // Clearing an empty store is no change, so it does not lift the guard on a broken file.
    if (g.values.empty()) return;
    g.values.clear();
    markChanged();
}

bool Prefs::save() {
    if (!g.open) {
        logError("preferences not saved: the store was never opened");
        return false;
    }
    const std::string file = fileIn(g.userDir);
    if (g.guardBrokenFile) {
        logWarn("%s: not saved, the broken file there is kept until a value is set", file.c_str());
        return false;
    }
    // Started as objects because a default json is null: an empty section must be written as {}
    // for parseFile to accept it.
    json ints = json::object(), strings = json::object();
    for (const auto& [key, v] : g.values) {
        if (const int* i = std::get_if<int>(&v)) ints[key] = *i;
        else strings[key] = std::get<std::string>(v);
    }
    const json doc = {{"ints", ints}, {"strings", strings}};
    // Keys and values were checked on the way in; replacing keeps a write from ever throwing.
    const std::string text = doc.dump(1, '\t', false, json::error_handler_t::replace) + "\n";
    std::string why;
    if (!writeFileAtomically(file, text, why)) {
        // One message per run of failures: the engine retries every second.
        if (!g.lastWriteFailed) logError("preferences not saved: %s", why.c_str());
        g.lastWriteFailed = true;
        g.retryAt = Time::realtimeSinceStartup() + kRetryDelay;
        return false;
    }
    if (g.lastWriteFailed) logInfo("%s: saved again", file.c_str());
    g.lastWriteFailed = false;
    g.dirty = false;
    return true;
}

void Prefs::saveIfChanged() {
    if (!g.dirty || !g.open) return;
    // A failure at 10.0 sets retryAt to 11.0: calls from 10.0 up to 11.0 return early, while 11.0,
    // or 3.0 after a clock reset, tries again.
    const double now = Time::realtimeSinceStartup();
    // (A clock that was reset since the failure reads earlier than the failure itself.)
    if (g.lastWriteFailed && now < g.retryAt && now >= g.retryAt - kRetryDelay) return;
    save();
}

// Refers to the live state: the text changes with open and is empty after close.
const std::string& Prefs::userDir() { return g.userDir; }

}  // namespace eng
