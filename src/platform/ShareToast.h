#pragma once
#include <string>
#include <utility>

namespace platform {

// The desktop share sheet's short "shared" notice, as plain state. Main thread only.
// While Visible(): the UI draws Text() in a small box near the bottom of the screen; it may fade it out
// over the last half second of SecondsLeft(). Nothing to press.
class ShareToast {
public:
    bool Visible() const { return secondsLeft > 0.0; }
    const std::string& Text() const { return text; }
    double SecondsLeft() const { return secondsLeft; }

    // Advances the notice by the frame's real (unscaled) time. Allocates nothing.
    void Update(double realDeltaSeconds) {
        if (realDeltaSeconds > 0.0) secondsLeft = secondsLeft > realDeltaSeconds ? secondsLeft - realDeltaSeconds : 0.0;
    }

    // Used by the desktop share sheet; a new notice replaces the one showing.
    void Show(std::string newText, double seconds) {
        text = std::move(newText);
        secondsLeft = seconds > 0.0 ? seconds : 0.0;
    }

private:
    std::string text;
    double secondsLeft = 0.0;
};

}  // namespace platform
