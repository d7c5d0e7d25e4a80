/*
 * Formats a printf-style message in emit, then writes it to stderr with a level tag unless quiet
 * is set, and hands the untagged text to the sink if there is one.
 */
#include "engine/log.h"

#include <cstdarg>
#include <cstdio>

namespace eng {
namespace {
LogSink g_sink;
bool g_quiet = false;

void emit(LogLevel level, const char* fmt, va_list ap) {
    char buf[2048];
    // vsnprintf cuts the text at 2047 characters plus the closing zero, so longer messages lose
    // their tail.
    std::vsnprintf(buf, sizeof buf, fmt, ap);
    if (!g_quiet) {
        const char* tag = level == LogLevel::Error ? "error: " : level == LogLevel::Warn ? "warning: " : "";
        std::fprintf(stderr, "%s%s\n", tag, buf);
    }
    if (g_sink) g_sink(level, buf);
}
}  // namespace

void logInfo(const char* fmt, ...) { va_list ap; va_start(ap, fmt); emit(LogLevel::Info, fmt, ap); va_end(ap); }
void logWarn(const char* fmt, ...) { va_list ap; va_start(ap, fmt); emit(LogLevel::Warn, fmt, ap); va_end(ap); }
void logError(const char* fmt, ...) { va_list ap; va_start(ap, fmt); emit(LogLevel::Error, fmt, ap); va_end(ap); }
void setLogSink(LogSink sink) { g_sink = std::move(sink); }
void setLogQuiet(bool quiet) { g_quiet = quiet; }

}  // namespace eng
