/*
 * Keeps the saved game in a local file with one backup. Texts are handed over under a lock to a
 * single writer thread, started by the first hand-over, which writes a temporary file, flushes it
 * and renames it into place. Hand-overs are numbered, and callers wait or poll by comparing their
 * number with the last finished one. Reading first drains the writer, then tries the main file, a
 * completed temporary file and the backup, and moves damaged files aside. Open comes before any
 * read or write, and what a read learns about the main file decides whether the next write may
 * turn it into the backup.
 */
#include "persistence/save_store.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "engine/log.h"

namespace game {
namespace {

namespace fs = std::filesystem;

// Renames a damaged file to the first free "<path>.<tag>[N]"; empty when that failed.
std::string MoveAside(const std::string& path, const char* tag) {
    std::error_code ec;
    for (int n = 1; n <= 1000; ++n) {
        // With the tag "notjson" the first try ends in ".notjson", the second in ".notjson2", and
        // so on up to 1000.
        const std::string to = path + "." + tag + (n == 1 ? std::string() : std::to_string(n));
        // The link itself is looked at, not its target, so a dangling link also counts as a taken
        // name and is not replaced by the rename.
        if (fs::exists(fs::symlink_status(to, ec))) continue;
        fs::rename(path, to, ec);
        return ec ? std::string() : to;
    }
    return {};
}

// A write may take only part of the text, so the loop goes on from the first byte not yet written;
// a call interrupted by a signal is repeated.
bool WriteAll(int fd, const std::string& text) {
    size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

void SyncFolder(const std::string& file) {
    // A rename survives a power cut only once its folder is flushed too.
    const std::string dir = fs::path(file).parent_path().string();
    const int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

}  // namespace

// Only the path, the two flags and the write count are copied. The thread, a waiting text and the
// save numbers stay with the source, so the copy starts with no writer.
SaveStore::SaveStore(const SaveStore& other)
    : main_(other.main_), mainWhole_(other.mainWhole_.load()), blocked_(other.blocked_.load()),
      writes_(other.writes_.load()) {}

SaveStore& SaveStore::operator=(const SaveStore& other) {
    if (this == &other) return *this;
    // Reset ends this object's own writer and clears the flags, so the flags can only be copied
    // after it.
    Reset(other.main_);
    mainWhole_ = other.mainWhole_.load();
    blocked_ = other.blocked_.load();
    writes_ = other.writes_.load();
    return *this;
}

SaveStore::~SaveStore() { Stop(); }

void SaveStore::Stop() {
    {
        std::lock_guard<std::mutex> hold(lock_);
        stopping_ = true;
    }
    changed_.notify_all();
    // Joined without holding the lock, because the writer needs it to take the last text and to
    // record the result.
    if (thread_.joinable()) thread_.join();  // the writer writes what it holds first
    EmitNotes();
    std::lock_guard<std::mutex> hold(lock_);
    // Cleared again so that a later Submit can start a new writer that does not leave at once.
    stopping_ = false;
}

void SaveStore::Open(const std::string& userDir) { Reset(userDir + kFile); }

void SaveStore::Reset(const std::string& main) {
    // With the writer joined, nothing can still finish under an old number once the counters go
    // back to 0. Numbers given out before this are no longer valid for Wait or Done.
    Stop();
    std::lock_guard<std::mutex> hold(lock_);
    main_ = main;
    mainWhole_ = false;
    blocked_ = false;
    writes_ = 0;
    pending_.reset();
    submitted_ = done_ = 0;
    lastOk_ = true;
    lastWhy_.clear();
    failure_.reset();
}

uint64_t SaveStore::Submit(std::string text) {
    std::lock_guard<std::mutex> hold(lock_);
    // A text still waiting is older than this one and is never written: this one holds it all.
    pending_ = std::move(text);
    const uint64_t save = ++submitted_;
    if (!thread_.joinable()) thread_ = std::thread([this] { Writer(); });
    changed_.notify_all();
    return save;
}

void SaveStore::Writer() {
    std::unique_lock<std::mutex> hold(lock_);
    for (;;) {
        changed_.wait(hold, [this] { return pending_.has_value() || stopping_; });
        if (!pending_) return;  // stopping, and everything handed over is written
        std::string text = std::move(*pending_);
        pending_.reset();
        // Read under the same lock as the text, so it is the number of the newest one. If saves 2
        // and 3 arrive while 1 is being written, only 3 is written next, done_ goes from 1 to 3,
        // and a wait for 2 ends as well.
        const uint64_t save = submitted_;
        // The disk work runs unlocked, so Submit and Done do not wait for a flush.
        hold.unlock();
        std::string why;
        const bool ok = WriteFile(text, why);
        hold.lock();
        done_ = save;
        lastOk_ = ok;
        lastWhy_ = why;
        // A later success does not clear this; it stays until TakeFailure or Reset, so a failure
        // between two polls is still seen.
        if (!ok) failure_ = why;
        changed_.notify_all();
    }
}

// The writer thread only collects its lines here; they reach the log from whichever thread next
// calls EmitNotes.
void SaveStore::Note(eng::LogLevel level, std::string line) {
    std::lock_guard<std::mutex> hold(lock_);
    notes_.emplace_back(level, std::move(line));
}

void SaveStore::EmitNotes() {
    std::vector<std::pair<eng::LogLevel, std::string>> notes;
    {
        std::lock_guard<std::mutex> hold(lock_);
        notes.swap(notes_);
    }
    for (const auto& [level, line] : notes) {
        if (level == eng::LogLevel::Error) eng::logError("%s", line.c_str());
        else eng::logWarn("%s", line.c_str());
    }
}

// True means the pass has ended, whether it succeeded or not; TakeFailure tells a failure.
bool SaveStore::Done(uint64_t save) {
    bool done = false;
    {
        std::lock_guard<std::mutex> hold(lock_);
        done = done_ >= save;
    }
    EmitNotes();
    return done;
}

// The result is that of the last finished pass, which may be a newer one than the save asked for.
// On success why is left untouched.
bool SaveStore::Wait(uint64_t save, std::string* why) {
    bool ok = true;
    {
        std::unique_lock<std::mutex> hold(lock_);
        changed_.wait(hold, [&] { return done_ >= save; });
        if (!lastOk_ && why) *why = lastWhy_;
        ok = lastOk_;
    }
    EmitNotes();
    return ok;
}

std::optional<std::string> SaveStore::TakeFailure() {
    std::lock_guard<std::mutex> hold(lock_);
    std::optional<std::string> f = std::move(failure_);
    // A moved-from optional still holds a value, so without this the same failure would be
    // reported again.
    failure_.reset();
    return f;
}

void SaveStore::Flush() {
    {
        std::unique_lock<std::mutex> hold(lock_);
        changed_.wait(hold, [this] { return done_ >= submitted_; });
    }
    EmitNotes();
}

bool SaveStore::Write(const std::string& text, std::string* why) {
    const uint64_t save = Submit(text);
    const bool ok = Wait(save, why);
    if (!ok) TakeFailure();  // told to the caller already
    return ok;
}

SaveStore::FileState SaveStore::ReadOne(const std::string& path, StoredTable& out, SaveFileRead& result) {
    std::error_code ec;
    const fs::file_status st = fs::status(path, ec);
    // Only "there is no such file" is no save. Anything else that stops a look at it (no
    // permission on the way, a loop of links) hides a save that may well be there.
    const bool absent = st.type() == fs::file_type::not_found ||
                        (ec && (ec == std::errc::no_such_file_or_directory || ec == std::errc::not_a_directory));
    if (absent) return FileState::Absent;

    const char* tag = "unreadable";
    std::string why;
    if (ec) {
        why = "it cannot be looked at (" + ec.message() + ")";
    } else if (!fs::is_regular_file(st)) {
        why = "not a regular file";
    } else {
        const auto size = fs::file_size(path, ec);
        if (ec) {
            why = "its size cannot be read (" + ec.message() + ")";
        } else if (size < kMinBytes) {
            // Too short to be a save: the file is left where it is and not reported as damaged,
            // and the next write simply replaces it.
            return FileState::Short;
        } else if (size > kMaxBytes) {
            why = "larger than any save (" + std::to_string(size) + " bytes)";
            tag = "badshape";
        } else {
            std::ifstream in(path, std::ios::binary);
            std::string text(static_cast<size_t>(size), '\0');
            if (in) in.read(text.data(), static_cast<std::streamsize>(text.size()));
            if (!in || static_cast<size_t>(in.gcount()) != text.size()) {
                why = "cannot be read";
            } else {
                const StoredProblem p = ParseStoredTable(text, out, &why);
                if (p == StoredProblem::None) return FileState::Good;
                tag = p == StoredProblem::NotJson ? "notjson" : "badshape";
            }
        }
    }

    out = StoredTable{};
    // The first reason is kept, so when both files are damaged the result explains the main one.
    if (!result.damaged) result.why = why;
    result.damaged = true;
    const std::string kept = MoveAside(path, tag);
    if (kept.empty()) {
        // From here WriteFile refuses every save until Reset, since its renames could replace the
        // file that had to be kept.
        blocked_ = true;
        eng::logError("%s: %s; it could not be moved aside, so no save is written this run", path.c_str(),
                      why.c_str());
    } else {
        result.setAside.push_back(kept);
        eng::logError("%s: %s; kept as %s", path.c_str(), why.c_str(), kept.c_str());
    }
    return FileState::Damaged;
}

bool SaveStore::FinishReplacement(StoredTable& out) {
    // No main file but a whole new one: the last save was stopped between its two renames,
    // after the new file was complete on the disk. A text cut short is never a whole table.
    std::error_code ec;
    const std::string tmp = TempPath();
    if (!fs::is_regular_file(tmp, ec)) return false;
    const auto size = fs::file_size(tmp, ec);
    if (ec || size < kMinBytes || size > kMaxBytes) return false;
    std::ifstream in(tmp, std::ios::binary);
    std::string text(static_cast<size_t>(size), '\0');
    if (!in.read(text.data(), static_cast<std::streamsize>(text.size()))) return false;
    if (ParseStoredTable(text, out) != StoredProblem::None) return false;
    fs::rename(tmp, main_, ec);
    if (ec) {
        out = StoredTable{};
        return false;
    }
    SyncFolder(main_);
    eng::logInfo("%s: the save stopped before it was put in place was completed", main_.c_str());
    return true;
}

SaveFileRead SaveStore::Read(StoredTable& out) {
    // No write may be renaming these files while they are read.
    Flush();
    SaveFileRead result;
    out = StoredTable{};
    mainWhole_ = false;
    if (!IsOpen()) {
        eng::logError("saved game not read: the save store was never opened");
        return result;
    }
    const FileState main = ReadOne(main_, out, result);
    if (main == FileState::Good) {
        mainWhole_ = true;
        result.source = SaveSource::Main;
        return result;
    }
    if (main == FileState::Absent && FinishReplacement(out)) {
        mainWhole_ = true;
        result.source = SaveSource::Main;
        return result;
    }
    // mainWhole_ stays false on this road, so the next write puts a new main file in place without
    // touching the backup just read.
    const FileState backup = ReadOne(BackupPath(), out, result);
    if (backup == FileState::Good) {
        result.source = SaveSource::Backup;
        eng::logWarn("%s: %s; the backup %s was read instead", main_.c_str(),
                     main == FileState::Absent ? "missing" : main == FileState::Short ? "too short" : "damaged",
                     BackupPath().c_str());
    }
    return result;
}

bool SaveStore::WriteFile(const std::string& text, std::string& why) {
    const auto fail = [&](std::string msg) {
        Note(eng::LogLevel::Error, "saved game not written: " + msg);
        why = std::move(msg);
        return false;
    };
    if (!IsOpen()) return fail("the save store was never opened");
    if (blocked_) return fail("a damaged save could not be moved aside and would be overwritten");

    std::error_code ec;
    fs::create_directories(fs::path(main_).parent_path(), ec);
    const std::string tmp = TempPath();
    const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return fail(tmp + ": cannot be created (" + std::strerror(errno) + ")");
    bool ok = WriteAll(fd, text);
    // The contents must be on the disk before the rename, or a power cut could leave the main name
    // on an incomplete file.
    ok = ok && ::fsync(fd) == 0;
    // Taken before close, which may overwrite errno.
    const int err = errno;
    ok = (::close(fd) == 0) && ok;
    if (!ok) {
        ::unlink(tmp.c_str());
        return fail(tmp + ": cannot be written (" + std::strerror(err ? err : errno) + ")");
    }

    // Only a main file known to be whole becomes the backup; otherwise the rename would replace a
    // good backup with a worse file. A failure here is only a warning and the save goes on.
    if (mainWhole_) {
        fs::rename(main_, BackupPath(), ec);
        if (ec) Note(eng::LogLevel::Warn, main_ + ": not kept as the backup (" + ec.message() + ")");
    }
    fs::rename(tmp, main_, ec);
    if (ec) {
        ::unlink(tmp.c_str());
        // The old main file may already have become the backup, so the next pass must not count on
        // one being in place.
        mainWhole_ = false;
        return fail(main_ + ": cannot be replaced (" + ec.message() + ")");
    }
    SyncFolder(main_);
    mainWhole_ = true;
    ++writes_;
    return true;
}

}  // namespace game
