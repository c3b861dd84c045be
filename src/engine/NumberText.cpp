/*
 * Turns numbers into text and back without depending on the locale. The float and double overloads
 * share one template that writes into a caller's buffer, and the string versions run it on a stack
 * buffer, so both forms give the same characters. Parsing trims white space, takes off a plus sign
 * and then requires the whole remainder to be consumed.
 */
#include "engine/NumberText.h"

#include <charconv>
#include <cmath>
#include <cstring>

#include "engine/PortableNumberText.h"

// Emscripten's standard library has no floating-point to_chars/from_chars: PortableNumberText makes the same texts.
#if defined(__cpp_lib_to_chars)
#define VORLO_FLOAT_CHARCONV 1
#else
#define VORLO_FLOAT_CHARCONV 0
#endif

namespace engine {
namespace {
// Writes no terminating null: callers must go by the returned length.
size_t Copy(std::string_view text, char* out) {
    std::memcpy(out, text.data(), text.size());
    return text.size();
}

template <typename T>
size_t WriteShortestOf(T value, char* out) {
    // These three cases are settled first because to_chars would write "nan", "inf" and "-0" for
    // them.
    if (std::isnan(value)) return Copy("NaN", out);
    if (std::isinf(value)) return Copy(value > 0 ? "Infinity" : "-Infinity", out);
    if (value == 0) return Copy("0", out);  // -0 too
#if VORLO_FLOAT_CHARCONV
    // Without a format or precision, to_chars picks the shortest digits for the type it is given.
    // T must therefore stay float for a float: 0.1f gives "0.1", but widened to double it would
    // give "0.10000000149011612". The longest double takes 24 characters, so bufferSize holds
    // every result.
    auto result = std::to_chars(out, out + NumberText::bufferSize, value);
    return static_cast<size_t>(result.ptr - out);
#else
    return PortableNumberText::WriteShortest(value, out);
#endif
}

template <typename T>
std::string ShortestOf(T value) {
    char buffer[NumberText::bufferSize];
    return std::string(buffer, WriteShortestOf(value, buffer));
}

std::string_view Trim(std::string_view text) {
    auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; };
    while (!text.empty() && isSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && isSpace(text.back())) text.remove_suffix(1);
    return text;
}

template <typename T>
std::optional<T> ParseIntegerOf(std::string_view text) {
    text = Trim(text);
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        // from_chars accepts a minus itself, so without this check "+-5" would parse as -5.
        if (!text.empty() && (text.front() == '-' || text.front() == '+')) return std::nullopt;
    }
    if (text.empty()) return std::nullopt;
    T value{};
    auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first character it cannot use: "12abc" yields 12 with ptr at the
    // "a", so the end must be checked too. A value too large for T is reported through ec.
    if (result.ec != std::errc() || result.ptr != text.data() + text.size()) return std::nullopt;
    return value;
}
}  // namespace

std::string NumberText::Shortest(float value) { return ShortestOf(value); }
std::string NumberText::Shortest(double value) { return ShortestOf(value); }
std::string NumberText::Integer(long long value) { return std::to_string(value); }
size_t NumberText::WriteShortest(float value, char* out) { return WriteShortestOf(value, out); }
size_t NumberText::WriteShortest(double value, char* out) { return WriteShortestOf(value, out); }
size_t NumberText::WriteInteger(long long value, char* out) {
    auto result = std::to_chars(out, out + bufferSize, value);
    return static_cast<size_t>(result.ptr - out);
}
std::string NumberText::Bool(bool value) { return value ? "True" : "False"; }

std::optional<int32_t> NumberText::ParseInt32(std::string_view text) { return ParseIntegerOf<int32_t>(text); }
std::optional<int64_t> NumberText::ParseInt64(std::string_view text) { return ParseIntegerOf<int64_t>(text); }

std::optional<double> NumberText::ParseDouble(std::string_view text) {
    text = Trim(text);
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty()) return std::nullopt;
#if VORLO_FLOAT_CHARCONV
    double value{};
    auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    if (result.ec != std::errc() || result.ptr != text.data() + text.size()) return std::nullopt;
    return value;
#else
    return PortableNumberText::ParseDouble(text);
#endif
}

}  // namespace engine
