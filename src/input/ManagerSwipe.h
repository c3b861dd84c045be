#pragma once
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "engine/Component.h"
#include "engine/Vector2.h"
#include "input/CardinalDirection.h"
#include "input/Swipe.h"

// Recognises a swipe of the first finger: the straight line from where it touched down to where it lifted
// (or, with triggerSwipeAtMinLength, to where it is once it has gone far enough), at least minSwipeLength
// centimetres long on the physical screen, classified into four or eight directions. The result is raised
// through OnSwipeDetected and answered by the polling queries (IsSwipingUp...).
//
// The detection state is class-wide: every component and caller shares one detector, and the settings of the
// most recently created component are the ones every detection step reads. Positions are screen pixels from
// the bottom-left corner; times are seconds of the scaled game clock. Nothing in the game subscribes to it
// today: the ride reads its taps and holds itself. Main thread only.
class ManagerSwipe : public engine::Component {
public:
    using OnSwipeDetectedHandler = std::function<void(Swipe swipeDirection, engine::Vector2 swipeVelocity)>;
    // Identifies one subscription of OnSwipeDetected.
    using SubscriptionId = uint64_t;

    static constexpr const char* tag = "ManagerSwipe";
    static constexpr float eightDirAngle = 0.906f;  // dot-product threshold with eight directions
    static constexpr float fourDirAngle = 0.5f;     // dot-product threshold with four directions
    static constexpr float defaultDPI = 72.0f;      // density assumed when the device reports none
    static constexpr float dpcmFactor = 2.54f;      // centimetres per inch

    // (scene) settings
    float minSwipeLength = 0.5f;           // centimetres of screen
    bool triggerSwipeAtMinLength = false;  // recognise while the finger is still down, once long enough
    bool useEightDirections = false;

    // ---- The class-wide state, read by tests.
    // Directions in the order they are tried; the order decides ties.
    static const std::vector<std::pair<Swipe, engine::Vector2>>& CardinalDirections();
    static engine::Vector2 SwipeVelocity() { return swipeVelocity; }
    static float Dpcm() { return dpcm; }
    static bool AutoDetectSwipes() { return autoDetectSwipes; }
    static Swipe SwipeDirection() { return swipeDirection; }
    static ManagerSwipe* Instance() { return instance; }

    // ---- OnSwipeDetected. Subscribing switches the per-frame detection on; unsubscribing any handler
    // switches it off, also while other handlers stay subscribed.
    static SubscriptionId SubscribeOnSwipeDetected(OnSwipeDetectedHandler handler);
    static void UnsubscribeOnSwipeDetected(SubscriptionId id);

    // One detection step: its result is SwipeDirection(), and the event when a swipe is recognised.
    static void DetectSwipe();
    // The last step's result is not None; runs no step.
    static bool IsSwiping();
    // Runs a detection step, then compares its result.
    static bool IsSwipingDirection(Swipe swipeDir);
    static bool IsSwipingUp() { return IsSwipingDirection(Swipe::Up); }
    static bool IsSwipingDown() { return IsSwipingDirection(Swipe::Down); }
    static bool IsSwipingLeft() { return IsSwipingDirection(Swipe::Left); }
    static bool IsSwipingRight() { return IsSwipingDirection(Swipe::Right); }
    static bool IsSwipingUpLeft() { return IsSwipingDirection(Swipe::UpLeft); }
    static bool IsSwipingUpRight() { return IsSwipingDirection(Swipe::UpRight); }
    static bool IsSwipingDownLeft() { return IsSwipingDirection(Swipe::DownLeft); }
    static bool IsSwipingDownRight() { return IsSwipingDirection(Swipe::DownRight); }

    // The two input sources: each records the press and release points and answers whether a detection step
    // should measure the swipe now. DetectSwipe reads the touch source; the mouse source (primary button)
    // keeps the same contract and is not wired to it.
    static bool GetTouchInput();
    static bool GetMouseInput();

    // The dot product of the two vectors is strictly above the mode's threshold.
    static bool IsDirection(engine::Vector2 direction, engine::Vector2 cardinalDirection);
    // The first direction, in CardinalDirections() order, that the unit swipe passes; None when none does.
    static Swipe GetSwipeDirByTouch(engine::Vector2 currentSwipe);

protected:
    void OnCreate() override;
    void OnUpdate() override;
    void OnDestroy() override;

private:
    // The press phases both sources map to.
    enum class Press { Began, Ended, Held };
    static bool RecordPress(Press press, engine::Vector2 position);
    static double GameTime();

    static inline std::vector<std::pair<SubscriptionId, OnSwipeDetectedHandler>> onSwipeDetected;
    static inline SubscriptionId nextSubscription = 1;
    static inline engine::Vector2 swipeVelocity;
    static inline float dpcm = defaultDPI / dpcmFactor;
    static inline float swipeStartTime = 0.0f;
    static inline float swipeEndTime = 0.0f;
    static inline bool autoDetectSwipes = false;
    static inline bool swipeEnded = false;
    static inline Swipe swipeDirection = Swipe::None;
    static inline engine::Vector2 firstPressPos;
    static inline engine::Vector2 secondPressPos;
    static inline ManagerSwipe* instance = nullptr;
};
