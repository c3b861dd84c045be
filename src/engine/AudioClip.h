#pragma once
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace engine {

// Sound data: interleaved signed 16-bit PCM, one or two channels. Immutable once made; shared by the sources that
// play it. Loaded once (assets load once), never per frame. A long Ogg Vorbis file (music) is a streamed clip: it
// holds only its length and format, and the audio device reads the file as the clip plays.
class AudioClip {
public:
    // Ogg Vorbis files of more sound than this are streamed; shorter ones are decoded whole when first played on a
    // device (a silent run never decodes them).
    static constexpr double streamAboveSeconds = 10.0;

    AudioClip(std::string name, std::vector<int16_t> interleavedSamples, int channels, int sampleRate);
    // A streamed clip of the Ogg Vorbis file at path.
    AudioClip(std::string name, std::string streamPath, size_t frames, int channels, int sampleRate);

    // Null (and a logged error) when the arguments make no sound: 1 or 2 channels, 8000..192000 Hz.
    static std::shared_ptr<AudioClip> FromPcm(std::string name, std::vector<int16_t> interleavedSamples, int channels,
                                              int sampleRate);
    // RIFF/WAVE with PCM of 8, 16, 24 or 32 bits or 32-bit float, mono or stereo; null (and a logged error) for
    // anything else or for damaged data.
    static std::shared_ptr<AudioClip> FromWav(std::string name, std::span<const uint8_t> data);
    static std::shared_ptr<AudioClip> LoadWav(const std::string& path);
    // Ogg Vorbis, mono or stereo: streamed when longer than streamAboveSeconds, else decoded now. Null (and a logged
    // error) for a missing or damaged file.
    static std::shared_ptr<AudioClip> LoadOgg(const std::string& path);
    // By the file's extension: ".ogg" as LoadOgg, anything else as LoadWav.
    static std::shared_ptr<AudioClip> Load(const std::string& path);

    const std::string& name() const { return clipName; }
    // Seconds of sound at pitch 1.
    float length() const { return static_cast<float>(frameCount()) / static_cast<float>(rate); }
    int channels() const { return channelCount; }
    int frequency() const { return rate; }
    size_t frameCount() const { return frames; }
    // Empty for a streamed clip. A short Ogg Vorbis clip is decoded on the first call.
    const std::vector<int16_t>& samples() const;
    bool IsStreamed() const { return !streamFile.empty(); }
    const std::string& StreamPath() const { return streamFile; }

private:
    std::string clipName;
    mutable std::vector<int16_t> pcm;  // filled on first use for a short Ogg Vorbis clip
    std::string streamFile;
    mutable std::string decodeFile;  // a short Ogg Vorbis file not decoded yet
    size_t frames = 0;
    int channelCount;
    int rate;
};

}  // namespace engine
