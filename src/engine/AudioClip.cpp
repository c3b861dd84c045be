/*
 * Turns WAV bytes, raw PCM or an Ogg Vorbis file into clips of interleaved 16-bit samples. WAV
 * data is converted at load, while LoadOgg reads only the format and length: a long file becomes a
 * streamed clip that keeps its path, and a short one remembers its path in decodeFile until
 * samples() is first called. Input that cannot be used goes through Refuse, which logs the reason
 * and gives null.
 */
#include "engine/AudioClip.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>

#include "engine/Log.h"
#include "engine/OggDecoder.h"
#include "engine/RegularFile.h"

namespace engine {
namespace {

// The top byte is widened to unsigned before the shift, because a value of 128 or more shifted by
// 24 would not fit a signed int.
uint32_t Read32(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24); }
uint16_t Read16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

bool Plausible(int channels, int sampleRate) {
    return (channels == 1 || channels == 2) && sampleRate >= 8000 && sampleRate <= 192000;
}

std::shared_ptr<AudioClip> Refuse(const std::string& name, const std::string& why) {
    Log::Error("#AudioClip: cannot read " + name + ": " + why);
    return nullptr;
}

}  // namespace

// Samples that do not fill a last frame are cut off: 7 stereo samples become 6, which makes 3
// frames.
AudioClip::AudioClip(std::string name, std::vector<int16_t> interleavedSamples, int channels, int sampleRate)
    : clipName(std::move(name)),
      pcm(std::move(interleavedSamples)),
      channelCount(std::clamp(channels, 1, 2)),
      rate(std::max(sampleRate, 1)) {
    pcm.resize(pcm.size() - pcm.size() % static_cast<size_t>(channelCount));
    frames = pcm.size() / static_cast<size_t>(channelCount);
}

// pcm stays empty here; the non-empty streamFile is what makes IsStreamed true.
AudioClip::AudioClip(std::string name, std::string streamPath, size_t frameTotal, int channels, int sampleRate)
    : clipName(std::move(name)),
      streamFile(std::move(streamPath)),
      frames(frameTotal),
      channelCount(std::clamp(channels, 1, 2)),
      rate(std::max(sampleRate, 1)) {}

std::shared_ptr<AudioClip> AudioClip::FromPcm(std::string name, std::vector<int16_t> interleavedSamples, int channels,
                                              int sampleRate) {
    if (!Plausible(channels, sampleRate)) return Refuse(name, "unsupported channels or sample rate");
    return std::make_shared<AudioClip>(std::move(name), std::move(interleavedSamples), channels, sampleRate);
}

std::shared_ptr<AudioClip> AudioClip::FromWav(std::string name, std::span<const uint8_t> data) {
    const uint8_t* d = data.data();
    const size_t size = data.size();
    if (size < 12 || std::memcmp(d, "RIFF", 4) != 0 || std::memcmp(d + 8, "WAVE", 4) != 0)
        return Refuse(name, "not a WAVE file");
    int format = 0, channels = 0, bits = 0;
    uint32_t sampleRate = 0;
    const uint8_t* samples = nullptr;
    size_t sampleBytes = 0;
    size_t at = 12;
    // Walks the chunks in whatever order they come; the format is judged only after the loop, so
    // the data chunk may stand before it. Each turn needs 8 bytes for the tag and size, which also
    // keeps available from wrapping below zero.
    while (at + 8 <= size) {
        const uint8_t* chunk = d + at;
        const size_t chunkSize = Read32(chunk + 4);
        const size_t body = at + 8;
        const size_t available = size - body;
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            if (chunkSize < 16 || available < 16) return Refuse(name, "short format chunk");
            format = Read16(d + body);
            channels = Read16(d + body + 2);
            sampleRate = Read32(d + body + 4);
            bits = Read16(d + body + 14);
            // The extensible format holds its real format code in the first two bytes of the
            // sub-format field, 24 bytes into the chunk.
            if (format == 0xFFFE && chunkSize >= 40 && available >= 40) format = Read16(d + body + 24);
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            samples = d + body;
            sampleBytes = std::min(chunkSize, available);  // a truncated file keeps what it has
        }
        // A chunk that claims more than is left ends the walk, which also keeps the next offset
        // inside the data apart from the pad byte.
        if (chunkSize > available) break;
        // Chunks are padded to an even length: a 5-byte chunk with its body at 20 puts the next
        // one at 26.
        at = body + chunkSize + (chunkSize & 1);
    }
    if (format == 0) return Refuse(name, "no format chunk");
    if (!samples) return Refuse(name, "no data chunk");
    // The rate is bounded while still unsigned, before it is narrowed to int.
    if (sampleRate > 192000 || !Plausible(channels, static_cast<int>(sampleRate)))
        return Refuse(name, "unsupported channels or sample rate");
    const bool pcm = format == 1 && (bits == 8 || bits == 16 || bits == 24 || bits == 32);
    const bool floating = format == 3 && bits == 32;
    if (!pcm && !floating) return Refuse(name, "unsupported sample format");

    const size_t bytesPerSample = static_cast<size_t>(bits / 8);
    // The division drops an incomplete last sample, so the loop reads only whole ones.
    const size_t count = sampleBytes / bytesPerSample;
    std::vector<int16_t> out(count);
    for (size_t i = 0; i < count; ++i) {
        const uint8_t* p = samples + i * bytesPerSample;
        int16_t v = 0;
        if (floating) {
            float f;
            uint32_t raw = Read32(p);
            std::memcpy(&f, &raw, sizeof f);
            // Clamp would let a NaN through, and converting that to an integer has no useful
            // result.
            if (!std::isfinite(f)) f = 0.0f;
            v = static_cast<int16_t>(std::lround(std::clamp(f, -1.0f, 1.0f) * 32767.0f));
        } else if (bits == 8) {
            // 8-bit WAV samples are unsigned with silence at 128: 128 gives 0, 255 gives 32512 and
            // 0 gives -32768.
            v = static_cast<int16_t>((static_cast<int>(p[0]) - 128) << 8);
        } else {
            // The top two bytes of a little-endian sample are its 16-bit value.
            v = static_cast<int16_t>(Read16(p + bytesPerSample - 2));
        }
        out[i] = v;
    }
    return std::make_shared<AudioClip>(std::move(name), std::move(out), channels, static_cast<int>(sampleRate));
}

std::shared_ptr<AudioClip> AudioClip::LoadWav(const std::string& path) {
    std::vector<uint8_t> bytes;
    std::string error;
    if (!RegularFile::Read(path, maxSoundFileBytes, bytes, error)) {
        return Refuse(path, RegularFile::Exists(path) ? error : "cannot open the file");
    }
    return FromWav(path, bytes);
}

std::shared_ptr<AudioClip> AudioClip::LoadOgg(const std::string& path) {
    OggDecoder decoder;
    std::string why;
    if (!decoder.Open(path, why)) return Refuse(path, why);
    const int channels = decoder.Channels(), sampleRate = decoder.SampleRate();
    const size_t frameTotal = decoder.FrameCount();
    // At 48000 Hz, 480000 frames are exactly 10 seconds and still decoded whole; one frame more is
    // streamed.
    if (static_cast<double>(frameTotal) / sampleRate > streamAboveSeconds) {
        return std::make_shared<AudioClip>(path, path, frameTotal, channels, sampleRate);
    }
    auto clip = std::make_shared<AudioClip>(path, std::vector<int16_t>(), channels, sampleRate);
    // The constructor counted 0 frames from the empty samples, so the decoder's total is set by
    // hand; length() is then right before anything is decoded.
    clip->frames = frameTotal;
    clip->decodeFile = path;
    return clip;
}

// Fills pcm on the first call for a short Ogg Vorbis clip and returns it as it stands afterwards.
// The first call changes the clip without a lock, so it must not overlap with another call.
const std::vector<int16_t>& AudioClip::samples() const {
    if (decodeFile.empty()) return pcm;
    OggDecoder decoder;
    std::string why;
    std::vector<int16_t>& out = pcm;
    if (decoder.Open(decodeFile, why)) {
        out.resize(frames * static_cast<size_t>(channelCount));
        const size_t got = decoder.Read(out.data(), frames);
        out.resize(got * static_cast<size_t>(channelCount));  // a truncated file keeps what it has
    }
    if (out.empty()) Log::Error("#AudioClip: cannot decode " + decodeFile + ": " + (why.empty() ? "damaged data" : why));
    // Cleared after a failure too, so a bad file is tried and logged once and the clip stays empty
    // from then on.
    decodeFile.clear();
    return pcm;
}

std::shared_ptr<AudioClip> AudioClip::Load(const std::string& path) {
    // The size test keeps size() - 4 from wrapping on short paths. The match is case-sensitive:
    // "a.OGG" goes to LoadWav.
    const bool ogg = path.size() >= 4 && path.compare(path.size() - 4, 4, ".ogg") == 0;
    return ogg ? LoadOgg(path) : LoadWav(path);
}

}  // namespace engine
