#pragma once
#include <functional>
#include <string>
#include <string_view>

namespace engine {

enum class LogLevel { Info, Error };

// The engine's log. Information goes to stdout, errors to stderr, one line each.
// A sink set by a test receives every line instead of (or as well as) the console.
class Log {
public:
    using Sink = std::function<void(LogLevel, const std::string&)>;

    static void Info(std::string_view line);
    static void Error(std::string_view line);

    // Replaces the sink; returns the previous one. An empty sink restores the console.
    static Sink SetSink(Sink sink);
    // Keeps console output while a sink is set (off by default when a sink is set).
    static void SetEcho(bool echo);
    // Silences the console entirely (benchmarks, noisy tests).
    static void SetQuiet(bool quiet);
};

}  // namespace engine
