#pragma once
// Every read of shipped data goes through here. Paths are resource paths below the data
// folder ("xml/language_N", "scenes/Load.xml", "Imagekr/..."); on Android the same calls read
// from the package through SDL's file layer, which is why nothing else opens files itself.
#include <optional>
#include <string>
#include <vector>

#include <pugixml.hpp>

namespace eng {

class Resources {
public:
    static void setDataDir(std::string dir);
    static const std::string& dataDir();
    // Full file name of a resource path (data folder + path).
    static std::string fileName(const std::string& path);

    // The whole file. False, with a message naming the file, when it cannot be read.
    static bool readBytes(const std::string& path, std::string& out, std::string* error = nullptr);
    // A text resource named with or without its extension: "xml/ItemDataC1" finds
    // "xml/ItemDataC1.xml" (tried in the order given: as written, .xml, .txt, .json).
    static std::optional<std::string> readText(const std::string& path, std::string* error = nullptr);
    // An XML text resource, parsed. The error names the file and the line.
    static bool loadXml(const std::string& path, pugi::xml_document& doc, std::string* error = nullptr);
    static bool exists(const std::string& path);
    // Resource paths of the files in a resource folder, sorted by name (sprite sheets).
    static std::vector<std::string> list(const std::string& folder);
};

// 1-based line of a byte offset in a text (for messages that point into a file).
int lineOfOffset(const std::string& text, size_t offset);

}  // namespace eng
