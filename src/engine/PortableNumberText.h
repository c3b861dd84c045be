#pragma once
#include <cstddef>
#include <optional>
#include <string_view>

namespace engine {

// NumberText's shortest texts and decimal parsing made from the C library (snprintf, strtod) for a standard library
// without floating-point to_chars/from_chars (Emscripten's). The texts are exactly std::to_chars's: the fewest
// digits that read back to the same value (the closest such), fixed or scientific whichever is shorter, fixed on a
// tie ("1e+20" but "100", "1e-07" but "0.001"). Parsing takes what std::from_chars takes: an optional "-", decimal
// digits with an optional point and exponent, "inf", "infinity" or "nan" (any case); no hexadecimal, no "+", nothing
// out of range. Expects finite, non-zero values to write (NumberText writes the others itself); out holds 32 bytes.
class PortableNumberText {
public:
    static size_t WriteShortest(float value, char* out);
    static size_t WriteShortest(double value, char* out);
    static std::optional<double> ParseDouble(std::string_view text);
};

}  // namespace engine
