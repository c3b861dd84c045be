/*
 * Keeps a list of wanted captures and saves each at the end of the first frame that reaches its
 * time. OnLateUpdate asks for the frame ahead of drawing and OnFrameEnd saves it afterwards, both
 * deciding through Due.
 */
#include "engine/ScreenshotSchedule.h"

#include "engine/Graphics.h"
#include "engine/Log.h"
#include "engine/NumberText.h"
#include "engine/Scene.h"
#include "engine/Screenshot.h"

namespace engine {

void ScreenshotSchedule::CaptureAt(double gameSeconds, std::filesystem::path file) {
    pending.push_back({gameSeconds, std::move(file)});
}

void ScreenshotSchedule::CaptureAtEndOfFrame(std::filesystem::path file) {
    // -1 lies below any game time from 0 up, so Due accepts it at the next check.
    pending.push_back({-1.0, std::move(file)});
}

bool ScreenshotSchedule::Due(const Capture& capture, double now) {
    // A microsecond of tolerance: 30 frames of 1/60 s reach 0.5 s.
    return capture.gameSeconds <= now + 1e-6;
}

void ScreenshotSchedule::OnLateUpdate(Scene& scene) {
    Graphics* graphics = Graphics::Current();
    if (!graphics) return;
    for (const Capture& c : pending) {
        if (Due(c, scene.GetTime().time)) {
            graphics->RequestFrame();
            // One request covers the frame, however many captures are due.
            return;
        }
    }
}

void ScreenshotSchedule::OnFrameEnd(Scene& scene) {
    if (pending.empty()) return;
    const double now = scene.GetTime().time;
    for (size_t i = 0; i < pending.size();) {
        if (Due(pending[i], now)) {
            Screenshot::Save(pending[i].file);
            // Removed even when Save failed, so a capture is tried once. The next entry moves into
            // slot i, which is why i stays put here.
            pending.erase(pending.begin() + static_cast<long>(i));
        } else {
            ++i;
        }
    }
}

void ScreenshotSchedule::ReportPending(double gameTimeReached) const {
    for (const Capture& c : pending) {
        Log::Error("#Screenshot: " + c.file.string() + " not taken: the run ended at " +
                   NumberText::Shortest(gameTimeReached) + " s, before " + NumberText::Shortest(c.gameSeconds) + " s");
    }
}

}  // namespace engine
