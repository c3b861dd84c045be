/*
 * Writes a 44-byte WAV header followed by the samples as 16-bit integers. Numbers go through Put32
 * and Put16, which emit the low byte first, as the format requires, whatever the machine's own
 * byte order.
 */
#include "WaveFile.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>

namespace synth {

namespace {

void Put32(std::ofstream& out, std::uint32_t v)
{
    const char b[4] = {static_cast<char>(v & 0xff), static_cast<char>((v >> 8) & 0xff),
                       static_cast<char>((v >> 16) & 0xff), static_cast<char>((v >> 24) & 0xff)};
    out.write(b, 4);
}

void Put16(std::ofstream& out, std::uint16_t v)
{
    const char b[2] = {static_cast<char>(v & 0xff), static_cast<char>((v >> 8) & 0xff)};
    out.write(b, 2);
}

} // namespace

bool WaveFile::Write(const std::string& path, const SampleBuffer& buffer)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) {
        return false;
    }
    const std::uint32_t dataBytes = static_cast<std::uint32_t>(buffer.samples.size() * 2);
    out.write("RIFF", 4);
    // This size excludes the first 8 bytes of the file: 22050 samples make 44100 data bytes, and
    // the field holds 44136.
    Put32(out, 36 + dataBytes);
    out.write("WAVE", 4);
    out.write("fmt ", 4);
    Put32(out, 16);
    Put16(out, 1);  // PCM
    Put16(out, 1);  // mono
    Put32(out, static_cast<std::uint32_t>(buffer.sampleRate));
    Put32(out, static_cast<std::uint32_t>(buffer.sampleRate * 2));
    Put16(out, 2);
    Put16(out, 16);
    out.write("data", 4);
    Put32(out, dataBytes);
    for (float s : buffer.samples) {
        // Without the clamp a sample of 1.5 would scale to 49151 and wrap to a negative value,
        // heard as a loud crack.
        const double c = std::clamp(static_cast<double>(s), -1.0, 1.0);
        Put16(out, static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(c * 32767.0))));
    }
    return static_cast<bool>(out);
}

} // namespace synth
