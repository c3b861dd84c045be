#pragma once

#include "SampleBuffer.h"

#include <string>

namespace synth {

// Writes 16-bit mono PCM WAV files.
class WaveFile {
public:
    // Returns false when the file cannot be written.
    static bool Write(const std::string& path, const SampleBuffer& buffer);
};

} // namespace synth
