/*
 * Appends text and formatted numbers to a line held in a fixed buffer. Numbers are first written
 * into a small stack array and then take the same path as text through Append, which alone moves
 * length and sets cut.
 */
#include "engine/LogLine.h"

#include <cstring>

#include "engine/NumberText.h"

namespace engine {

LogLine& LogLine::Append(std::string_view text) {
    // After a cut, later pieces are dropped even if a byte or two is free, so nothing follows the
    // "...".
    if (cut) return *this;
    if (text.size() <= capacity - length) {
        std::memcpy(buffer + length, text.data(), text.size());
        length += text.size();
        return *this;
    }
    // Keep what fits, then mark the cut over the last bytes (never inside a UTF-8 sequence).
    constexpr std::string_view mark = "...";
    std::memcpy(buffer + length, text.data(), capacity - length);
    // If byte 1021 is the second byte of a two-byte character, length steps back to 1020 and the
    // line ends at 1023 bytes.
    length = capacity - mark.size();
    while (length > 0 && (static_cast<unsigned char>(buffer[length]) & 0xC0) == 0x80) --length;
    std::memcpy(buffer + length, mark.data(), mark.size());
    length += mark.size();
    cut = true;
    return *this;
}

LogLine& LogLine::AppendInteger(long long value) {
    char digits[NumberText::bufferSize];
    return Append({digits, NumberText::WriteInteger(value, digits)});
}

LogLine& LogLine::operator<<(float value) {
    char digits[NumberText::bufferSize];
    return Append({digits, NumberText::WriteShortest(value, digits)});
}

LogLine& LogLine::operator<<(double value) {
    char digits[NumberText::bufferSize];
    return Append({digits, NumberText::WriteShortest(value, digits)});
}

}  // namespace engine
