/*
 * Passes screen requests to the current graphics and writes the whole screen as a PNG; with no
 * graphics the reads return an empty bitmap and RequestFrame does nothing.
 */
#include "engine/Screenshot.h"

#include <string>

#include "engine/Graphics.h"
#include "engine/Log.h"

namespace engine {

void Screenshot::RequestFrame() {
    if (Graphics* graphics = Graphics::Current()) graphics->RequestFrame();
}

Bitmap Screenshot::ReadScreen(int x, int y, int width, int height) {
    Graphics* graphics = Graphics::Current();
    if (!graphics) return {};
    return graphics->ReadPixels(x, y, width, height);
}

Bitmap Screenshot::ReadScreen() {
    Graphics* graphics = Graphics::Current();
    if (!graphics) return {};
    return graphics->ReadPixels(0, 0, graphics->Width(), graphics->Height());
}

bool Screenshot::Save(const std::filesystem::path& file) {
    Bitmap image = ReadScreen();
    // This text is logged when the bitmap is empty, because the test below then skips SavePng;
    // otherwise SavePng is handed the string for its own message.
    std::string error = "nothing is drawn";
    if (image.Empty() || !image.SavePng(file, &error)) {
        Log::Error("#Screenshot: cannot write " + file.string() + ": " + error);
        return false;
    }
    Log::Info("#Screenshot: wrote " + file.string() + " (" + std::to_string(image.Width()) + "x" +
              std::to_string(image.Height()) + ")");
    return true;
}

}  // namespace engine
