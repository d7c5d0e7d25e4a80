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
// Reading takes the main file, else the backup. No file, or one under 10 bytes, is no save.
// A file that is not a stored table is never overwritten: it is renamed to
// "<name>.notjson", "<name>.badshape" or "<name>.unreadable" (with 2, 3, ... added when that
// name is taken) and logged. When a damaged file cannot be moved aside, nothing is written
// for the rest of the run, so it is never overwritten either.
#include <string>
#include <vector>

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
};

class SaveStore {
public:
    static constexpr const char* kFile = "/Resources/SaveData.json";
    static constexpr size_t kMinBytes = 10;
    // A save is about 1.3 MB; anything far larger is not one of ours.
    static constexpr size_t kMaxBytes = size_t{64} << 20;

    // Points the store at "<userDir>/Resources/SaveData.json" and forgets what it knew.
    void Open(const std::string& userDir);
    bool IsOpen() const { return !main_.empty(); }
    const std::string& MainPath() const { return main_; }
    std::string BackupPath() const { return main_ + ".bak"; }
    std::string TempPath() const { return main_ + ".tmp"; }

    // Reads the save into `out` (left empty when there is none).
    SaveFileRead Read(StoredTable& out);
    // Replaces the save by `text` as above. False, with the reason, when nothing was
    // replaced; the save before stays as it was.
    bool Write(const std::string& text, std::string* why = nullptr);

    int writes() const { return writes_; }  // successful writes since Open

private:
    enum class FileState { Absent, Short, Good, Damaged };
    FileState ReadOne(const std::string& path, StoredTable& out, SaveFileRead& result);
    bool FinishReplacement(StoredTable& out);

    std::string main_;
    bool mainWhole_ = false;  // the main file was read or written whole: it may become the backup
    bool blocked_ = false;    // a damaged file could not be moved aside
    int writes_ = 0;
};

}  // namespace game
