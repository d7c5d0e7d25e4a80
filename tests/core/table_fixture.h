#pragma once
#include "support/log_capture.h"
// For the data-table tests: a scratch resource folder the tests write files into, made the
// data folder while alive, and the log captured instead of printed.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/log.h"
#include "engine/resources.h"

namespace tabletest {
using ::LogLines;

class ScratchData {
public:
    ScratchData() : previous_(eng::Resources::dataDir()) {
        static int counter = 0;
        dir_ = std::filesystem::temp_directory_path() /
               ("km_tables_" + std::to_string(::getpid()) + "_" + std::to_string(++counter));
        std::filesystem::create_directories(dir_);
        eng::Resources::setDataDir(dir_.string());
    }
    ~ScratchData() {
        eng::Resources::setDataDir(previous_);
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    ScratchData(const ScratchData&) = delete;
    ScratchData& operator=(const ScratchData&) = delete;

    // Writes a resource (path below the data folder, with its extension).
    void write(const std::string& path, const std::string& text) const {
        const auto file = dir_ / std::filesystem::path(path);
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << text;
    }
    void remove(const std::string& path) const { std::filesystem::remove(dir_ / std::filesystem::path(path)); }
    // Copies a shipped resource into the scratch folder.
    void copyShipped(const std::string& path) const {
        const auto to = dir_ / std::filesystem::path(path);
        std::filesystem::create_directories(to.parent_path());
        std::filesystem::copy_file(std::filesystem::path(previous_) / path, to,
                                   std::filesystem::copy_options::overwrite_existing);
    }

private:
    std::filesystem::path dir_;
    std::string previous_;
};


}  // namespace tabletest
