#pragma once
// Captures the lines the engine logs while alive, and keeps them off stderr.
#include <string>
#include <vector>

#include "engine/log.h"

struct LogLines {
    std::vector<std::string> lines;
    LogLines() {
        eng::setLogQuiet(true);
        eng::setLogSink([this](eng::LogLevel, const std::string& s) { lines.push_back(s); });
    }
    ~LogLines() {
        eng::setLogSink({});
        eng::setLogQuiet(false);
    }
    LogLines(const LogLines&) = delete;
    LogLines& operator=(const LogLines&) = delete;
    bool contains(const std::string& part) const {
        for (auto& l : lines)
            if (l.find(part) != std::string::npos) return true;
        return false;
    }
};
