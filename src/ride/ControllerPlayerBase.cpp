#include "ride/ControllerPlayerBase.h"

#include <exception>
#include <string>

#include "engine/Button.h"
#include "engine/CircleCollider2D.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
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
#include "state/UtilScript.h"

namespace {
// A jump whose vertical speed has fallen to this (units per second) is at its top...
constexpr float peakVelocityY = 0.01f;
// ...when it is at least this high; lower hops never turn around.
constexpr float peakMinimumAltitude = 3.0f;
}  // namespace

// ---------------------------------------------------------------- hooks

void ControllerPlayerBase::OnCreate() {
    maintainer = Maintainer::Instance;
    rigid = gameObject().GetComponent<engine::Rigidbody2D>();
    collid2D = gameObject().GetComponent<engine::CircleCollider2D>();
    defaultStartPos = transform().Position();
    defaultLeftToRight = leftToRight;
    wait10MS = engine::WaitForSeconds(0.1f);
    waitSpinMS = engine::WaitForSeconds(animSpinDuration);
    defaultFlipX = FlipX();
}

void ControllerPlayerBase::OnEnable() { OnActivated(); }

void ControllerPlayerBase::OnPhysicsStep() { PhysicsStep(); }

void ControllerPlayerBase::OnUpdate() {
    // Peak detection, only in the air and only once per jump.
    if (waypointSystemBypass && !isPeakReached && rigid) {
        if (rigid->velocity().y <= peakVelocityY && transform().Position().y >= peakMinimumAltitude) Peak();
    }

    // Touch classification of the first finger.
    const engine::Input& input = engine::Input::Main();
    if (input.TouchCount() == 0) {
        touchDuration = 0.0f;
        return;
    }
    touchDuration += time().deltaTime;
    touch = input.GetTouch(0);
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

std::vector<engine::Vector3> ControllerPlayerBase::GetVectors() const {
    std::vector<engine::Vector3> points;
    points.reserve(wayPoints.size());
    for (Waypoint* point : wayPoints) {
        if (point) points.push_back(point->transform().Position());
    }
    return points;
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
    leftToRight = !leftToRight;
    LoadCrossingPath();
    CheckWaypoint(0);
}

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
    waypointSystemBypass = willOpen;
    if (!rigid) return;
    rigid->SetBodyType(willOpen ? engine::RigidbodyType2D::Dynamic : engine::RigidbodyType2D::Kinematic);
    rigid->SetConstraints(willOpen ? engine::RigidbodyConstraints2D::FreezePositionX
                                   : engine::RigidbodyConstraints2D::None);
    rigid->SetSimulated(willOpen);
}

void ControllerPlayerBase::AnimRamp() {
    expectedRampTime = CrossingLength() / speed;
    const std::vector<engine::Vector3> points = GetVectors();
    engine::Tweens::Path(transform(), points, expectedRampTime)
        .OnWaypoint([this](int index) { CheckWaypoint(index); })
        .OnComplete([this] { RampOut(); });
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
