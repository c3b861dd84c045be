#pragma once
#include <cstdint>

// The boundary between VideoDecoder and the FFmpeg module (libvorlo-video), which the engine loads on the first video
// so that start-up does not link FFmpeg and its hundred libraries. Plain C types only: the module may be built apart.
extern "C" {

// What the decoding loop asks of its owner. Every call comes from the decoding thread.
struct VorloVideoSink {
    void* owner;
    // The largest frame the owner shows, in pixels: frames are scaled down to fit it (each side at most this,
    // never up); 0 keeps the clip's own size.
    int maxWidth;
    int maxHeight;
    // True once the owner wants the decoding to end.
    bool (*stopping)(void* owner);
    // The clip's frame length, from its frame rate.
    void (*setFrameSeconds)(void* owner, double seconds);
    // A buffer of width x height x 4 bytes (RGBA, rows from the top) for the next frame; null when stopping.
    uint8_t* (*frameBuffer)(void* owner, int width, int height);
    // The frame just written into the buffer, shown at `seconds` from the clip's start.
    void (*publish)(void* owner, double seconds);
    // The file cannot be decoded (not called when stopping).
    void (*fail)(void* owner, const char* reason);
};

// Decodes every video frame of the file into the sink until the end of the file or until the sink says stop.
// A clip larger than vorloVideoMaxSourceSide on a side, or than vorloVideoMaxSourcePixels in all, is refused
// before its decoder is opened (the decoder's own pictures are of the clip's size). Returns the number of
// frames decoded.
enum { vorloVideoMaxSourceSide = 2048, vorloVideoMaxSourcePixels = 2048 * 1152 };
typedef int64_t (*VorloDecodeVideoFunction)(const char* path, const VorloVideoSink* sink);
}

namespace engine {
inline constexpr const char* videoModuleName = "libvorlo-video.so";
inline constexpr const char* videoModuleEntry = "VorloDecodeVideo";
}  // namespace engine
