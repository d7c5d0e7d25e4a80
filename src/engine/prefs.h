#pragma once
// The key-value preferences store: integer and string values, persisted as one file in the
// user data folder. A missing key or a value of the other type reads the caller's default.
#include <map>
#include <string>
#include <variant>

namespace eng {

class Prefs {
public:
    // Loads "<userDir>/prefs.json" (a missing or broken file is an empty store, logged).
    static void open(const std::string& userDir);
    static void close();  // saves
    static int getInt(const std::string& key, int def = 0);
    static std::string getString(const std::string& key, const std::string& def = "");
    static void setInt(const std::string& key, int v);
    static void setString(const std::string& key, const std::string& v);
    static bool has(const std::string& key);
    static void remove(const std::string& key);
    static void clearAll();
    // Writes the file now (atomically: temporary file, then rename). Set values are also
    // written by close() and at the end of any frame in which they changed.
    static bool save();
    static void saveIfChanged();
    static const std::string& userDir();
};

}  // namespace eng
