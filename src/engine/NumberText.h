#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// Locale-independent number texts. Every number the game writes or parses goes through here,
// so nothing depends on the user's region: plain digits, "-" as the only sign, "." as the decimal point.
class NumberText {
public:
    // The shortest text that reads back to the same value: 17.5f -> "17.5", 16.0f -> "16", 1130.66f -> "1130.66".
    static std::string Shortest(float value);
    static std::string Shortest(double value);
    static std::string Integer(long long value);
    static std::string Bool(bool value);  // "True" / "False"

    // The same texts written into a caller's buffer of at least bufferSize bytes, without allocating; the
    // length written is returned.
    static constexpr size_t bufferSize = 32;
    static size_t WriteShortest(float value, char* out);
    static size_t WriteShortest(double value, char* out);
    static size_t WriteInteger(long long value, char* out);

    // Decimal integers: surrounding white space and one leading sign are accepted, nothing else;
    // out-of-range values do not parse.
    static std::optional<int32_t> ParseInt32(std::string_view text);
    static std::optional<int64_t> ParseInt64(std::string_view text);
    static std::optional<double> ParseDouble(std::string_view text);
};

}  // namespace engine
