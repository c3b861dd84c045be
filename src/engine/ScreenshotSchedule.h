#pragma once
#include <filesystem>
#include <vector>

#include "engine/SceneSystem.h"

namespace engine {

// Screenshots of whole frames at chosen moments (--screenshot-at, the script's screenshot command), taken at
// the end of the frame, after it has been drawn. A capture due this frame asks the graphics to draw it (a
// headless run draws only the frames that are read).
class ScreenshotSchedule : public SceneSystem {
public:
    // At the end of the first frame whose game time has reached gameSeconds.
    void CaptureAt(double gameSeconds, std::filesystem::path file);
    // At the end of the current frame.
    void CaptureAtEndOfFrame(std::filesystem::path file);
    size_t PendingCount() const { return pending.size(); }
    // Logs an error for every capture still pending (the run ended before its time).
    void ReportPending(double gameTimeReached) const;

    void OnLateUpdate(Scene& scene) override;
    void OnFrameEnd(Scene& scene) override;

private:
    struct Capture {
        double gameSeconds;
        std::filesystem::path file;
    };
    static bool Due(const Capture& capture, double now);
    std::vector<Capture> pending;
};

}  // namespace engine
