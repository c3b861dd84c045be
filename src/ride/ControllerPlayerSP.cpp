#include "ride/ControllerPlayerSP.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <exception>
#include <memory>
#include <string>

#include "engine/BoxCollider2D.h"
#include "engine/Button.h"
#include "engine/CircleCollider2D.h"
#include "engine/GameObject.h"
#include "engine/LogLine.h"
#include "engine/Image.h"
#include "engine/NumberText.h"
#include "engine/Random.h"
#include "engine/Rigidbody2D.h"
#include "engine/SettingsStore.h"
#include "engine/Slider.h"
#include "engine/Sprite.h"
#include "engine/SpriteRenderer.h"
#include "engine/Text.h"
#include "engine/TextMesh.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "engine/Tweens.h"
#include "meta/LanguageSetterText.h"
#include "meta/Maintainer.h"
#include "meta/TextRenderer.h"
#include "platform/Services.h"
#include "ride/Waypoint.h"
#include "services/ManagerAds.h"
#include "services/ManagerSound.h"
#include "state/Global.h"
#include "state/UtilScript.h"

namespace {

// Ramp triggers are 7.5 units wide; their height grows with the best peak so a fast fall cannot skip them.
constexpr float rampTriggerWidth = 7.5f;
constexpr float rampTriggerMinimumHeight = 0.1f;
// Jump rating borders on the gauge's fill.
constexpr float jumpGreatFill = 0.195f;
constexpr float jumpAmazingFill = 0.45f;
constexpr float jumpPerfectFill = 0.7f;
// Seconds the floating trick text stays after the last trick.
constexpr float moveTextSeconds = 2.0f;
// Seconds of the claim's progress animation.
constexpr float claimProgressSeconds = 0.5f;

ManagerSound* Sound() { return ManagerSound::Instance; }

void ShowObjectOf(engine::Component* component, bool visible) {
    if (component) component->gameObject().SetActive(visible);
}

// Nearest integer, halves to the even neighbour (whatever the floating-point environment says).
double RoundHalfEven(double value) {
    const double lower = std::floor(value);
    const double diff = value - lower;
    if (diff < 0.5) return lower;
    if (diff > 0.5) return lower + 1.0;
    return std::fmod(lower, 2.0) == 0.0 ? lower : lower + 1.0;
}

int RoundToInt(double value) { return static_cast<int>(RoundHalfEven(value)); }

std::shared_ptr<engine::Sprite> SpriteAt(const std::vector<std::shared_ptr<engine::Sprite>>& sprites, int index) {
    if (index < 0 || index >= static_cast<int>(sprites.size())) return nullptr;
    return sprites[static_cast<size_t>(index)];
}

}  // namespace

// ---------------------------------------------------------------- hooks

void ControllerPlayerSP::OnCreate() {
    ControllerPlayerBase::OnCreate();
    flyTime.SetClock(&time());
}

void ControllerPlayerSP::OnActivated() {
    // The run's start loads what the ride shows: the skater's poses are on the renderer before the first of them.
    if (maintainer) maintainer->PreloadSkater();
    ShowObjectOf(jumpText, false);
    if (Sound()) Sound()->MusicMatchmakingPlaylist();
    ResetUI();
    AnimRampEntering();
}

void ControllerPlayerSP::OnDisable() {
    // The switch-off: back to the menu, or the scene ends (its objects still exist while it disables them). The
    // run stops here: no path, gauge or progress tween, routine or pending call is left to land, launch, end
    // the run or pay later.
    try {
        ShowObjectOf(jumpText, false);
        if (Sound()) Sound()->MusicMenu();
        CancelInvoke();
        StopAllRoutines();
        engine::Tweens::Kill(gameObject());
        StopGauge(true);  // emptied: the next run's entry shows no gauge of this one
        for (engine::Image* image : endProgressImage) KillFill(image);
        if (jumpButton) jumpButton->SetInteractable(false);
        CloseMoveTextsLocal();
        SetTriggerSize(rampTriggerMinimumHeight);
        ShowObjectOf(meterText, false);
        if (maintainer) maintainer->SetBackground(0);
    } catch (const std::exception&) {
        // Objects already torn down: nothing left to put back.
    }
}

void ControllerPlayerSP::OnDestroy() {
    KillFill(jumpSlider1);
    KillFill(jumpSlider2);
}

// ---------------------------------------------------------------- run start

void ControllerPlayerSP::ResetUI() {
    // A step that fails ends the reset there, silently.
    try {
        flyTime.Reset();

        ShowObjectOf(meterText, true);
        if (meterText) meterText->SetText("0 M");
        if (trophyText) trophyText->SetText("0");
        CloseMoveTextsLocal();

        isFinished = false;
        spinClaimed = false;
        trophiesClaimed = 0;
        bestPeakY = 0;

        currentLevel = Global::level();
        if (maintainer) maintainer->SetBackground(UtilScript::GetMapFromLevel(currentLevel) - 1);

        currentEpisodeFinishY = currentLevel * 10 + 10;

        if (finishLine) {
            finishLine->transform().localPosition = {0.0f, static_cast<float>(currentEpisodeFinishY), 0.0f};
        }
        if (finishLineAltitude) finishLineAltitude->SetText(std::to_string(currentEpisodeFinishY) + " M");

        ResetRider();
    } catch (const std::exception&) {
    }
}

// ---------------------------------------------------------------- crossing, jump and launch

void ControllerPlayerSP::ClickedJump() {
    if (!gameObject().activeInHierarchy()) return;
    const float f = jumpSlider1 ? jumpSlider1->FillAmount() : 0.0f;

    const char* key;
    size_t colour;
    if (f < jumpGreatFill) {
        key = "good";
        colour = 3;
    } else if (f < jumpAmazingFill) {
        key = "great";
        colour = 2;
    } else if (f < jumpPerfectFill) {
        key = "amazing";
        colour = 1;
    } else {
        key = "perfect";
        colour = 0;
    }
    if (jumpText) {
        jumpText->SetKey(key);
        if (colour < jumpColors.size()) jumpText->SetColor(jumpColors[colour]);
        ShowObjectOf(jumpText, false);  // hidden and shown again: its appearance restarts
        ShowObjectOf(jumpText, true);
    }

    TakeJump(f);
}

void ControllerPlayerSP::RampOut() {
    if (!gameObject().activeInHierarchy()) return;
    flyTime.Restart();
    LeaveRamp();
    LaunchImpulse();
}

void ControllerPlayerSP::SetSpeed(float value) {
    UtilScript::Log(logTag, engine::LogLine("SetSpeed: ") << value);
    speed = value;
}

// ---------------------------------------------------------------- air, peak and landing

void ControllerPlayerSP::SetMeter(int metres) {
    if (!meterText) return;
    // Formatted in place: this runs every physics step.
    char buffer[16];
    auto result = std::to_chars(buffer, buffer + sizeof(buffer) - 1, metres);
    *result.ptr++ = 'M';
    meterText->SetText(std::string_view(buffer, static_cast<size_t>(result.ptr - buffer)));
}

void ControllerPlayerSP::PhysicsStep() {
    const float y = transform().Position().y;
    if (sliderMe && finishLine) {
        sliderMe->SetValue(UtilScript::Remap(y, 0.0f, finishLine->transform().Position().y, 0.0f, 1.0f));
    }
    const int metres = RoundToInt(y);
    if (metres >= 0) SetMeter(metres);
    if (currentEpisodeFinishY != 0 && y >= static_cast<float>(currentEpisodeFinishY) && !isFinished) {
        bestPeakY = RoundToInt(y);
        Finished(false);
    }
}

void ControllerPlayerSP::Peak() {
    lastPeakPos = transform().Position();
    lastPeakRot = transform().localEulerAngles;
    lastPeakSpeed = speed;

    if (collid2D) collid2D->SetEnabled(true);
    isPeakReached = true;
    hasFallen = false;

    if (!isAnimPlaying && maintainer) ShowPose(maintainer->animSpriteIndexDown);

    ChangeWay();

    const float y = transform().Position().y;
    if (y > static_cast<float>(bestPeakY)) {
        bestPeakY = RoundToInt(y);
        SetTriggerSize(bestPeakY <= 100 ? rampTriggerMinimumHeight : static_cast<float>(bestPeakY) * 0.001f);
    }
}

void ControllerPlayerSP::SetTriggerSize(float height) {
    for (engine::BoxCollider2D* trigger : rampTriggers) {
        if (trigger) trigger->SetSize({rampTriggerWidth, height});
    }
}

void ControllerPlayerSP::RampEntering() {
    if (!gameObject().activeInHierarchy()) return;
    flyTime.Stop();
    LandOnRamp();
}

void ControllerPlayerSP::CrashPathEnded(float fallDuration) {
    (void)fallDuration;
    Finished(true);
}

// ---------------------------------------------------------------- pause, resume, menu

void ControllerPlayerSP::TimeZero() {
    if (!gameObject().activeInHierarchy()) return;
    flyTime.Stop();
    swipeEnabled = false;
    time().SetTimeScale(0.0f);
    CancelInvoke(&ControllerPlayerBase::OpenSwipeEnabled);
}

void ControllerPlayerSP::TimeNormal() {
    if (!gameObject().activeInHierarchy()) return;
    flyTime.Start();
    swipeEnabled = false;
    time().SetTimeScale(1.0f);
    CancelInvoke(&ControllerPlayerBase::CheckTouch);
    Invoke(&ControllerPlayerBase::OpenSwipeEnabled, doubleTapThreshold, "OpenSwipeEnabled");
}

void ControllerPlayerSP::OpenMenu() {
    if (!gameObject().activeInHierarchy()) return;
    swipeEnabled = true;
    TimeNormal();
    if (invokerBackButton) invokerBackButton->Invoke();
}

// ---------------------------------------------------------------- tricks

void ControllerPlayerSP::TrickEnded(Trick trick) {
    const int gain = trick == Trick::Spin ? trophyMoveSpinGain : trophyMoveGain;
    AddTrophy(GetFlyTimeCompletePercentage() * gain / 100);
}

void ControllerPlayerSP::CrashFromTrick() {
    SetSpeed(defaultSpeed);
    AnimFall();
}

int ControllerPlayerSP::GetTotalFlyTimeFromVelocity() const {
    const float milliseconds = speed / 10.0f * 1000.0f;  // single precision, as the gain is defined
    return 2 * RoundToInt(milliseconds);
}

int ControllerPlayerSP::GetFlyTimeCompletePercentage() const {
    const int total = GetTotalFlyTimeFromVelocity();
    if (total <= 0) return 0;
    const float percentage = static_cast<float>(flyTime.ElapsedMilliseconds()) / static_cast<float>(total) * 100.0f;
    return RoundToInt(percentage);
}

void ControllerPlayerSP::CloseMoveTextsLocal() { engine::SetActiveIfPresent(moveTextsLocal, false); }

void ControllerPlayerSP::AddTrophy(int adding) {
    CloseMoveTextsLocal();
    engine::SetActiveIfPresent(moveTextsLocal, true);  // its appearance restarts
    CancelInvoke(&ControllerPlayerSP::CloseMoveTextsLocal);
    Invoke(&ControllerPlayerSP::CloseMoveTextsLocal, moveTextSeconds, "CloseMoveTextsLocal");
    const std::string text = std::to_string(adding);
    if (moveTextTrophy) moveTextTrophy->SetName("+" + text);
    if (trophyText) {
        const int64_t current = engine::NumberText::ParseInt64(trophyText->GetText()).value_or(0);
        trophyText->SetText(std::to_string(current + adding));
    }
}

// ---------------------------------------------------------------- end of run

void ControllerPlayerSP::Finished(bool isFailed) {
    if (!gameObject().activeInHierarchy()) return;
    flyTime.Stop();
    isFinished = true;
    engine::SetActiveIfPresent(buttonContinue, false);
    engine::SetActiveIfPresent(buttonClaim, true);

    // Running routines go on: a trick that plays now completes and pays.
    isAnimPlaying = false;
    swipeEnabled = false;
    RigidbodyState(false);
    if (rigid) rigid->SetVelocity({0.0f, 0.0f});
    CancelInvoke();
    CloseMoveTextsLocal();  // its pending close went with the calls above

    const std::string altitude = std::to_string(bestPeakY) + " M";
    for (engine::Text* label : endBestAltitude) {
        if (label) label->SetText(altitude);
    }

    CheckInterstitial();

    // End picture; a failure here leaves the pictures empty.
    for (engine::Image* image : endSSImage) {
        if (image) image->sprite = nullptr;
    }
    try {
        if (maintainer && !maintainer->endImages.empty()) {
            const int c = random().Range(0, static_cast<int>(maintainer->endImages.size()));
            std::shared_ptr<engine::Sprite> picture =
                maintainer->GetSprite(maintainer->endImages[static_cast<size_t>(c)]);
            for (engine::Image* image : endSSImage) {
                if (image) image->sprite = picture;
            }
        }
    } catch (const std::exception&) {
    }

    if (isFailed) {
        engine::SetActiveIfPresent(endPopupFail, true);
        UtilScript::Log(logTag, "Single Player End. Player has been falled");
    } else {
        engine::SetActiveIfPresent(endPopupPass, true);
        UtilScript::Log(logTag, "Single Player End. Player has passed the episode");
        currentLevel = currentLevel == Global::maxLevel ? 1 : currentLevel + 1;
        Global::SetLevel(currentLevel);
        try {
            platform::Services::AppEventsService().LogAppEvent("fb_mobile_level_achieved", 1.0, {});
        } catch (const std::exception& e) {
            UtilScript::LogError(logTag, std::string("Level event not sent: ") + e.what());
        }
    }

    ShowMapPictures(isFailed);
}

void ControllerPlayerSP::ShowMapPictures(bool isFailed) {
    const int level = currentLevel;
    const int map = UtilScript::GetMapFromLevel(level);
    const int episode = UtilScript::GetEpisodeFromLevel(level);
    const bool opensMap = (level - 1) % Global::episodeCount == 0;

    std::shared_ptr<engine::Sprite> current, next;
    if (maintainer) {
        const auto& bg = maintainer->bgSprites;
        const int nextOfMap = map == Global::mapCount ? 0 : map;
        if (!opensMap || isFailed) {
            current = SpriteAt(bg, map - 1);
            next = SpriteAt(bg, nextOfMap);
        } else if (level == 1) {  // passed the last level: round to the first map
            current = SpriteAt(bg, 0);
            next = SpriteAt(bg, 0);
        } else {  // passed into a new map: the map just completed, then the one just reached
            current = SpriteAt(bg, map - 2);
            next = SpriteAt(bg, map - 1);
        }
    }
    for (engine::Image* image : endCurrentMapImage) {
        if (image) image->sprite = current;
    }
    for (engine::Image* image : endNextMapImage) {
        if (image) image->sprite = next;
    }

    // Episodes of the played map completed before the played one.
    int completed;
    if (isFailed) {
        completed = episode - 1;
    } else if (opensMap) {
        completed = Global::episodeCount - 1;
    } else {
        completed = episode - 2;
    }
    const float fill = static_cast<float>(completed) / static_cast<float>(Global::episodeCount);
    for (engine::Image* image : endProgressImage) {
        if (!image) continue;
        KillFill(image);
        image->SetFillAmount(fill);
    }
}

void ControllerPlayerSP::CheckInterstitial() {
    spGameCount += 1;
    if (spGameCount >= Global::adPerSPGame) {
        spGameCount = 0;
        if (maintainer && maintainer->managerAds) maintainer->managerAds->RequestInterstitial();
    }
}

void ControllerPlayerSP::Claim() {
    if (!gameObject().activeInHierarchy()) return;
    engine::SetActiveIfPresent(buttonClaim, false);
    engine::SetActiveIfPresent(buttonContinue, true);

    if (!endProgressImage.empty() && endProgressImage[0]) {
        const float to = endProgressImage[0]->FillAmount() + 1.0f / static_cast<float>(Global::episodeCount);
        for (engine::Image* image : endProgressImage) FillTo(image, to, claimProgressSeconds);
    }

    // A run pays its spin once and each of its trophies once, however often it is revived and claimed again.
    // The spin and the trophies are stored together: a disk that refuses one refuses both, and a kill between
    // them cannot keep the one without the other.
    engine::SettingsStore::Group payment;
    if (!spinClaimed) {
        spinClaimed = true;
        Global::SetSpin(Global::spin() + 1);
        engine::SetActiveIfPresent(spinWheelPopup, true);
    }

    const std::optional<int64_t> trophies =
        trophyText ? engine::NumberText::ParseInt64(trophyText->GetText()) : std::optional<int64_t>(0);
    if (!trophies) UtilScript::LogError(logTag, "Trophy counter is not a number: " + trophyText->GetText());
    const int64_t run = trophies.value_or(trophiesClaimed);
    Global::SetTotalTrophy(Global::totalTrophy() + (run - trophiesClaimed));
    trophiesClaimed = run;
}

void ControllerPlayerSP::Revive() {
    if (!gameObject().activeInHierarchy()) return;
    flyTime.Start();
    isFinished = false;
    if (maintainer) maintainer->Loading(false);

    engine::SetActiveIfPresent(endPopupFail, false);
    engine::SetActiveIfPresent(endPopupPass, false);

    transform().SetPosition(lastPeakPos);
    transform().localEulerAngles = lastPeakRot;
    SetSpeed(lastPeakSpeed);

    if (collid2D) collid2D->SetEnabled(true);
    isPeakReached = true;
    hasFallen = false;
    isAnimPlaying = false;
    RigidbodyState(true);
    swipeEnabled = true;

    LoadCrossingPath();
    CheckWaypoint(0);
    // Back upright, whatever the rider's tilt at the peak (often mid-trick) or the first point's (the wall's
    // quarter turn): the falling pose drawn on its side read as a broken rider. The crossing's points set the
    // tilt again from the landing on.
    transform().localEulerAngles = {0.0f, Facing(), 0.0f};

    if (maintainer) ShowPose(maintainer->animSpriteIndexDown);
}

void ControllerPlayerSP::ReviveCoin() {
    if (!gameObject().activeInHierarchy()) return;  // a switched-off run takes no coins
    if (Global::coin() < revivePrice) {
        if (maintainer) maintainer->NoCoinLeft(revivePrice);
        return;
    }
    Global::SetCoin(Global::coin() - revivePrice);
    Revive();
}
