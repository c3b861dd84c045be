#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace engine {

// Reads an Ogg Vorbis file as interleaved signed 16-bit PCM, a piece at a time (music streams through one of these;
// short effects are read whole). Opening reads only the headers. Not copyable; one reader per playing stream.
// No sound file of the game is near this; a larger one is refused before it is opened.
inline constexpr size_t maxSoundFileBytes = size_t(256) << 20;

class OggDecoder {
public:
    OggDecoder();
    OggDecoder(const OggDecoder&) = delete;
    OggDecoder& operator=(const OggDecoder&) = delete;
    ~OggDecoder();

    // False, with why set, when the file is missing or not Ogg Vorbis, or has other than one or two channels.
    bool Open(const std::string& path, std::string& why);
    bool IsOpen() const { return file != nullptr; }
    int Channels() const { return channels; }
    int SampleRate() const { return sampleRate; }
    // Sample frames (one sample per channel) in the whole stream.
    size_t FrameCount() const { return frames; }

    // Up to maxFrames frames from the read position; fewer only at the end of the stream (0 there) or on damage.
    size_t Read(int16_t* interleaved, size_t maxFrames);
    // Moves the read position to a frame (clamped to the stream); false when the stream cannot seek.
    bool Seek(size_t frame);

private:
    struct File;
    std::unique_ptr<File> file;
    int channels = 0;
    int sampleRate = 0;
    size_t frames = 0;
};

}  // namespace engine
