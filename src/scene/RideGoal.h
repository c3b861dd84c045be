#pragma once
#include <string>

#include "engine/Component.h"

namespace engine {
class Graphic;
class RectTransform;
class Text;
}  // namespace engine
class ControllerPlayerSP;

// The goal and the progress of a run, shown in the ride's HUD without touching the run's rules: the level and
// the metres left to its finish ("Level 12 · 95 m to go"), the player's best altitude on the level as a mark on
// the altitude progress, and a "new best" moment the first time a run climbs past it. Each run's best peak is
// kept per level in the profile when the run ends (Global::bestAltitudes). It only watches the run's controller:
// a new run shows as the controller's best peak starting again from 0. Texts change only when what they show
// changes, formatted in place, and every piece stays active (clear when unseen), so nothing is laid out for the
// first time or allocated mid-ride.
class RideGoal : public engine::Component {
public:
    ControllerPlayerSP* player = nullptr;         // (scene)
    engine::Text* goalText = nullptr;             // (scene) "Level 12 · 95 m to go"
    engine::RectTransform* bestMark = nullptr;    // (scene) on the altitude progress; clear while there is no best
    engine::Graphic* bestMarkLine = nullptr;      // (scene) its line
    engine::Graphic* bestMarkText = nullptr;      // (scene) and its "Best"
    engine::Text* newBest = nullptr;              // (scene) "New best!": pops in and fades when the best is beaten
    float newBestSeconds = 1.4f;

    // The best on the level of the run under way, whole metres (0: none yet).
    int Best() const { return best; }
    int MetresLeft() const { return shownLeft; }
    // Seconds left of the new-best moment (0 when none plays).
    float NewBestLeft() const { return newBestLeft; }

protected:
    void OnEnable() override;
    void OnUpdate() override;

private:
    void StartRun();
    void ShowGoal(int metresLeft);
    void PlaceMark();
    void EndRun();
    void ShowNewBest(float t);

    int level = 0;           // the level of the run under way
    int finishY = 0;
    int best = 0;            // the stored best, raised at each end of the run (a crash, then a pass after a revive)
    int startBest = 0;       // the stored best when the run started: the one to beat
    int shownLeft = -1;
    int lastPeak = 0;        // the controller's best peak seen last frame
    bool wasFinished = false;
    bool beaten = false;     // this run's new-best moment has been shown
    float newBestLeft = 0.0f;
    int readyingFrames = 0;  // "New best!" is drawn all but clear until this counts down
    std::string levelPart;   // "Level 12 · "
    std::string leftBefore;  // the metres-left text around its number, in the current language
    std::string leftAfter;
    std::string composed;    // the goal text, its room kept from run to run
};
