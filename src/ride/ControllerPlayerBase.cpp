/*
 * Runs the rider through a repeating cycle: an entry path, a crossing ridden by a path tween, a
 * launch into physics, the fall back, and the next crossing. AnimRamp and RampIn start a crossing,
 * LeaveRamp and LaunchImpulse hand the body to physics, and LandOnRamp takes it back or turns a
 * trick still playing into a crash. The steps share wayPoints, speed, leftToRight and
 * isAnimPlaying, so most calls depend on what an earlier one left there. Per-frame input starts
 * the tricks, which run as coroutines and raise the speed used by the following launch.
 */
#include "ride/ControllerPlayerBase.h"

#include <algorithm>
#include <exception>
#include <string>

#include "engine/Button.h"
#include "engine/CircleCollider2D.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/Input.h"
#include "engine/Random.h"
#include "engine/Rigidbody2D.h"
#include "engine/Sprite.h"
#include "engine/SpriteRenderer.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "engine/Tweens.h"
#include "meta/LanguageSetterText.h"
#include "meta/Maintainer.h"
#include "ride/Waypoint.h"
#include "services/ManagerSound.h"
#include "state/Global.h"
#include "state/UtilScript.h"

namespace {
// A jump whose vertical speed has fallen to this (units per second) is at its top...
constexpr float peakVelocityY = 0.01f;
// ...when it is at least this high; lower hops never turn around.
constexpr float peakMinimumAltitude = 3.0f;

// Element i of a hub table, or -1 (an index every sprite lookup refuses) when the table is too short.
int TableAt(const std::vector<int>& table, size_t i) { return i < table.size() ? table[i] : -1; }
}  // namespace

// ---------------------------------------------------------------- hooks

void ControllerPlayerBase::OnCreate() {
    maintainer = Maintainer::Instance;
    rigid = gameObject().GetComponent<engine::Rigidbody2D>();
    collid2D = gameObject().GetComponent<engine::CircleCollider2D>();
    // Position, direction and flip are recorded before a ride can change them; ResetRider and
    // AnimRampEntering bring the rider back to these values.
    defaultStartPos = transform().Position();
    defaultLeftToRight = leftToRight;
    wait10MS = engine::WaitForSeconds(0.1f);
    // The wait is built once from animSpinDuration, while AnimSpin's tween reads the field at each
    // spin. Changing the field later would make the two run for different times.
    waitSpinMS = engine::WaitForSeconds(animSpinDuration);
    defaultFlipX = FlipX();
}

void ControllerPlayerBase::OnEnable() { OnActivated(); }

void ControllerPlayerBase::OnPhysicsStep() { PhysicsStep(); }

void ControllerPlayerBase::OnUpdate() {
    // Peak detection, only in the air and only once per jump.
    if (waypointSystemBypass && !isPeakReached && rigid) {
        // Peak must set isPeakReached, as nothing here does; otherwise it would run again on each
        // frame of the descent. A rider at altitude 3.0 with vertical speed 0.01 is at its peak,
        // one at 2.9 is not.
        if (rigid->velocity().y <= peakVelocityY && transform().Position().y >= peakMinimumAltitude) Peak();
    }

    // Touch classification of the first finger on the world: a press that the UI took (a button, a popup) is
    // never a tap or a hold.
    const engine::Input& input = engine::Input::Main();
    // The touch record is kept when the finger lifts, because CheckTouch runs later and still
    // needs its tap count.
    if (input.WorldTouchCount() == 0) {
        touchDuration = 0.0f;
        return;
    }
    touchDuration += time().deltaTime;
    touch = input.GetWorldTouch(0);
    // With the threshold at 0.25 s, a touch that ends after 0.2 s is a tap and one still resting
    // after 0.3 s is a hold. A hold calls CheckHold frame after frame; isAnimPlaying keeps that
    // from stacking spins.
    if (touch.phase == engine::TouchPhase::Ended && touchDuration < holdThreshold) {
        // Every tap schedules one evaluation; the one that acts cancels the others.
        Invoke(&ControllerPlayerBase::CheckTouch, doubleTapThreshold, "CheckTouch");
    } else if (touch.phase == engine::TouchPhase::Stationary && touchDuration > holdThreshold) {
        CheckHold();
    }
}

// ---------------------------------------------------------------- paths and poses

float ControllerPlayerBase::Facing() const { return leftToRight ? -180.0f : 0.0f; }

float ControllerPlayerBase::CrossingLength() const {
    return leftToRight ? crossingLengthLeftToRight : crossingLengthRightToLeft;
}

// Null entries are left out, so the result can be shorter than wayPoints, while CheckWaypoint
// indexes the full list. Path indices and poses line up only when the list holds no null.
std::span<const engine::Vector3> ControllerPlayerBase::GetVectors() {
    pathPoints.clear();
    for (Waypoint* point : wayPoints) {
        if (point) pathPoints.push_back(point->transform().Position());
    }
    return pathPoints;
}

void ControllerPlayerBase::LoadCrossingPath() {
    wayPoints.clear();
    if (leftToRight) {
        wayPoints.assign(wayPointsReverse.rbegin(), wayPointsReverse.rend());
    } else {
        wayPoints.assign(wayPointsNormal.begin(), wayPointsNormal.end());
    }
}

void ControllerPlayerBase::CheckRotation() { transform().localEulerAngles = {0.0f, Facing(), 0.0f}; }

void ControllerPlayerBase::CheckWaypoint(int index) {
    if (index < 0 || index >= static_cast<int>(wayPoints.size()) || !wayPoints[static_cast<size_t>(index)]) return;
    currentWaypoint = wayPoints[static_cast<size_t>(index)];
    // A sprite that fails to load costs only the picture: the error is logged and the waypoint's
    // tilt below is still applied.
    try {
        std::shared_ptr<engine::Sprite> sprite = currentWaypoint->GetSprite();
        if (sprite && skaterSprite && sprite != skaterSprite->sprite) skaterSprite->sprite = std::move(sprite);
    } catch (const std::exception& e) {
        UtilScript::LogError(logTag, std::string("Waypoint pose refused: ") + e.what());
    }
    transform().localEulerAngles = {0.0f, Facing(), currentWaypoint->rotZ};
}

void ControllerPlayerBase::ChangeWay() {
    wayPoints.clear();
    // The direction must flip before LoadCrossingPath, which reads it to choose the list: going
    // from true to false loads wayPointsNormal.
    leftToRight = !leftToRight;
    LoadCrossingPath();
    CheckWaypoint(0);
}

// A refused index, such as the -1 from TableAt, keeps the sprite already shown.
void ControllerPlayerBase::ShowPose(int spriteIndex) {
    if (!maintainer || !skaterSprite) return;
    try {
        skaterSprite->sprite = maintainer->GetSprite(spriteIndex);
    } catch (const std::exception& e) {
        UtilScript::LogError(logTag, std::string("Pose refused: ") + e.what());
    }
}

void ControllerPlayerBase::SetFlipX(bool flip) {
    if (skaterSprite) skaterSprite->flipX = flip;
}

bool ControllerPlayerBase::FlipX() const { return skaterSprite ? skaterSprite->flipX : false; }

// ---------------------------------------------------------------- motion

void ControllerPlayerBase::RigidbodyState(bool willOpen) {
    // The flag is set even without a body, so the motion mode the other methods see doesn't depend
    // on rigid.
    waypointSystemBypass = willOpen;
    if (!rigid) return;
    rigid->SetBodyType(willOpen ? engine::RigidbodyType2D::Dynamic : engine::RigidbodyType2D::Kinematic);
    rigid->SetConstraints(willOpen ? engine::RigidbodyConstraints2D::FreezePositionX
                                   : engine::RigidbodyConstraints2D::None);
    rigid->SetSimulated(willOpen);
}

void ControllerPlayerBase::AnimRamp() {
    // The speed is a divisor and must be above zero. Right to left at speed 16 gives 14.33218 /
    // 16, about 0.896 s.
    expectedRampTime = CrossingLength() / speed;
    const std::span<const engine::Vector3> points = GetVectors();
    engine::Tweens::Path(transform(), points, expectedRampTime)
        .OnWaypoint([this](int index) { CheckWaypoint(index); })
        .OnComplete([this] { RampOut(); });
    // The tween has already taken its duration in seconds, so converting here doesn't affect it.
    // RampIn and the gauge expect milliseconds, about 896 in the example above, which is why
    // AnimRamp has to run before RampIn.
    expectedRampTime *= 1000.0f;  // milliseconds from here on
}

void ControllerPlayerBase::RampIn() {
    if (helperText) helperText->SetKey("jump");
    if (ManagerSound::Instance) ManagerSound::Instance->PlaySkate(expectedRampTime);
    if (jumpButton) jumpButton->SetInteractable(true);
    DOFillAmount();
    swipeEnabled = false;
}

void ControllerPlayerBase::OpenSwipeEnabled() { swipeEnabled = true; }

void ControllerPlayerBase::ResetRider() {
    if (collid2D) collid2D->SetEnabled(false);
    // The base SetSpeed stores nothing, so the speed returns to its default only through a run's
    // override.
    SetSpeed(defaultSpeed);

    // Tweens, routines and pending calls stop before the state is restored; a path tween left
    // running would move the rider off its start again, and a late CheckRotation or CheckTouch
    // would act on the new ride.
    engine::Tweens::Kill(gameObject());
    StopAllRoutines();
    CancelInvoke();
    if (rigid) rigid->SetVelocity({0.0f, 0.0f});

    hasFallen = false;
    isAnimPlaying = false;
    leftToRight = defaultLeftToRight;
    transform().SetPosition(defaultStartPos);
    transform().localEulerAngles = {0.0f, 0.0f, 0.0f};

    wayPoints.clear();
    currentWaypoint = nullptr;

    swipeEnabled = false;
    isPeakReached = false;
    expectedRampTime = 0.0f;
    waypointSystemBypass = false;

    SetFlipX(defaultFlipX);
    RigidbodyState(false);
    // The help line names the ride's first move from its first frame, not what the last ride left on it.
    if (helperText) helperText->SetKey("jump");
}

void ControllerPlayerBase::AnimRampEntering() {
    engine::Vector3 start = defaultStartPos;
    // The mirrored start negates x only: a start at x = -6 becomes x = 6 when a crash left the
    // rider facing against its default direction.
    if (hasFallen && leftToRight != defaultLeftToRight) start = {-start.x, start.y, start.z};
    transform().SetPosition(start);
    transform().localEulerAngles = {0.0f, Facing(), 0.0f};
    SetFlipX(defaultFlipX);

    wayPoints = leftToRight ? wayPointsStartLeft : wayPointsStartRight;
    const std::span<const engine::Vector3> points = GetVectors();
    // When the entry ends, the crossing path must be loaded before AnimRamp, which rides whatever
    // wayPoints holds and would otherwise repeat the entry.
    engine::Tweens::Path(transform(), points, animRampBeginDuration)
        .OnWaypoint([this](int index) { CheckWaypoint(index); })
        .OnComplete([this] {
            LoadCrossingPath();
            currentWaypoint = wayPoints.empty() ? nullptr : wayPoints.front();
            AnimRamp();
            RampIn();
        });
}

// ---------------------------------------------------------------- gauge, jump, launch and landing

engine::Tween ControllerPlayerBase::FillTo(engine::Image* image, float to, float seconds) {
    if (!image) return {};
    // The image serves as the tween's target, the key that KillFill uses to stop this fill without
    // touching the object's other tweens.
    return engine::Tweens::Float(
               image->gameObject(), [image] { return image->FillAmount(); },
               [image](float value) { image->SetFillAmount(value); }, to, seconds)
        .SetTarget(image);
}

void ControllerPlayerBase::KillFill(engine::Image* image) {
    if (image) engine::Tweens::Kill(static_cast<const void*>(image));
}

// The tweens are killed before the fills are zeroed, since a live tween would write over the zero.
// Without empty, the gauge freezes at the mark where the jump was taken.
void ControllerPlayerBase::StopGauge(bool empty) {
    KillFill(jumpSlider1);
    KillFill(jumpSlider2);
    if (!empty) return;
    if (jumpSlider1) jumpSlider1->SetFillAmount(0.0f);
    if (jumpSlider2) jumpSlider2->SetFillAmount(0.0f);
}

// Needs expectedRampTime in milliseconds: 896 gives legs of 0.448 s. The first two legs together
// last one crossing, so the third begins about when LeaveRamp empties the gauge.
void ControllerPlayerBase::DOFillAmount() {
    if (jumpSlider1) jumpSlider1->SetFillAmount(0.0f);
    if (jumpSlider2) jumpSlider2->SetFillAmount(0.0f);
    const float d = expectedRampTime * 0.5f / 1000.0f;  // half the crossing, seconds

    // Up during the first half of the crossing, down to the low mark during the second, then up again.
    FillTo(jumpSlider1, 1.0f, d).OnComplete([this, d] {
        FillTo(jumpSlider1, gaugeLowFill, d).OnComplete([this, d] {
            FillTo(jumpSlider1, 1.0f, d);
            FillTo(jumpSlider2, 1.0f, d);
        });
        // The second image starts falling from the first one's completion, which keeps both fills
        // in step.
        FillTo(jumpSlider2, gaugeLowFill, d);
    });
    FillTo(jumpSlider2, 1.0f, d);
}

void ControllerPlayerBase::TakeJump(float fill) {
    if (ManagerSound::Instance) ManagerSound::Instance->PlaySoundClick();
    if (maintainer) maintainer->Vibrate();

    if (jumpButton) jumpButton->SetInteractable(false);  // one jump per crossing
    StopGauge(false);

    // The crossing under way keeps its duration; the gain shows in the launch and in later
    // crossings. With a multiplier of 4, a half-full gauge raises speed 16 to 18.
    SetSpeed(speed + fill * (maintainer ? maintainer->speedJumpMultiplier : 0.0f));
}

void ControllerPlayerBase::LeaveRamp() {
    swipeEnabled = true;
    if (helperText) helperText->SetKey("tap_to_move");

    if (ManagerSound::Instance) ManagerSound::Instance->PlayJumpMove();

    if (jumpButton) jumpButton->SetInteractable(false);
    StopGauge(true);

    if (maintainer) ShowPose(maintainer->animSpriteIndexUp);
    // Drops the tilt of the last waypoint but keeps the facing, so the rider leaves the ramp
    // upright.
    transform().localEulerAngles = {0.0f, transform().localEulerAngles.y, 0.0f};

    // Cleared before physics goes on, so that OnUpdate looks for the peak of this new jump.
    isPeakReached = false;
    RigidbodyState(true);
}

// Call after LeaveRamp: the body has to be dynamic first, as a kinematic one doesn't respond to
// forces.
void ControllerPlayerBase::LaunchImpulse() {
    if (rigid) rigid->AddForce({0.0f, speed}, engine::ForceMode2D::Impulse);
}

void ControllerPlayerBase::LandOnRamp() {
    // Checked before anything else is changed, because the crash does its own clean-up and no new
    // crossing may start beside it.
    if (isAnimPlaying) {
        AnimPlay("fall");  // a trick still playing at ramp contact is a crash
        return;
    }
    if (collid2D) collid2D->SetEnabled(false);
    isPeakReached = false;
    if (rigid) rigid->SetVelocity({0.0f, 0.0f});
    RigidbodyState(false);
    if (!hasFallen) {
        // The path isn't reloaded here: wayPoints must already hold the next crossing, which
        // ChangeWay loads at the peak. After a crash it holds the crash path instead, hence the
        // hasFallen test.
        AnimRamp();
        RampIn();
    }
}

void ControllerPlayerBase::AnimFall() {
    if (rigid) rigid->SetVelocity({0.0f, 0.0f});
    engine::Tweens::Kill(gameObject());
    // A stopped routine never reaches its own last lines, so isAnimPlaying and the flip are
    // restored by hand below.
    StopAllRoutines();  // the trick that caused the crash stops unpaid
    CancelInvoke();
    RigidbodyState(false);

    swipeEnabled = false;
    hasFallen = true;
    expectedRampTime = 0.0f;
    isAnimPlaying = false;
    SetFlipX(defaultFlipX);

    const std::vector<Waypoint*>& crash = leftToRight ? wayPointsFallLeft : wayPointsFallRight;
    if (!crash.empty() && crash.front()) transform().SetPosition(crash.front()->transform().Position());
    transform().localEulerAngles = {0.0f, 0.0f, 0.0f};
    // The crash path becomes the active one so that the indices reported by the tween pick crash
    // poses in CheckWaypoint.
    wayPoints = crash;

    // At speed 12 the slide takes 7.619501 / 12, about 0.63 s; the 2 s cap takes over below a
    // speed of about 3.8.
    const float duration = std::min(crashPathLength / speed, expectedFallTime);
    const std::span<const engine::Vector3> points = GetVectors();
    engine::Tweens::Path(transform(), points, duration)
        .OnWaypoint([this](int index) { CheckWaypoint(index); })
        .OnComplete([this, duration] {
            if (collid2D) collid2D->SetEnabled(false);
            CrashPathEnded(duration);
        });
}

// ---------------------------------------------------------------- tricks

void ControllerPlayerBase::CheckTouch() {
    if (!swipeEnabled || isAnimPlaying) return;  // lost, not queued; other pending evaluations stay
    // For taps ending at 0.00 s and 0.15 s, the evaluation at 0.20 s reads a tap count of 2,
    // starts the hold and cancels the one due at 0.35 s, so a double tap gives one trick.
    CancelInvoke(&ControllerPlayerBase::CheckTouch);
    AnimPlay(touch.tapCount == 1 ? Global::moves[2] : Global::moves[1]);
}

void ControllerPlayerBase::CheckHold() {
    if (!swipeEnabled || isAnimPlaying) return;
    // The upper bound is exclusive, so the draw is 0 or 1: 0 spins by -360 degrees, 1 by +360.
    AnimPlay(random().Range(0, 2) == 0 ? Global::moves[3] : Global::moves[0]);
}

void ControllerPlayerBase::AnimPlay(std::string_view animName) {
    if (ManagerSound::Instance) ManagerSound::Instance->PlayJumpMove();
    if (maintainer) maintainer->Vibrate();

    if (animName == Global::moves[0]) {
        // Comes 0.05 s after the spin should end, to square the rotation once the tween has
        // finished writing it.
        Invoke(&ControllerPlayerBase::CheckRotation, animSpinDuration + 0.05f, "CheckRotation");
        StartRoutine(AnimSpin(360.0f));
    } else if (animName == Global::moves[3]) {
        Invoke(&ControllerPlayerBase::CheckRotation, animSpinDuration + 0.05f, "CheckRotation");
        StartRoutine(AnimSpin(-360.0f));
    } else if (animName == Global::moves[1]) {
        // The hold waits 0.1 + 0.1 + 0.4 + 0.1 = 0.7 s and the flip seven times 0.1 s, so 0.8 s
        // falls just after either.
        Invoke(&ControllerPlayerBase::CheckRotation, 0.8f, "CheckRotation");
        StartRoutine(AnimHold());
    } else if (animName == Global::moves[2]) {
        Invoke(&ControllerPlayerBase::CheckRotation, 0.8f, "CheckRotation");
        StartRoutine(AnimFlip());
    } else if (animName == "fall") {
        CrashFromTrick();
    }
}

engine::Routine ControllerPlayerBase::AnimSpin(float angle) {
    // Stays set through the wait: it blocks further tricks and makes a landing in that time a
    // crash.
    isAnimPlaying = true;
    engine::Tweens::LocalRotateAddZ(transform(), angle, animSpinDuration);
    co_await waitSpinMS;

    // The peak is read after the wait, so a spin begun while rising and finished while falling
    // ends in the descending pose.
    if (maintainer) ShowPose(isPeakReached ? maintainer->animSpriteIndexDown : maintainer->animSpriteIndexUp);
    // The speed rises before TrickEnded, and a run that works out its payment from speed counts
    // the gain.
    SetSpeed(speed + (maintainer ? maintainer->speedSpinMultiplier : 0.0f));
    isAnimPlaying = false;
    SetFlipX(defaultFlipX);
    CheckRotation();
    TrickEnded(Trick::Spin);
}

engine::Routine ControllerPlayerBase::AnimHold() {
    isAnimPlaying = true;
    // The empty table lives in the coroutine's frame, so the reference to it stays valid across
    // the waits.
    const std::vector<int> noTable;
    const std::vector<int>& frames = maintainer ? maintainer->animHoldSprites : noTable;
    // The mirroring is decided once, at the start; a peak passed during the hold changes only the
    // closing pose.
    if (isPeakReached) SetFlipX(!defaultFlipX);
    ShowPose(TableAt(frames, 0));
    co_await wait10MS;

    ShowPose(TableAt(frames, 1));
    co_await wait10MS;

    ShowPose(TableAt(frames, 2));
    co_await engine::WaitForSeconds(0.4f);

    ShowPose(TableAt(frames, 1));
    co_await wait10MS;

    ShowPose(TableAt(frames, 0));
    CheckRotation();
    if (maintainer) ShowPose(isPeakReached ? maintainer->animSpriteIndexDown : maintainer->animSpriteIndexUp);
    if (FlipX() != defaultFlipX) SetFlipX(defaultFlipX);
    SetSpeed(speed + (maintainer ? maintainer->speedHoldMultiplier : 0.0f));
    isAnimPlaying = false;
    TrickEnded(Trick::Hold);
}

// Plays a sequence that reads the same backwards, in seven steps of 0.1 s: frames 0, 0, 1, 2, 1,
// 0, 0. With tilts of 20 and 40 degrees, the rotation goes 20, 40, 0, 0, 0, 40, 20.
engine::Routine ControllerPlayerBase::AnimFlip() {
    isAnimPlaying = true;
    const std::vector<int> noTable;
    const std::vector<int>& frames = maintainer ? maintainer->animFlipSprites : noTable;
    const std::vector<int>& tilts = maintainer ? maintainer->animFlipRots : noTable;
    // Tilt t: local rotation (0, y, t) with y the rider's rotation about the vertical axis at that step.
    auto tilt = [this](float t) { transform().localEulerAngles = {0.0f, transform().localEulerAngles.y, t}; };
    // A missing tilt counts as level, so a short table still lets the flip run its full length.
    auto tiltAt = [&tilts](size_t i) { return i < tilts.size() ? static_cast<float>(tilts[i]) : 0.0f; };

    if (isPeakReached) SetFlipX(!defaultFlipX);
    tilt(tiltAt(0));
    ShowPose(TableAt(frames, 0));
    co_await wait10MS;

    tilt(tiltAt(1));
    co_await wait10MS;

    ShowPose(TableAt(frames, 1));
    tilt(0.0f);
    co_await wait10MS;

    ShowPose(TableAt(frames, 2));
    co_await wait10MS;

    ShowPose(TableAt(frames, 1));
    co_await wait10MS;

    ShowPose(TableAt(frames, 0));
    tilt(tiltAt(1));
    co_await wait10MS;

    tilt(tiltAt(0));
    co_await wait10MS;

    // The last step leaves the rider tilted; this levels it before the flight pose returns.
    CheckRotation();
    if (maintainer) ShowPose(isPeakReached ? maintainer->animSpriteIndexDown : maintainer->animSpriteIndexUp);
    if (FlipX() != defaultFlipX) SetFlipX(defaultFlipX);
    SetSpeed(speed + (maintainer ? maintainer->speedFlipMultiplier : 0.0f));
    // Cleared before TrickEnded, so the trick no longer counts as playing when the run pays for
    // it.
    isAnimPlaying = false;
    TrickEnded(Trick::Flip);
}
