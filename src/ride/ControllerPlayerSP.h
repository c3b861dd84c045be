#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/Routine.h"
#include "engine/Stopwatch.h"
#include "engine/Vector3.h"
#include "ride/ControllerPlayerBase.h"

namespace engine {
class BoxCollider2D;
class Button;
class GameObject;
class Image;
class Slider;
class Text;
class TextMesh;
}  // namespace engine
class LanguageSetterText;
class TextRenderer;

// The single-player run: one level from the entry to the finish altitude (level x 10 + 10 metres) or to a
// crash. Switching its object on starts a run; every rated jump and every trick makes the rider faster. Tricks
// in the air (a tap: flip, a double tap: hold, a finger held still: spin) pay trophies that grow with the time
// already spent in the air; a trick still playing at ramp contact is a crash. Both ends show an end popup
// (Finished); a crash can be revived from the last peak.
//
// The scene sets the fields marked (scene) and binds the buttons: ClickedJump (jump), TimeZero (pause),
// TimeNormal (resume), OpenMenu (back to the menu), Claim, ReviveCoin. Main thread only.
class ControllerPlayerSP : public ControllerPlayerBase {
public:
    static constexpr const char* logTag = "ControllerPlayerSP";
    // Coins a revive costs.
    static constexpr int revivePrice = 150;

    engine::GameObject* moveTextsLocal = nullptr;   // (scene) floating trick text group, shown 2 s per trick
    TextRenderer* moveTextTrophy = nullptr;         // (scene) "+" and a trick's trophies
    engine::Slider* sliderMe = nullptr;             // (scene) altitude progress toward the finish, 0 to 1
    engine::Button* invokerBackButton = nullptr;    // (scene) its click actions lead back to the menu
    engine::GameObject* finishLine = nullptr;       // (scene) placed at the finish altitude each run
    engine::TextMesh* finishLineAltitude = nullptr; // (scene) the finish line's label
    int spGameCount = 0;                            // runs ended since the last interstitial request
    std::vector<engine::Text*> endBestAltitude;     // (scene) best-altitude labels of the end popups
    int bestPeakY = 0;                              // the run's best altitude, whole metres
    engine::GameObject* endPopupFail = nullptr;     // (scene)
    engine::GameObject* endPopupPass = nullptr;     // (scene)
    std::vector<engine::Image*> endSSImage;         // (scene) end pictures
    std::vector<engine::Image*> endCurrentMapImage; // (scene)
    std::vector<engine::Image*> endNextMapImage;    // (scene)
    std::vector<engine::Image*> endProgressImage;   // (scene) map progress bars (filled images)
    engine::GameObject* buttonClaim = nullptr;      // (scene)
    engine::GameObject* buttonContinue = nullptr;   // (scene) shown after the claim
    engine::GameObject* spinWheelPopup = nullptr;   // (scene) the prize wheel
    engine::Vector3 lastPeakPos;
    engine::Vector3 lastPeakRot;
    float lastPeakSpeed = 0.0f;
    engine::Text* meterText = nullptr;                 // (scene) the altitude meter
    std::vector<engine::BoxCollider2D*> rampTriggers;  // (scene) the ramp's triggers, each with a PlayerTrigger
    LanguageSetterText* jumpText = nullptr;            // (scene) the jump rating text
    int currentLevel = 0;                              // 1 to Global::maxLevel
    int currentEpisodeFinishY = 0;                     // finish altitude in metres; 0 before the first run
    engine::Text* trophyText = nullptr;                // (scene) the run's trophies, a decimal integer
    int trophyMoveSpinGain = 50;                       // trophies of a spin at 100 % of the expected flight
    int trophyMoveGain = 75;                           // of a hold or a flip
    bool isFinished = false;
    bool spinClaimed = false;     // this run's spin has been paid (a revived run claims no second one)
    int64_t trophiesClaimed = 0;  // this run's trophies already added to the lifetime total
    engine::Stopwatch flyTime;  // milliseconds in the air, on the real clock (stopped by hand while paused)

    // ---- Overrides (tap and hold evaluation, the entry, the gauge and the crash path are the base's)
    void PhysicsStep() override;
    void SetSpeed(float value) override;
    void Peak() override;
    void OnActivated() override;
    void ClickedJump() override;
    void ResetUI() override;
    void RampEntering() override;
    void RampOut() override;

    // ---- Run
    // Every ramp trigger becomes (7.5, height) world units.
    void SetTriggerSize(float height);
    void TimeZero();
    void TimeNormal();
    void OpenMenu();

    // ---- Trophies of the tricks (the tricks themselves are the base's)
    void AddTrophy(int adding);
    void CloseMoveTextsLocal();
    // The expected flight time at the current speed, milliseconds.
    int GetTotalFlyTimeFromVelocity() const;
    // flyTime's share of that, percent, not capped.
    int GetFlyTimeCompletePercentage() const;

    // ---- End of run. Nothing here acts while the controller is switched off.
    void Finished(bool isFailed);
    void CheckInterstitial();
    void Claim();
    void Revive();
    void ReviveCoin();

protected:
    // A trick pays trophies that grow with the time already spent in the air.
    void TrickEnded(Trick trick) override;
    // The crash resets the speed first.
    void CrashFromTrick() override;
    // The crash path's end ends the run.
    void CrashPathEnded(float fallDuration) override;

    void OnCreate() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void ShowMapPictures(bool isFailed);
    void SetMeter(int metres);
};
