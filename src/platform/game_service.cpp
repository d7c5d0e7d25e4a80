/*
 * Keeps saved games as version files in a folder, and offers a scripted in-memory service with the
 * same calls. The caller signs in, opens a name to get a handle, then reads or commits through
 * that handle. On the desktop, open picks one version and remembers the whole ones it saw, and
 * commit writes a new file before it deletes those. Answers leave through `later`, so a callback
 * runs from the main-thread queue and not inside the call.
 */
#include "platform/game_service.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/log.h"
#include "engine/main_thread_queue.h"

namespace platform {
namespace {

namespace fs = std::filesystem;
using eng::MainThreadQueue;

constexpr const char* kVersionExt = ".save";
constexpr const char* kTempPrefix = ".tmp-";
constexpr size_t kMaxHeader = 64 * 1024;
// A saved game is about 1.3 MB; a version far larger than that is not ours.
constexpr uint64_t kMaxBytes = uint64_t{64} << 20;

struct Version {
    std::string file;
    SavedGameMeta meta;
    uint64_t size = 0;
    size_t headerBytes = 0;  // with its line end
};

// The header of a version file, checked against the file's size; empty when not whole.
std::optional<Version> readHeader(const fs::path& file, std::string* why) {
    std::ifstream in(file, std::ios::binary);
    std::string line;
    // Reaching eof here means the line had no line end, so the header was cut short. A version
    // with an empty body still passes, because getline stops at the newline.
    if (!in || !std::getline(in, line) || line.size() > kMaxHeader || in.eof()) {
        *why = "no header line";
        return std::nullopt;
    }
    // With exceptions off, a parse error gives a discarded value, which is not an object and so
    // fails the next test.
    const nlohmann::json h = nlohmann::json::parse(line, nullptr, false);
    if (!h.is_object() || !h.contains("playedTimeMs") || !h["playedTimeMs"].is_number_integer() ||
        !h.contains("size") || !h["size"].is_number_unsigned() || !h.contains("description") ||
        !h["description"].is_string()) {
        *why = "header is not a saved-game header";
        return std::nullopt;
    }
    Version v;
    v.file = file.string();
    v.meta.playedTime = std::chrono::milliseconds(h["playedTimeMs"].get<int64_t>());
    v.meta.description = h["description"].get<std::string>();
    v.size = h["size"].get<uint64_t>();
    // The stripped newline counts too. For {"description":"a","playedTimeMs":5000,"size":4} the
    // line is 48 characters, so headerBytes is 49 and the file must be exactly 53 bytes long.
    v.headerBytes = line.size() + 1;
    std::error_code ec;
    const uint64_t onDisk = fs::file_size(file, ec);
    // The cap is tested before the sum, so a huge size in the header cannot wrap the addition
    // around to a matching length.
    if (ec || v.size > kMaxBytes || onDisk != v.headerBytes + v.size) {
        *why = "its size does not match its header";
        return std::nullopt;
    }
    return v;
}

// Flushes the folder itself: fsync on a file covers its content, but the name a rename gives it
// belongs to the folder.
bool syncFolder(const fs::path& dir) {
    const int fd = ::open(dir.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

// Writes `text` as `final` through a fresh temporary beside it; false with `why` when the
// version is not in place (nothing half-written is left under the final name).
bool putInPlace(const fs::path& temp, const fs::path& final, const std::string& text, std::string& why) {
    std::FILE* f = std::fopen(temp.c_str(), "wbx");
    if (!f) {
        why = temp.string() + ": cannot be created (" + std::strerror(errno) + ")";
        return false;
    }
    bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    // The data must reach the disk before the rename; otherwise a power cut could leave the final
    // name on a file with missing content. fflush comes first because fsync knows nothing of
    // stdio's own buffer.
    ok = ok && std::fflush(f) == 0 && ::fsync(::fileno(f)) == 0;
    const int err = errno;
    ok = std::fclose(f) == 0 && ok;
    std::error_code ec;
    if (ok) fs::rename(temp, final, ec);
    if (!ok || ec) {
        // Built before the removal below, which reuses `ec` and would wipe the rename's error.
        why = final.string() + ": cannot be written (" + (ec ? ec.message() : std::string(std::strerror(err))) + ")";
        fs::remove(temp, ec);
        return false;
    }
    syncFolder(final.parent_path());
    return true;
}

void later(int frames, MainThreadQueue::Task f) { MainThreadQueue::postAfterFrames(frames, std::move(f)); }

}  // namespace

const char* StatusText(ServiceStatus s) {
    switch (s) {
        case ServiceStatus::Success: return "success";
        case ServiceStatus::NotSignedIn: return "not signed in";
        case ServiceStatus::Failed: return "failed";
    }
    return "?";
}

// --- desktop ------------------------------------------------------------------------------------

DesktopGameService::DesktopGameService(std::string folder) : folder_(std::move(folder)) {}

// A name becomes one folder under folder_, so dots and slashes are refused: "../x" would lead
// elsewhere. Lengths from 1 to 64 pass.
bool DesktopGameService::ValidName(const std::string& name) {
    if (name.empty() || name.size() > 64) return false;
    return std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
    });
}

void DesktopGameService::configure(const GameServiceConfig& config) {
    debugLog_ = config.debugLog;
    if (debugLog_) eng::logInfo("game service: saved games in %s", folder_.c_str());
}

// The checks on the folder decide the outcome, not the result of creating it. isSignedIn changes
// at once, before `done` runs, and a failed attempt also ends an earlier sign-in.
void DesktopGameService::signIn(SignInDone done) {
    std::error_code ec;
    fs::create_directories(folder_, ec);
    const bool ok = !folder_.empty() && fs::is_directory(folder_, ec) && ::access(folder_.c_str(), W_OK) == 0;
    if (!ok) eng::logWarn("game service: sign-in failed: the cloud folder %s cannot be used", folder_.c_str());
    signedIn_ = ok;
    later(0, [done = std::move(done), ok] { done(ok); });
}

void DesktopGameService::open(const std::string& name, OpenDone done) {
    // Moves `done` away, so each path through open may answer only once and has to return
    // afterwards. read and commit follow the same pattern.
    auto answer = [&](ServiceStatus s, SavedGame g) {
        later(0, [done = std::move(done), s, g = std::move(g)] { done(s, g); });
    };
    if (!signedIn_) return answer(ServiceStatus::NotSignedIn, {});
    if (!ValidName(name)) {
        eng::logError("game service: \"%s\" is not a saved-game name", name.c_str());
        return answer(ServiceStatus::Failed, {});
    }
    const fs::path dir = fs::path(folder_) / name;
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (!fs::is_directory(dir, ec)) {
        eng::logWarn("game service: %s cannot be opened", dir.c_str());
        return answer(ServiceStatus::Failed, {});
    }
    Opened o;
    o.name = name;
    std::optional<Version> best;
    const auto now = fs::file_time_type::clock::now();
    for (const auto& e : fs::directory_iterator(dir, ec)) {
        const std::string fname = e.path().filename().string();
        if (fname.rfind(kTempPrefix, 0) == 0) {
            // Has its own error code, so trouble with one leftover is not taken for a failed
            // listing when `ec` is checked after the loop.
            std::error_code tec;
            const auto t = fs::last_write_time(e.path(), tec);
            // A young temporary may be another process's commit still being written, so it is
            // skipped but not deleted.
            if (!tec && now - t > kStaleTemp) fs::remove(e.path(), tec);
            continue;
        }
        if (e.path().extension() != kVersionExt) continue;
        std::string why;
        std::optional<Version> v = readHeader(e.path(), &why);
        if (!v) {
            eng::logWarn("game service: %s passed over: %s", e.path().c_str(), why.c_str());
            continue;
        }
        // Only whole versions are remembered, so a commit leaves alone a file that was passed
        // over, for instance one that is still being synced into the folder.
        o.seen.push_back(v->file);
        // Longest played time; on a tie the later name, which is the later write.
        if (!best || v->meta.playedTime > best->meta.playedTime ||
            (v->meta.playedTime == best->meta.playedTime && v->file > best->file))
            best = std::move(v);
    }
    // A folder that cannot be listed gives an empty loop, which without this check would be
    // reported as a new saved game.
    if (ec) {
        eng::logWarn("game service: %s cannot be listed (%s)", dir.c_str(), ec.message().c_str());
        return answer(ServiceStatus::Failed, {});
    }
    SavedGame g;
    g.id = nextId_++;
    g.name = name;
    if (best) {
        o.file = best->file;
        g.meta = best->meta;
    }
    // Ids only grow and the map is ordered by id, so begin() is the oldest. With 16 handles held,
    // the next open drops the lowest id, and a later read or commit through it fails.
    if (opened_.size() >= kMaxOpen) opened_.erase(opened_.begin());  // the oldest handle lapses
    opened_[g.id] = std::move(o);
    answer(ServiceStatus::Success, std::move(g));
}

void DesktopGameService::read(const SavedGame& game, ReadDone done) {
    auto answer = [&](ServiceStatus s, std::string bytes) {
        later(0, [done = std::move(done), s, bytes = std::move(bytes)] { done(s, bytes); });
    };
    if (!signedIn_) return answer(ServiceStatus::NotSignedIn, {});
    auto it = opened_.find(game.id);
    if (it == opened_.end()) return answer(ServiceStatus::Failed, {});
    if (it->second.file.empty()) return answer(ServiceStatus::Success, {});  // a new saved game
    std::string why;
    // The header is checked again because the file may have changed or gone since the open, for
    // example through another handle's commit.
    const std::optional<Version> v = readHeader(it->second.file, &why);
    if (!v) {
        eng::logWarn("game service: %s cannot be read: %s", it->second.file.c_str(),
                     why.empty() ? "gone" : why.c_str());
        return answer(ServiceStatus::Failed, {});
    }
    std::ifstream in(v->file, std::ios::binary);
    in.seekg(static_cast<std::streamoff>(v->headerBytes));
    std::string bytes(static_cast<size_t>(v->size), '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!in || static_cast<uint64_t>(in.gcount()) != v->size) {
        eng::logWarn("game service: %s cannot be read", v->file.c_str());
        return answer(ServiceStatus::Failed, {});
    }
    answer(ServiceStatus::Success, std::move(bytes));
}

void DesktopGameService::commit(const SavedGame& game, std::string bytes, SavedGameMeta meta, CommitDone done) {
    auto answer = [&](ServiceStatus s, SavedGame g) {
        later(0, [done = std::move(done), s, g = std::move(g)] { done(s, g); });
    };
    // Returns before the handle is spent, so a commit tried while signed out can be repeated after
    // signing in.
    if (!signedIn_) return answer(ServiceStatus::NotSignedIn, {});
    auto it = opened_.find(game.id);
    if (it == opened_.end()) {
        eng::logError("game service: commit with a saved game that is not open");
        return answer(ServiceStatus::Failed, {});
    }
    // A copy, since the erase below destroys the map entry.
    const Opened o = it->second;
    opened_.erase(it);  // one commit per open, whatever its outcome

    const nlohmann::json header = {{"playedTimeMs", meta.playedTime.count()},
                                   {"description", meta.description},
                                   {"size", bytes.size()}};
    // dump writes a single line and escapes newlines inside the description, so the first raw
    // newline ends the header. The getline in readHeader relies on that.
    const std::string text = header.dump() + "\n" + bytes;
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                        std::chrono::system_clock::now().time_since_epoch())
                        .count();
    char stem[64];
    // Zero padding makes text order follow time order, which the tie-break in open needs: 5000 ms
    // becomes 0000000000005000. The sequence separates commits made in the same millisecond, and
    // the process id separates processes that share the folder.
    std::snprintf(stem, sizeof stem, "%016lld-%08u-%d", static_cast<long long>(ms), ++sequence_,
                  static_cast<int>(::getpid()));
    const fs::path dir = fs::path(folder_) / o.name;
    const fs::path final = dir / (std::string(stem) + kVersionExt);
    std::string why;
    if (!putInPlace(dir / (std::string(kTempPrefix) + stem), final, text, why)) {
        eng::logWarn("game service: commit failed: %s", why.c_str());
        return answer(ServiceStatus::Failed, {});
    }
    std::error_code ec;
    // Runs only once the new version is in place; removing first and then failing to write would
    // lose the saved game.
    for (const std::string& old : o.seen) fs::remove(old, ec);
    if (debugLog_) eng::logInfo("game service: %s written", final.c_str());
    SavedGame written;
    written.id = 0;  // committed: a further write opens again
    written.name = o.name;
    written.meta = std::move(meta);
    answer(ServiceStatus::Success, std::move(written));
}

// --- fake ---------------------------------------------------------------------------------------

bool FakeGameService::fails(Op op) {
    ++calls[op];
    if (failures[op] <= 0) return false;
    --failures[op];
    return true;
}

// Words change a copy, and the plan fields are copied back only when every word was understood.
// Settings the plan does not name keep their present values.
bool FakeGameService::applyPlan(const std::string& plan, std::string* error) {
    // Indexed by Op, so the order must follow the enum.
    static const char* const kOpNames[kOps] = {"signin", "open", "read", "commit"};
    FakeGameService next = *this;
    std::istringstream words(plan);
    std::string w;
    while (words >> w) {
        if (w == "signed-in") {
            next.signedIn = true;
            continue;
        }
        const size_t eq = w.find('=');
        const std::string key = w.substr(0, eq);
        // -1 marks a missing or bad number and keeps the search below from running. "fail-open=2"
        // gives the key "fail-open" and n 2, which sets failures[Open]; "fail-open",
        // "fail-open=2x" and "fail-open=-1" are all refused.
        int n = -1;
        if (eq != std::string::npos) {
            const char* b = w.data() + eq + 1;
            const char* e = w.data() + w.size();
            const auto r = std::from_chars(b, e, n);
            if (r.ec != std::errc() || r.ptr != e || b == e || n > 10000) n = -1;
        }
        bool known = false;
        for (int op = 0; op < kOps && n >= 0 && !known; ++op) {
            int* slot = key == std::string("fail-") + kOpNames[op]    ? &next.failures[op]
                        : key == std::string("delay-") + kOpNames[op] ? &next.delayFrames[op]
                                                                       : nullptr;
            if (slot) {
                *slot = n;
                known = true;
            }
        }
        if (!known) {
            if (error) *error = "\"" + w + "\" is not part of a service plan";
            return false;
        }
    }
    signedIn = next.signedIn;
    failures = next.failures;
    delayFrames = next.delayFrames;
    return true;
}

void FakeGameService::configure(const GameServiceConfig& c) {
    ++configureCalls;
    config = c;
}

void FakeGameService::signIn(SignInDone done) {
    // The outcome is fixed at the call, and a failed sign-in leaves signedIn as it was. The
    // callback holds `this`, so the service must live until the queue has run it.
    const bool ok = !fails(SignIn);
    // The account is signed in when the service says so, as on a device.
    later(delayFrames[SignIn], [this, done = std::move(done), ok] {
        if (ok) signedIn = true;
        done(ok);
    });
}

void FakeGameService::signOut() {
    ++signOutCalls;
    signedIn = false;
}

void FakeGameService::open(const std::string& name, OpenDone done) {
    ServiceStatus s = fails(Open) ? ServiceStatus::Failed : ServiceStatus::Success;
    if (!signedIn) s = ServiceStatus::NotSignedIn;
    SavedGame g;
    if (s == ServiceStatus::Success) {
        g.id = nextId_++;
        g.name = name;
        g.meta = cloudMeta;
        openHandles.insert(g.id);
    }
    later(delayFrames[Open], [done = std::move(done), s, g] { done(s, g); });
}

void FakeGameService::read(const SavedGame& game, ReadDone done) {
    ServiceStatus s = fails(Read) ? ServiceStatus::Failed : ServiceStatus::Success;
    if (!signedIn) s = ServiceStatus::NotSignedIn;
    if (s == ServiceStatus::Success && !openHandles.count(game.id)) s = ServiceStatus::Failed;
    // Content as of the call: a commit answered during the delay does not change what this read
    // returns.
    std::string bytes = s == ServiceStatus::Success ? cloud : std::string();
    later(delayFrames[Read], [done = std::move(done), s, bytes = std::move(bytes)] { done(s, bytes); });
}

void FakeGameService::commit(const SavedGame& game, std::string bytes, SavedGameMeta meta, CommitDone done) {
    ServiceStatus s = fails(Commit) ? ServiceStatus::Failed : ServiceStatus::Success;
    if (!signedIn) s = ServiceStatus::NotSignedIn;
    // erase runs first in the condition, so the handle is spent even when the commit fails or,
    // unlike on the desktop, when the account is signed out.
    if (!openHandles.erase(game.id) && s == ServiceStatus::Success) s = ServiceStatus::Failed;
    SavedGame written;
    if (s == ServiceStatus::Success) {
        written.name = game.name;
        written.meta = meta;
    }
    later(delayFrames[Commit], [this, done = std::move(done), s, written, bytes = std::move(bytes),
                                meta = std::move(meta)]() mutable {
        // Stored when the service answers, so a test sees nothing written before the callback.
        if (s == ServiceStatus::Success) {
            // Copied before the move into `commits` empties them, and stored before `done`, so the
            // callback already sees the new cloud content.
            cloud = bytes;
            cloudMeta = meta;
            commits.push_back({std::move(bytes), std::move(meta)});
        }
        done(s, written);
    });
}

}  // namespace platform
