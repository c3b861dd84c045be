#pragma once
#include <memory>
#include <string_view>
#include <span>
#include <vector>

#include "engine/Color.h"
#include "engine/Component.h"
#include "engine/Routine.h"
#include "engine/Touch.h"
#include "engine/Vector3.h"

namespace engine {
class Button;
class CircleCollider2D;
class Image;
class Rigidbody2D;
class Sprite;
class SpriteRenderer;
class Tween;
}  // namespace engine
class LanguageSetterText;
class Maintainer;
class Waypoint;

// The common base of the rider controllers. It sits on the rider's object, next to the rider's Rigidbody2D and
// CircleCollider2D, and owns the machinery both runs share: the ramp's waypoint paths and the path animation
// that rides them, the switch between path-driven motion (on the ramp) and physics (in the air), the direction
// change at the top of a jump, the per-frame peak detection and tap/hold classification of the first finger,
// the start of a ramp crossing, and what every ride does the same way: the entry path, the jump gauge, the jump,
// the launch, the landing, the crash path and the tricks in the air (a tap: flip, a double tap: hold, a finger
// held still: spin). Of the thirteen virtual operations, the tap and hold evaluation, the entry and the gauge
// are the shared ride's; the others are empty here and a run fills them in. A run says what a trick pays, what
// a crash costs and what follows the crash path through the protected hooks.
//
// Positions are world units (one unit is one metre of altitude), angles degrees, times seconds of game time
// unless a name says milliseconds. Main thread only.
class ControllerPlayerBase : public engine::Component {
public:
    static constexpr const char* logTag = "ControllerPlayerBase";
    // Path lengths of a crossing, in world units, by direction.
    static constexpr float crossingLengthLeftToRight = 13.56792f;
    static constexpr float crossingLengthRightToLeft = 14.33218f;
    // Path length of a crash, in world units.
    static constexpr float crashPathLength = 7.619501f;

    engine::SpriteRenderer* skaterSprite = nullptr;  // (scene) draws the rider: sprite and horizontal flip
    Maintainer* maintainer = nullptr;                // the hub, taken at creation
    engine::CircleCollider2D* collid2D = nullptr;    // the rider's collider (this object's), on only while falling
    std::vector<Waypoint*> wayPoints;                // the active path
    std::vector<Waypoint*> wayPointsNormal;          // (scene) crossing while !leftToRight, walked in order
    std::vector<Waypoint*> wayPointsReverse;         // (scene) crossing while leftToRight, walked last to first
    std::vector<Waypoint*> wayPointsStartRight;      // (scene) entry while !leftToRight
    std::vector<Waypoint*> wayPointsStartLeft;       // (scene) entry while leftToRight
    std::vector<Waypoint*> wayPointsFallRight;       // (scene) crash while !leftToRight
    std::vector<Waypoint*> wayPointsFallLeft;        // (scene) crash while leftToRight
    engine::Rigidbody2D* rigid = nullptr;            // the rider's body (this object's)
    Waypoint* currentWaypoint = nullptr;             // whose pose the rider shows
    bool isPeakReached = false;
    float expectedRampTime = 0.0f;  // the current crossing's duration: seconds while computed, then milliseconds
    float expectedFallTime = 2.0f;  // upper bound of the crash path's duration, seconds
    bool waypointSystemBypass = false;  // physics moves the rider; written only by RigidbodyState
    float speed = 12.0f;                // units per second along the crossing, and the launch impulse
    bool leftToRight = true;            // (scene) the direction
    bool swipeEnabled = false;          // tricks (taps and holds) may start now
    bool defaultLeftToRight = true;
    bool defaultFlipX = false;
    engine::Vector3 defaultStartPos;
    bool isAnimPlaying = false;  // a trick routine is running
    bool hasFallen = false;
    float defaultSpeed = 16.0f;  // speed at the start of a ride
    engine::WaitForSeconds waitSpinMS{0.45f};  // animSpinDuration, made at creation
    engine::WaitForSeconds wait10MS{0.1f};     // 0.1 s
    float animSpinDuration = 0.45f;
    float animRampBeginDuration = 0.5f;
    LanguageSetterText* helperText = nullptr;  // (scene) the help line
    engine::Image* jumpSlider1 = nullptr;      // (scene) jump gauge; its fill is the one read
    engine::Image* jumpSlider2 = nullptr;      // (scene) second gauge image, always the same fill
    engine::Button* jumpButton = nullptr;      // (scene) interactable only while crossing
    std::vector<engine::Color> jumpColors;     // (scene) jump rating colours, perfect first; at least four
    float doubleTapThreshold = 0.2f;  // seconds from the end of a tap to its evaluation
    float holdThreshold = 0.25f;      // shorter touches are taps, longer stationary ones holds
    float touchDuration = 0.0f;       // seconds the current touch has lasted; 0 with no finger down
    engine::Touch touch;              // the first finger's record, copied each frame a finger is down

    // ---- The thirteen virtual operations, in slot order.
    virtual void PhysicsStep() {}
    // A tap, evaluated doubleTapThreshold after it ended: one tap flips, more hold. Only while tricks are
    // accepted and none plays; otherwise nothing, and other pending evaluations stay.
    virtual void CheckTouch();
    // Every frame of a hold: a spin in a random direction, on the same conditions.
    virtual void CheckHold();
    virtual void SetSpeed(float value) { (void)value; }
    virtual void Peak() {}
    virtual void OnActivated() {}
    // The crash: the trick stops unpaid and the rider slides down the crash path of its side, over
    // min(crashPathLength / speed, expectedFallTime) seconds; then CrashPathEnded.
    virtual void AnimFall();
    // From the start position (mirrored after a crash on the other side) along the entry path over
    // animRampBeginDuration, then the crossing.
    virtual void AnimRampEntering();
    virtual void ClickedJump() {}
    virtual void ResetUI() {}
    virtual void RampEntering() {}
    // The jump gauge of a crossing: both images fill to 1 over the first half, sink to gaugeLowFill over the
    // second, then fill again.
    virtual void DOFillAmount();
    virtual void RampOut() {}

    // ---- Tricks. AnimPlay starts a move by its name in Global::moves, or "fall" (the crash); each plays the
    // jump-move sound and vibrates first, whatever the name.
    void AnimPlay(std::string_view animName);
    engine::Routine AnimSpin(float angle);
    engine::Routine AnimHold();
    engine::Routine AnimFlip();

    // World positions of wayPoints, in list order, in a buffer of this rider's kept between calls (valid until
    // the next call): starting a crossing allocates nothing.
    std::span<const engine::Vector3> GetVectors();
    // Local rotation (0, facing, 0).
    void CheckRotation();
    // Applies the pose of wayPoints[index]; an index outside the list is refused and changes nothing.
    void CheckWaypoint(int index);
    // Reverses the direction and loads the other crossing path, taking the pose of its first point.
    void ChangeWay();
    // true: dynamic, simulated, x frozen (physics moves the rider); false: kinematic, unsimulated, unconstrained.
    void RigidbodyState(bool willOpen);
    // Rides wayPoints over the crossing time at the current speed; RampOut at the end.
    void AnimRamp();
    // The crossing's extras: help line, rolling sound, jump button, gauge; tricks off.
    void RampIn();
    void OpenSwipeEnabled();

    // Rotation about the vertical axis for the current direction: -180 left to right, else 0.
    float Facing() const;
    // Path length of a crossing in the current direction.
    float CrossingLength() const;

    // Where the gauge sinks to in the second half of a crossing.
    static constexpr float gaugeLowFill = 0.03f;

protected:
    std::vector<engine::Vector3> pathPoints;  // GetVectors' buffer
    enum class Trick { Spin, Hold, Flip };

    // A trick's last step, after its speed gain: what the ride pays for it (nothing here).
    virtual void TrickEnded(Trick trick) { (void)trick; }
    // A trick still playing at ramp contact: the crash, here with the speed kept.
    virtual void CrashFromTrick() { AnimFall(); }
    // The crash path has ended, after fallDuration seconds of game time; the rider's collider is off.
    virtual void CrashPathEnded(float fallDuration) { (void)fallDuration; }

    // The rider back at its start, still and path-driven: no tween, routine or pending call; tricks off,
    // speed defaultSpeed; the help line at "jump".
    void ResetRider();
    // The jump's shared part: click sound, vibration, jump button off, gauge stopped, speed + fill x the hub's
    // jump multiplier.
    void TakeJump(float fill);
    // The end of the crossing without the impulse: help line, sound, jump button and gauge off, tricks on, the
    // rising pose, physics on.
    void LeaveRamp();
    // The launch: an upward impulse of speed.
    void LaunchImpulse();
    // The ramp's contact: a crash while a trick plays; otherwise physics off and, unless after a crash, the
    // next crossing.
    void LandOnRamp();

    // A fill-amount tween of an image, killed by the image's address (KillFill).
    static engine::Tween FillTo(engine::Image* image, float to, float seconds);
    static void KillFill(engine::Image* image);
    // Stops both gauge tweens; with empty, both fills go to 0.
    void StopGauge(bool empty);

    void OnCreate() override;
    void OnEnable() override;
    void OnUpdate() override;
    void OnPhysicsStep() override;

    // wayPoints = the crossing path of the current direction.
    void LoadCrossingPath();
    // Shows the hub's sprite of that pose on skaterSprite; an index the hub refuses is logged and shows nothing.
    void ShowPose(int spriteIndex);
    // Sets the horizontal flip of skaterSprite.
    void SetFlipX(bool flip);
    bool FlipX() const;
};
