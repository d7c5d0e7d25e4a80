#pragma once
// The local saved game: the JSON text of the table as the file
// "<userDir>/Resources/SaveData.json", with the save before it kept beside it as
// "SaveData.json.bak".
//
// A save is written whole or not at all: the text goes to "SaveData.json.tmp" in the same
// folder and is flushed to the disk; then the current save (when it was read or written
// whole) becomes the backup and the new file takes its name, each by a rename. A kill at any
// moment leaves either the old save or the new one whole. Between the two renames there is
// no main file: reading then puts the new file in place when it is whole, else reads the
// backup.
//
// Writing runs on a writer thread of the store's own, so the main thread only hands the text
// over. A save handed over while one is being written waits for it; several such saves are
// one write, of the newest text. Closing the store (Open, the destructor) waits until every
// save handed over is written.
//
// The current save becomes the backup only when it was read or written whole: a main file
// that was too short, damaged, unreadable, or read with most of its keys missing or unusable
// (NotWhole) never pushes the backup out; the next save replaces it directly.
//
// Reading takes the main file, else the backup. No file, or one under 10 bytes, is no save;
// a file that cannot even be looked at (no permission, a loop of links) is a damaged one.
// A file that is not a stored table is never overwritten: it is renamed to
// "<name>.notjson", "<name>.badshape" or "<name>.unreadable" (with 2, 3, ... added when that
// name is taken) and logged. When a damaged file cannot be moved aside, nothing is written
// for the rest of the run, so it is never overwritten either.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/log.h"
#include "persistence/save_table.h"

namespace game {

enum class SaveSource {
    None,    // no save: the game starts new
    Main,    // the main file
    Backup,  // the backup, because the main file was missing, too short or damaged
};

struct SaveFileRead {
    SaveSource source = SaveSource::None;
    bool damaged = false;                // a file was found that could not be used
    std::string why;                     // what was wrong with the first such file
    std::vector<std::string> setAside;   // where damaged files were moved
    bool partial = false;                // most values of the file read were missing or unusable
};

class SaveStore {
public:
    static constexpr const char* kFile = "/Resources/SaveData.json";
    static constexpr size_t kMinBytes = 10;
    // A save is about 1.3 MB; anything far larger is not one of ours.
    static constexpr size_t kMaxBytes = size_t{64} << 20;

    SaveStore() = default;
    // A copy points at the same file with what is known of it, and has no writer of its own yet.
    SaveStore(const SaveStore& other);
    SaveStore& operator=(const SaveStore& other);
    ~SaveStore();  // waits for the writer

    // Points the store at "<userDir>/Resources/SaveData.json" and forgets what it knew (after
    // the saves handed over before are written).
    void Open(const std::string& userDir);
    bool IsOpen() const { return !main_.empty(); }
    const std::string& MainPath() const { return main_; }
    std::string BackupPath() const { return main_ + ".bak"; }
    std::string TempPath() const { return main_ + ".tmp"; }

    // Reads the save into `out` (left empty when there is none).
    SaveFileRead Read(StoredTable& out);
    // The main file just read is not a whole save after all (most of its values were missing
    // or unusable): it must not become the backup.
    void NotWhole() { mainWhole_ = false; }

    // Hands `text` to the writer and answers at once with the save's number.
    uint64_t Submit(std::string text);
    // Whether the save of that number (or a newer one that took its place) is written or failed.
    bool Done(uint64_t save);
    // Waits for it; false, with the reason, when that write failed.
    bool Wait(uint64_t save, std::string* why = nullptr);
    // A failed write not yet taken: its reason, once.
    std::optional<std::string> TakeFailure();
    // Waits until every save handed over is written.
    void Flush();

    // Replaces the save by `text` as above and waits for it. False, with the reason, when
    // nothing was replaced; the save before stays as it was.
    bool Write(const std::string& text, std::string* why = nullptr);

    int writes() const { return writes_; }  // successful writes since Open

private:
    enum class FileState { Absent, Short, Good, Damaged };
    FileState ReadOne(const std::string& path, StoredTable& out, SaveFileRead& result);
    bool FinishReplacement(StoredTable& out);
    bool WriteFile(const std::string& text, std::string& why);  // on the writer thread
    void Writer();
    void Stop();
    void Reset(const std::string& main);  // after the writer is done
    // The writer's log lines wait for the main thread (the log is not shared between threads).
    void Note(eng::LogLevel level, std::string line);
    void EmitNotes();

    std::string main_;
    std::atomic<bool> mainWhole_ = false;  // the main file was read or written whole: it may become the backup
    std::atomic<bool> blocked_ = false;    // a damaged file could not be moved aside
    std::atomic<int> writes_ = 0;

    // The writer and what it shares with the main thread, under lock_.
    mutable std::mutex lock_;
    std::condition_variable changed_;
    std::thread thread_;
    std::optional<std::string> pending_;  // the newest text not yet taken by the writer
    uint64_t submitted_ = 0;              // number of the newest save handed over
    uint64_t done_ = 0;                   // number of the newest save written or failed
    bool lastOk_ = true;
    std::string lastWhy_;
    std::optional<std::string> failure_;  // not yet taken
    bool stopping_ = false;
    std::vector<std::pair<eng::LogLevel, std::string>> notes_;
};

}  // namespace game
