#pragma once

#include "SampleBuffer.h"

#include <string>

namespace synth {

// Writes mono Ogg Vorbis files (variable bit rate). The same samples give the same bytes on every run: the stream's
// serial number is fixed.
class OggFile {
public:
    // quality -0.1 (smallest) .. 1 (best). Returns false when the file cannot be written or encoded.
    static bool Write(const std::string& path, const SampleBuffer& buffer, float quality);
};

} // namespace synth
