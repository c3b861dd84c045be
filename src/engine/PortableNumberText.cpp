#include "engine/PortableNumberText.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace engine {
namespace {
// The shortest digits of value that read back (as float when single) and the decimal exponent of the first.
struct Digits {
    char digits[24] = {};
    int count = 0;
    int exponent = 0;
    bool negative = false;
};

template <typename T>
Digits ShortestDigits(T value) {
    Digits d;
    d.negative = std::signbit(value);
    const double magnitude = std::fabs(static_cast<double>(value));
    char text[48];
    for (int precision = 1; precision <= 17; ++precision) {
        std::snprintf(text, sizeof(text), "%.*e", precision - 1, magnitude);
        const bool back = sizeof(T) == sizeof(float) ? std::strtof(text, nullptr) == static_cast<float>(magnitude)
                                                     : std::strtod(text, nullptr) == magnitude;
        if (back || precision == 17) break;
    }
    // text: d[.ddd]e[+-]XX
    const char* e = std::strchr(text, 'e');
    for (const char* c = text; c < e; ++c) {
        if (*c != '.') d.digits[d.count++] = *c;
    }
    // No trailing zeros: with one, the digits before it would have read back already.
    d.exponent = std::atoi(e + 1);
    return d;
}

size_t Write(const Digits& d, double magnitude, char* out) {
    // Scientific: d[.ddd]e[+-]XX (at least two exponent digits).
    char scientific[40];
    size_t s = 0;
    scientific[s++] = d.digits[0];
    if (d.count > 1) {
        scientific[s++] = '.';
        for (int i = 1; i < d.count; ++i) scientific[s++] = d.digits[i];
    }
    s += static_cast<size_t>(std::snprintf(scientific + s, sizeof(scientific) - s, "e%c%02d", d.exponent < 0 ? '-' : '+',
                                           std::abs(d.exponent)));
    // Fixed: as many digits as needed, zeros where the exponent puts them.
    // A whole number is written with all of its own digits, as printf's %f writes it ("123456790528", not
    // "123456790000").
    std::string fixed;
    if (d.exponent >= 0 && d.count <= d.exponent + 1) {
        char whole[320];
        std::snprintf(whole, sizeof(whole), "%.0f", magnitude);
        fixed = whole;
    } else if (d.exponent >= 0) {
        fixed.assign(d.digits, d.digits + d.exponent + 1);
        fixed += '.';
        fixed.append(d.digits + d.exponent + 1, d.digits + d.count);
    } else {
        fixed = "0.";
        fixed.append(static_cast<size_t>(-d.exponent - 1), '0');
        fixed.append(d.digits, d.digits + d.count);
    }
    size_t n = 0;
    if (d.negative) out[n++] = '-';
    if (fixed.size() <= s) {
        std::memcpy(out + n, fixed.data(), fixed.size());
        return n + fixed.size();
    }
    std::memcpy(out + n, scientific, s);
    return n + s;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool EqualsIgnoringCase(std::string_view text, std::string_view word) {
    if (text.size() != word.size()) return false;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != word[i]) return false;
    }
    return true;
}
}  // namespace

size_t PortableNumberText::WriteShortest(float value, char* out) {
    if (!std::isfinite(value)) return WriteShortest(static_cast<double>(value), out);
    return Write(ShortestDigits(value), std::fabs(static_cast<double>(value)), out);
}
size_t PortableNumberText::WriteShortest(double value, char* out) {
    if (!std::isfinite(value)) {
        const char* text = std::isnan(value) ? (std::signbit(value) ? "-nan" : "nan") : value < 0 ? "-inf" : "inf";
        std::memcpy(out, text, std::strlen(text));
        return std::strlen(text);
    }
    return Write(ShortestDigits(value), std::fabs(value), out);
}

std::optional<double> PortableNumberText::ParseDouble(std::string_view text) {
    std::string_view body = text;
    if (!body.empty() && body.front() == '-') body.remove_prefix(1);
    if (EqualsIgnoringCase(body, "inf") || EqualsIgnoringCase(body, "infinity") || EqualsIgnoringCase(body, "nan")) {
        return std::strtod(std::string(text).c_str(), nullptr);
    }
    // digits [. digits] [e [+-] digits], at least one digit before the exponent.
    size_t i = 0, mantissaDigits = 0;
    while (i < body.size() && IsDigit(body[i])) ++i, ++mantissaDigits;
    if (i < body.size() && body[i] == '.') {
        ++i;
        while (i < body.size() && IsDigit(body[i])) ++i, ++mantissaDigits;
    }
    if (mantissaDigits == 0) return std::nullopt;
    if (i < body.size() && (body[i] == 'e' || body[i] == 'E')) {
        size_t j = i + 1;
        if (j < body.size() && (body[j] == '+' || body[j] == '-')) ++j;
        if (j >= body.size() || !IsDigit(body[j])) return std::nullopt;
        while (j < body.size() && IsDigit(body[j])) ++j;
        i = j;
    }
    if (i != body.size()) return std::nullopt;
    const std::string copy(text);
    errno = 0;
    const double value = std::strtod(copy.c_str(), nullptr);
    // Beyond the largest value, or below the smallest one (a value in the denormal range still reads).
    if (errno == ERANGE && (std::isinf(value) || value == 0)) return std::nullopt;
    return value;
}

}  // namespace engine
