/*
 * Turns touch phases into at most one classified swipe per press. A detection step asks the touch
 * source to record the press points, measures the line between them in centimetres, and on success
 * stores direction and velocity and calls the subscribers. Steps come from the per-frame update
 * once someone has subscribed, or from a direction query. Both share the same static state, so a
 * query can itself raise the event.
 */
#include "input/ManagerSwipe.h"

#include "engine/Input.h"
#include "engine/Time.h"

// The straight directions come before the diagonals, and vertical before horizontal. With four
// directions the unit swipe (0.6, 0.8) passes both Up (0.8) and Right (0.6) against 0.5, and Up
// wins by its place.
const std::vector<std::pair<Swipe, engine::Vector2>>& ManagerSwipe::CardinalDirections() {
    static const std::vector<std::pair<Swipe, engine::Vector2>> cardinalDirections = {
        {Swipe::Up, CardinalDirection::Up},           {Swipe::Down, CardinalDirection::Down},
        {Swipe::Right, CardinalDirection::Right},     {Swipe::Left, CardinalDirection::Left},
        {Swipe::UpRight, CardinalDirection::UpRight}, {Swipe::UpLeft, CardinalDirection::UpLeft},
        {Swipe::DownRight, CardinalDirection::DownRight}, {Swipe::DownLeft, CardinalDirection::DownLeft},
    };
    return cardinalDirections;
}

// ---------------------------------------------------------------- component

void ManagerSwipe::OnCreate() {
    instance = this;
    float density = engine::Input::Dpi();
    // At 72 dots per inch this gives about 28.3 pixels per centimetre, so the default minimum of
    // 0.5 cm is about 14 pixels.
    if (density == 0.0f) density = defaultDPI;
    dpcm = density / dpcmFactor;
}

void ManagerSwipe::OnUpdate() {
    if (autoDetectSwipes) DetectSwipe();
}

void ManagerSwipe::OnDestroy() {
    // The detector stays class-wide; it only stops reading this component's settings.
    if (instance == this) instance = nullptr;
}

// ---------------------------------------------------------------- event

ManagerSwipe::SubscriptionId ManagerSwipe::SubscribeOnSwipeDetected(OnSwipeDetectedHandler handler) {
    const SubscriptionId id = nextSubscription++;
    onSwipeDetected.emplace_back(id, std::move(handler));
    autoDetectSwipes = true;
    return id;
}

void ManagerSwipe::UnsubscribeOnSwipeDetected(SubscriptionId id) {
    for (auto it = onSwipeDetected.begin(); it != onSwipeDetected.end(); ++it) {
        if (it->first == id) {
            onSwipeDetected.erase(it);
            // Erasing invalidates the iterator, so the loop must end here.
            break;
        }
    }
    autoDetectSwipes = false;
}

// ---------------------------------------------------------------- input sources

double ManagerSwipe::GameTime() { return instance ? instance->time().time : 0.0; }

bool ManagerSwipe::RecordPress(Press press, engine::Vector2 position) {
    // True means both end points are set and the swipe can be measured. Only a new press clears
    // swipeEnded, which re-arms detection.
    switch (press) {
        case Press::Began:
            firstPressPos = position;
            swipeStartTime = static_cast<float>(GameTime());
            swipeEnded = false;
            return false;
        case Press::Ended:
            secondPressPos = position;
            return true;
        case Press::Held:
            // Measured as far as it has gone, when a swipe may fire before the finger lifts.
            if (instance && instance->triggerSwipeAtMinLength) {
                secondPressPos = position;
                return true;
            }
            return false;
    }
    return false;
}

bool ManagerSwipe::GetTouchInput() {
    const engine::Input& input = engine::Input::Main();
    if (input.TouchCount() == 0) return false;
    const engine::Touch& touch = input.GetTouch(0);  // other fingers are ignored
    switch (touch.phase) {
        case engine::TouchPhase::Began: return RecordPress(Press::Began, touch.position);
        case engine::TouchPhase::Ended: return RecordPress(Press::Ended, touch.position);
        default: return RecordPress(Press::Held, touch.position);  // Moved, Stationary, Canceled
    }
}

bool ManagerSwipe::GetMouseInput() {
    const engine::Input& input = engine::Input::Main();
    const engine::Vector2 position = input.MousePosition();
    if (input.GetMouseButtonDown(0)) return RecordPress(Press::Began, position);
    if (input.GetMouseButtonUp(0)) return RecordPress(Press::Ended, position);
    return RecordPress(Press::Held, position);
}

// ---------------------------------------------------------------- detection

void ManagerSwipe::DetectSwipe() {
    // Without a component there are no settings to read: nothing is detected.
    if (!instance || !GetTouchInput()) {
        // Clearing here limits a swipe recognised on release to that frame: the next step finds no
        // touch and resets it.
        swipeDirection = Swipe::None;
        return;
    }
    // The direction is left as it is, so several direction queries in the release frame get the
    // same answer and the event is raised once.
    if (swipeEnded) return;  // this touch has produced its swipe already

    const engine::Vector2 currentSwipe = secondPressPos - firstPressPos;
    // At 28.3 pixels per centimetre, 20 pixels are about 0.71 cm and pass the default 0.5, while
    // 10 pixels are about 0.35 cm and do not.
    if (currentSwipe.Length() / dpcm >= instance->minSwipeLength) {
        swipeEndTime = static_cast<float>(GameTime());
        // The swipe vector times (not divided by) its duration.
        swipeVelocity = currentSwipe * (swipeEndTime - swipeStartTime);
        swipeDirection = GetSwipeDirByTouch(currentSwipe);
        // Set before the handlers run, so a handler that queries a direction returns early above
        // instead of raising the event again.
        swipeEnded = true;
        if (!onSwipeDetected.empty()) {
            // A handler may (un)subscribe while the event is raised: raise it to the handlers of this moment.
            const auto handlers = onSwipeDetected;
            for (const auto& [id, handler] : handlers) {
                if (handler) handler(swipeDirection, swipeVelocity);
            }
        }
    } else if (!instance->triggerSwipeAtMinLength) {
        swipeDirection = Swipe::None;
    }
    // Too short while the finger may still travel further: the direction is kept.
}

bool ManagerSwipe::IsSwiping() { return swipeDirection != Swipe::None; }

bool ManagerSwipe::IsSwipingDirection(Swipe swipeDir) {
    DetectSwipe();
    return swipeDirection == swipeDir;
}

bool ManagerSwipe::IsDirection(engine::Vector2 direction, engine::Vector2 cardinalDirection) {
    // For unit swipes, 0.906 admits about 25 degrees either side of a straight direction, but
    // about 50 either side of a diagonal, whose length raises the dot product. Trying the straight
    // ones first keeps their sectors intact. Without a component the four-direction threshold
    // applies.
    const float threshold = instance && instance->useEightDirections ? eightDirAngle : fourDirAngle;
    const float dot = direction.x * cardinalDirection.x + direction.y * cardinalDirection.y;
    return dot > threshold;
}

Swipe ManagerSwipe::GetSwipeDirByTouch(engine::Vector2 currentSwipe) {
    const float length = currentSwipe.Length();
    // A zero-length swipe stays the zero vector instead of dividing by zero; its dot products are
    // 0, so the result is None.
    const engine::Vector2 unit = length > 0.0f ? currentSwipe / length : engine::Vector2{};
    for (const auto& [swipe, vector] : CardinalDirections()) {
        if (IsDirection(unit, vector)) return swipe;
    }
    return Swipe::None;
}
