#include "engine/Log.h"

#include <cstdio>
#include <mutex>

namespace engine {
namespace {
std::mutex logMutex;
Log::Sink sink;
bool echo = false;
bool quiet = false;

// The sink's copy of the line: one buffer, reused line after line (a line costs no allocation once the buffer
// has grown to the longest line so far).
std::string sinkLine = [] {
    std::string buffer;
    buffer.reserve(1024);
    return buffer;
}();

void Write(LogLevel level, std::string_view line) {
    std::lock_guard lock(logMutex);
    if (sink) {
        sinkLine.assign(line);
        sink(level, sinkLine);
    }
    if (quiet || (sink && !echo)) return;
    FILE* out = level == LogLevel::Error ? stderr : stdout;
    std::fwrite(line.data(), 1, line.size(), out);
    std::fputc('\n', out);
    std::fflush(out);
}
}  // namespace

void Log::Info(std::string_view line) { Write(LogLevel::Info, line); }
void Log::Error(std::string_view line) { Write(LogLevel::Error, line); }

Log::Sink Log::SetSink(Sink newSink) {
    std::lock_guard lock(logMutex);
    Sink previous = std::move(sink);
    sink = std::move(newSink);
    return previous;
}

void Log::SetEcho(bool value) {
    std::lock_guard lock(logMutex);
    echo = value;
}

void Log::SetQuiet(bool value) {
    std::lock_guard lock(logMutex);
    quiet = value;
}

}  // namespace engine
