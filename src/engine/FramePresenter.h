#pragma once

namespace engine {

// What the frame driver needs of a window in real-time mode. The headless driver needs none.
class FramePresenter {
public:
    virtual ~FramePresenter() = default;
    // Reads the platform's events (input, window, app lifecycle). False when the user closed the app.
    virtual bool PumpEvents() = 0;
    // Shows the frame that the renderer drew during the tick.
    virtual void Present() = 0;
    // True when Present waits for the display's refresh, so the driver need not sleep.
    virtual bool HasVsync() const = 0;
};

}  // namespace engine
