#pragma once
#include <concepts>
#include <cstddef>
#include <string_view>

namespace engine {

// One log line built in place, in a fixed buffer of `capacity` bytes that lives where the line is made (the
// stack): pieces of text and numbers (written as NumberText writes them) are appended, and the line costs no heap
// allocation. A line longer than the buffer is cut at capacity, its end marked with "...".
//     Log::Info(LogLine("#Player: speed ") << speed << ", jumps " << jumps);
class LogLine {
public:
    static constexpr size_t capacity = 1024;

    LogLine() = default;
    explicit LogLine(std::string_view text) { Append(text); }
    LogLine(const LogLine&) = delete;
    LogLine& operator=(const LogLine&) = delete;

    LogLine& operator<<(std::string_view text) { return Append(text); }
    LogLine& operator<<(const char* text) { return Append(text ? std::string_view(text) : std::string_view()); }
    LogLine& operator<<(char c) { return Append(std::string_view(&c, 1)); }
    LogLine& operator<<(bool value) { return Append(value ? "True" : "False"); }
    template <std::integral T>
        requires(!std::same_as<T, bool> && !std::same_as<T, char>)
    LogLine& operator<<(T value) {
        return AppendInteger(static_cast<long long>(value));
    }
    LogLine& operator<<(float value);   // the shortest text that reads back to the value
    LogLine& operator<<(double value);

    std::string_view View() const { return {buffer, length}; }
    operator std::string_view() const { return View(); }
    bool Cut() const { return cut; }

private:
    LogLine& Append(std::string_view text);
    LogLine& AppendInteger(long long value);

    char buffer[capacity];
    size_t length = 0;
    bool cut = false;
};

}  // namespace engine
