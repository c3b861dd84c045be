/*
 * Decodes through libvorbisfile. Open prepares a new File on the side and moves it into the member
 * only after every check has passed, so Read and Seek see either a fully opened stream or none, in
 * which case they return 0 and false.
 */
#include "engine/OggDecoder.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstdio>

#include "engine/RegularFile.h"

namespace engine {

struct OggDecoder::File {
    OggVorbis_File vorbis{};
};

OggDecoder::OggDecoder() = default;

OggDecoder::~OggDecoder() {
    // Closes the FILE as well, because OV_CALLBACKS_DEFAULT hands fclose to the library.
    if (file) ov_clear(&file->vorbis);
}

// The previous stream is closed first, so a failed call leaves the decoder closed.
bool OggDecoder::Open(const std::string& path, std::string& why) {
    if (file) {
        ov_clear(&file->vorbis);
        file.reset();
    }
    std::string error;
    FILE* handle = RegularFile::Open(path, maxSoundFileBytes, error).release();
    if (!handle) {
        why = RegularFile::Exists(path) ? error : "cannot open the file";
        return false;
    }
    auto opened = std::make_unique<File>();
    if (ov_open_callbacks(handle, &opened->vorbis, nullptr, 0, OV_CALLBACKS_DEFAULT) != 0) {
        std::fclose(handle);  // not taken over by a failed open
        why = "not an Ogg Vorbis file";
        return false;
    }
    const vorbis_info* info = ov_info(&opened->vorbis, -1);
    const ogg_int64_t total = ov_pcm_total(&opened->vorbis, -1);
    // ov_pcm_total is negative for a stream that cannot seek, so those are refused here too.
    if (!info || (info->channels != 1 && info->channels != 2) || info->rate < 8000 || info->rate > 192000 || total < 0) {
        ov_clear(&opened->vorbis);
        why = "unsupported channels, sample rate or length";
        return false;
    }
    channels = info->channels;
    sampleRate = static_cast<int>(info->rate);
    frames = static_cast<size_t>(total);
    file = std::move(opened);
    return true;
}

size_t OggDecoder::Read(int16_t* interleaved, size_t maxFrames) {
    if (!file) return 0;
    size_t done = 0;
    const size_t frameBytes = static_cast<size_t>(channels) * sizeof(int16_t);
    while (done < maxFrames) {
        int section = 0;
        // ov_read takes an int length; the 1 MiB cap keeps the cast in range. It often returns
        // less than asked, hence the loop.
        const size_t wantBytes = std::min<size_t>((maxFrames - done) * frameBytes, 1 << 20);
        // The arguments 0, 2, 1 ask for little-endian, 16-bit, signed samples.
        const long got = ov_read(&file->vorbis, reinterpret_cast<char*>(interleaved + done * channels),
                                 static_cast<int>(wantBytes), 0, 2, 1, &section);
        if (got == OV_HOLE) continue;  // a gap in the data: go on after it
        if (got <= 0) break;           // end of stream or damage
        // got counts bytes: 4096 bytes of stereo are 1024 frames.
        done += static_cast<size_t>(got) / frameBytes;
    }
    return done;
}

bool OggDecoder::Seek(size_t frame) {
    if (!file) return false;
    return ov_pcm_seek(&file->vorbis, static_cast<ogg_int64_t>(std::min(frame, frames))) == 0;
}

}  // namespace engine
