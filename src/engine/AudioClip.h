#pragma once
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace engine {

// Sound data: interleaved signed 16-bit PCM, one or two channels. Immutable once made; shared by the sources that
// play it. Loaded once (assets load once), never per frame.
class AudioClip {
public:
    AudioClip(std::string name, std::vector<int16_t> interleavedSamples, int channels, int sampleRate);

    // Null (and a logged error) when the arguments make no sound: 1 or 2 channels, 8000..192000 Hz.
    static std::shared_ptr<AudioClip> FromPcm(std::string name, std::vector<int16_t> interleavedSamples, int channels,
                                              int sampleRate);
    // RIFF/WAVE with PCM of 8, 16, 24 or 32 bits or 32-bit float, mono or stereo; null (and a logged error) for
    // anything else or for damaged data.
    static std::shared_ptr<AudioClip> FromWav(std::string name, std::span<const uint8_t> data);
    static std::shared_ptr<AudioClip> LoadWav(const std::string& path);

    const std::string& name() const { return clipName; }
    // Seconds of sound at pitch 1.
    float length() const { return static_cast<float>(frameCount()) / static_cast<float>(rate); }
    int channels() const { return channelCount; }
    int frequency() const { return rate; }
    size_t frameCount() const { return pcm.size() / static_cast<size_t>(channelCount); }
    const std::vector<int16_t>& samples() const { return pcm; }

private:
    std::string clipName;
    std::vector<int16_t> pcm;
    int channelCount;
    int rate;
};

}  // namespace engine
