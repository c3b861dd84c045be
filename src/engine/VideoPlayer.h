#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/Component.h"
#include "engine/VideoDecoder.h"

namespace engine {

// Plays the video of an mp4 (or any file FFmpeg reads) given as a file path or a "file://" address; other
// addresses are refused (the player never fetches). Decoding runs ahead on a worker thread; the player shows the
// frame that is due once per frame, on real time (videos keep playing at time scale 0), so nothing waits in the
// frame loop. The current frame is exposed as RGBA pixels for the presentation to upload.
//
// A file that cannot be decoded is logged and shows nothing (no frame, no end event). The end event is
// delivered on the main thread, in the player's update, once the last frame has been shown for its duration;
// the player is stopped by then, so a listener may set another address and play again.
// Disabling the player (or deactivating its object) stops it.
class VideoPlayer : public Component {
public:
    using EndListener = std::function<void(VideoPlayer&)>;

    ~VideoPlayer() override;

    const std::string& url() const { return address; }
    // A new address stops the clip that plays.
    void SetUrl(std::string url);

    // The largest frame worth decoding, in screen pixels: frames are scaled down to it (never up). A player on a
    // UI rectangle takes its rectangle's size on the screen when it starts playing; otherwise this limit holds
    // (0 x 0, the default: the clip's own size). Clips larger than a promotion clip may be are refused.
    void SetMaxFrameSize(int width, int height);

    // Starts the clip from its beginning; nothing when it already plays or the address is empty or refused.
    void Play();
    // Stops and shows nothing.
    void Stop();
    bool isPlaying() const { return playing; }
    // The last clip started could not be decoded (until the next Play).
    bool failed() const { return decodeFailed; }
    // Seconds of the clip played.
    double PlaybackTime() const { return clock; }

    // The frame to show: RGBA, 8 bits each, rows top to bottom, FrameWidth() x FrameHeight(); empty when none.
    const std::vector<uint8_t>& FramePixels() const { return current.rgba; }
    int FrameWidth() const { return current.width; }
    int FrameHeight() const { return current.height; }
    // Counts the frames shown since the player was made: a change means new pixels to upload.
    uint64_t FrameCount() const { return framesShown; }

    // The end-of-clip event. Returns an id for RemoveEndReachedListener.
    int AddEndReachedListener(EndListener listener);
    void RemoveEndReachedListener(int id);

protected:
    void OnUpdate() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void ClearFrame();
    // The frame size to decode at: the rectangle's pixels, else the set limit.
    std::pair<int, int> FrameLimit() const;

    std::string address;
    int maxFrameWidth = 0;
    int maxFrameHeight = 0;
    std::unique_ptr<VideoDecoder> decoder;
    VideoDecoder::Frame current;
    bool playing = false;
    bool decodeFailed = false;
    double clock = 0.0;
    double startedAt = 0.0;  // real time of the first frame
    bool awaitingFirstFrame = false;  // the clock starts when the first frame is decoded
    uint64_t framesShown = 0;
    int nextListenerId = 1;
    std::vector<std::pair<int, EndListener>> listeners;
};

}  // namespace engine
