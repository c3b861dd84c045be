#pragma once
#include <filesystem>

#include "engine/Bitmap.h"

namespace engine {

// Reading the screen: the pixels of the frame last drawn by the application's graphics (Graphics::Current).
// Read after the frame has been drawn: from an end-of-frame routine (co_await EndOfFrame{}) or later. A headless
// run draws only the frames that are read: a frame read outside an end-of-frame routine is asked for with
// RequestFrame before the frame is drawn (else it is drawn late, when read).
class Screenshot {
public:
    static void RequestFrame();
    // A rectangle given from the screen's bottom-left corner, clamped to the screen, as 24-bit RGB.
    // Empty when nothing draws.
    static Bitmap ReadScreen(int x, int y, int width, int height);
    static Bitmap ReadScreen();
    // The whole screen as a PNG file (parent folders are made); false, with an error logged, on failure.
    static bool Save(const std::filesystem::path& file);
};

}  // namespace engine
