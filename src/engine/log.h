#pragma once
// The platform debug log. Lines also go to an optional sink so the game can mirror them.
#include <functional>
#include <string>

namespace eng {

void logInfo(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
void logWarn(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
void logError(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

enum class LogLevel { Info, Warn, Error };
using LogSink = std::function<void(LogLevel, const std::string&)>;
void setLogSink(LogSink sink);  // tests capture lines here; empty restores stderr only
void setLogQuiet(bool quiet);   // silence stderr (sink still sees everything)

}  // namespace eng
