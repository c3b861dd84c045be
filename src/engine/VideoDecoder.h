#pragma once
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace engine {

// Decodes the video stream of a file (FFmpeg, in the module loaded on the first video) on a worker thread into RGBA
// frames, a few frames ahead of presentation. The owner (a VideoPlayer, on the main thread) takes the frames that are due; nothing it calls
// waits for decoding. After the warm-up no frame allocates: pixel buffers go round between the owner and the queue.
class VideoDecoder {
public:
    struct Frame {
        std::vector<uint8_t> rgba;  // width x height x 4 bytes, rows top to bottom
        int width = 0;
        int height = 0;
        double seconds = 0.0;       // presentation time from the clip's start
    };

    VideoDecoder() = default;
    VideoDecoder(const VideoDecoder&) = delete;
    VideoDecoder& operator=(const VideoDecoder&) = delete;
    ~VideoDecoder();

    // Starts decoding the file at `path` (stops a decoding that runs). Frames are scaled down to at most
    // maxWidth x maxHeight pixels (0: the clip's own size), so the queue holds `capacity` frames of that size.
    void Start(std::string path, int maxWidth = 0, int maxHeight = 0);
    // Stops the worker and drops the queued frames; returns when the worker has ended (it ends at once: it
    // checks between frames and while reading).
    void Stop();

    // The newest queued frame due at `seconds` is swapped into `into` (older due frames are dropped); false when
    // none is due yet.
    bool TakeDue(double seconds, Frame& into);
    // A decoded frame is queued.
    bool HasFrame() const;
    // The whole clip was decoded and every frame taken.
    bool Ended() const;
    // True once the file turned out not to be decodable, with the reason.
    bool Failed(std::string& reason) const;
    // Length of one frame of the clip (from its frame rate; 1/25 s when unknown).
    double FrameSeconds() const;

    static constexpr size_t capacity = 4;

    // Whether this build decodes videos at all (the browser page has no FFmpeg: every clip would fail).
    static constexpr bool Available() {
#ifdef __EMSCRIPTEN__
        return false;
#else
        return true;
#endif
    }

private:
    void Run(std::string path, int maxWidth, int maxHeight);
    void Fail(std::string reason);
    // Worker: a free slot to decode into, or null when stopping.
    Frame* WaitForSlot();
    void Publish();

    mutable std::mutex mutex;
    std::condition_variable space;
    Frame ring[capacity];
    size_t head = 0;
    size_t count = 0;
    bool endOfStream = false;
    bool failed = false;
    std::string failure;
    double frameSeconds = 0.04;
    std::atomic<bool> stopping{false};
    Frame* writing = nullptr;  // worker: the slot being decoded into
    std::thread worker;
};

}  // namespace engine
