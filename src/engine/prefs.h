#pragma once
// The key-value preferences store: integer and string values, persisted as one file in the
// user data folder. A missing key or a value of the other type reads the caller's default.
//
// The file is "<userDir>/prefs.json", UTF-8, one object per value type:
//   {"ints": {"stage": 3}, "strings": {"닉네임": "전차장"}}
// A file that cannot be read, is larger than 1 MiB or has any other shape is renamed to "prefs.json.bad" (or
// "prefs.json.bad2", ... when that name is taken), logged, and the store starts empty; no new
// file is written until a value changes. Keys are only ever map keys, never parts of a path.
#include <map>
#include <string>
#include <variant>

namespace eng {

class Prefs {
public:
    // Loads "<userDir>/prefs.json" (a missing or broken file is an empty store, logged).
    // An already open store is closed (and saved) first.
    static void open(const std::string& userDir);
    static void close();  // saves what changed, then empties the store
    static int getInt(const std::string& key, int def = 0);
    static std::string getString(const std::string& key, const std::string& def = "");
    // Keys and string values must be valid UTF-8; anything else is refused with a warning,
    // since the file could not hold it.
    static void setInt(const std::string& key, int v);
    static void setString(const std::string& key, const std::string& v);
    static bool has(const std::string& key);
    static void remove(const std::string& key);
    static void clearAll();
    // Writes the file now (atomically: temporary file, then rename). Set values are also
    // written by close() and at the end of any frame in which they changed. False, logged
    // with the file name, when the store is not open or the file could not be written.
    static bool save();
    // Cheap when nothing changed. After a failed write it retries at most once a second.
    static void saveIfChanged();
    static const std::string& userDir();
};

}  // namespace eng
