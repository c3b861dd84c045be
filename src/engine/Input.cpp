/*
 * Turns posted events into one steady picture of touches, buttons and keys per frame. OnFrameBegin
 * lets the sources post, then BeginFrame ages the previous frame's state, takes the queue and
 * passes each event through Blocked and then Apply, which hands finger events to FingerDown,
 * FingerMove and FingerEnd. The arrays touches and slots run in parallel: the same index is the
 * same finger, and only the first touchCount entries count. The left mouse button can travel the
 * same finger path, as source Mouse with id 0.
 */
#include "engine/Input.h"

#include <algorithm>

#include "engine/Device.h"
#include "engine/InputSource.h"
#include "engine/Scene.h"

namespace engine {
namespace {
// Lives as long as the program, so GetTouch and GetWorldTouch can return it by reference for a bad
// index.
const Touch noTouch{};
}  // namespace

Input& Input::Main() {
    static Input input;
    return input;
}

// The reference points into the touches array. BeginFrame packs that array, so a reference kept
// across frames may show another finger.
const Touch& Input::GetTouch(int index) const {
    if (index < 0 || index >= touchCount) return noTouch;
    return touches[index];
}

int Input::WorldTouchCount() const {
    int count = 0;
    for (int i = 0; i < touchCount; ++i) count += slots[i].takenByUI ? 0 : 1;
    return count;
}

const Touch& Input::GetWorldTouch(int index) const {
    if (index < 0) return noTouch;
    for (int i = 0; i < touchCount; ++i) {
        if (slots[i].takenByUI) continue;
        // Counts index down over the untaken touches only. With touches taken, free, free and
        // index 1, the second touch lowers it to 0 and the third is returned.
        if (index-- == 0) return touches[i];
    }
    return noTouch;
}

// The flag sits in the slot, which BeginFrame moves together with its touch, so the mark follows
// the finger until it ends.
bool Input::TakeForUI(int fingerId) {
    for (int i = 0; i < touchCount; ++i) {
        if (touches[i].fingerId == fingerId) {
            slots[i].takenByUI = true;
            return true;
        }
    }
    return false;
}

bool Input::IsTakenByUI(int fingerId) const {
    for (int i = 0; i < touchCount; ++i) {
        if (touches[i].fingerId == fingerId) return slots[i].takenByUI;
    }
    return false;
}

bool Input::GetMouseButtonDown(int button) const { return button >= 0 && button < 3 && mouseDown[button]; }
bool Input::GetMouseButtonUp(int button) const { return button >= 0 && button < 3 && mouseUp[button]; }
bool Input::GetMouseButton(int button) const { return button >= 0 && button < 3 && mouseHeld[button]; }
// One bit per KeyCode value: Return is value 1, so its mask is 2. Only presses are recorded, and
// BeginFrame clears them.
bool Input::GetKeyDown(KeyCode key) const { return (keysDown & (1u << static_cast<int>(key))) != 0; }

float Input::Dpi() { return Device::Dpi(); }

// Scales with the screen, so a 320 dpi display gives 80 pixels. The fallback also covers a
// negative density.
float Input::TapDistancePixels() {
    const float dpi = Device::Dpi() > 0.0f ? Device::Dpi() : fallbackDpi;
    return dpi * tapDistanceInches;
}

void Input::Post(InputEvent event) { queue.push_back(std::move(event)); }

// A source is stored once, since a second entry would feed its input twice per frame. The pointers
// are not owned: a source must be removed before it is destroyed.
void Input::AddSource(InputSource* source) {
    if (source && std::find(sources.begin(), sources.end(), source) == sources.end()) sources.push_back(source);
}

void Input::RemoveSource(InputSource* source) { std::erase(sources, source); }

// The multi-touch setting is kept too. As the held buttons are forgotten, a release that arrives
// later without a new press is ignored.
void Input::Reset() {
    touches = {};
    slots = {};
    touchCount = 0;
    queue.clear();
    processing.clear();
    mouseHeld = {};
    mouseDown = {};
    mouseUp = {};
    mouseChangedThisFrame = false;
    mousePosition = {};
    scroll = 0.0f;
    typed.clear();
    keysDown = 0;
    hasLastTap = false;
    lastTapCount = 0;
    lastFrameTime = 0.0;
    textInputWanted = false;
}

void Input::OnFrameBegin(Scene& scene) {
    // Indexing with the size read anew on each pass stays valid when a source adds another one
    // while it feeds.
    for (size_t i = 0; i < sources.size(); ++i) sources[i]->FeedInput(*this, scene);
    // Runs after the sources, so what they post is applied in this same frame.
    BeginFrame(scene.GetTime().unscaledTime);
}

// Compares source and id together because two sources may use the same id. A touch that ended this
// frame is still found.
int Input::FindTouch(InputEvent::Source source, int64_t id) const {
    for (int i = 0; i < touchCount; ++i) {
        if (slots[i].source == source && slots[i].sourceId == id) return i;
    }
    return -1;
}

int Input::RealFingerCount() const {
    int count = 0;
    for (int i = 0; i < touchCount; ++i) {
        const TouchPhase phase = touches[i].phase;
        if (slots[i].source != InputEvent::Source::Mouse && phase != TouchPhase::Ended && phase != TouchPhase::Canceled) {
            ++count;
        }
    }
    return count;
}

// Tells whether an event must wait for the next frame. A finger waits on its own slot, while all
// mouse buttons and moves share one flag, so a move posted between a press and a release keeps its
// place. Wheel, text and key events never wait.
bool Input::Blocked(const InputEvent& event) const {
    using Type = InputEvent::Type;
    switch (event.type) {
        case Type::FingerDown:
        case Type::FingerMove:
        case Type::FingerUp:
        case Type::FingerCancel: {
            const int index = FindTouch(event.source, event.id);
            return index >= 0 && slots[index].changedThisFrame;
        }
        case Type::MouseDown:
        case Type::MouseUp:
        case Type::MouseMove:
            return mouseChangedThisFrame;
        default:
            return false;
    }
}

void Input::BeginFrame(double realTime) {
    // Touches that ended last frame are gone; the others stand still until an event moves them.
    int kept = 0;
    for (int i = 0; i < touchCount; ++i) {
        if (touches[i].phase == TouchPhase::Ended || touches[i].phase == TouchPhase::Canceled) continue;
        // kept never exceeds i, so packing in place overwrites no touch still to be read, and the
        // order stays.
        touches[kept] = touches[i];
        slots[kept] = slots[i];
        ++kept;
    }
    touchCount = kept;
    // A clock that runs backwards gives 0 rather than a negative deltaTime.
    const float frameSeconds = static_cast<float>(std::max(0.0, realTime - lastFrameTime));
    lastFrameTime = realTime;
    for (int i = 0; i < touchCount; ++i) {
        touches[i].phase = TouchPhase::Stationary;
        touches[i].deltaPosition = {};
        touches[i].deltaTime = frameSeconds;
        slots[i].changedThisFrame = false;
    }
    mouseDown = {};
    mouseUp = {};
    mouseChangedThisFrame = false;
    scroll = 0.0f;
    typed.clear();
    keysDown = 0;

    // Events of a finger that already started or ended this frame wait for the next one, in order.
    processing.swap(queue);
    queue.clear();
    for (InputEvent& event : processing) {
        // Asked just before each event is applied, so it sees the changes made by the events ahead
        // of it.
        if (Blocked(event)) {
            queue.push_back(std::move(event));
            continue;
        }
        Apply(event, realTime);
    }
    processing.clear();
}

void Input::Apply(const InputEvent& event, double realTime) {
    using Type = InputEvent::Type;
    switch (event.type) {
        case Type::FingerDown: {
            const int index = FindTouch(event.source, event.id);
            if (index >= 0) {
                FingerMove(index, event.position);  // a repeated down of a finger that is down
            } else {
                FingerDown(event.source, event.id, event.position, realTime);
            }
            break;
        }
        case Type::FingerMove: {
            const int index = FindTouch(event.source, event.id);
            // Moves of an unknown finger are dropped, for example one that FingerDown refused.
            if (index >= 0) FingerMove(index, event.position);
            break;
        }
        case Type::FingerUp:
        case Type::FingerCancel: {
            const int index = FindTouch(event.source, event.id);
            if (index < 0) break;
            const bool canceled = event.type == Type::FingerCancel;
            // A cancel keeps the last known position, because the position in its event need not
            // mean anything.
            FingerEnd(index, canceled ? touches[index].position : event.position, canceled, realTime);
            break;
        }
        case Type::MouseDown: {
            if (event.id < 0 || event.id > 2) break;
            mousePosition = event.position;
            // A repeated press without a release updates the position but gives no second
            // mouseDown.
            if (mouseHeld[event.id]) break;
            mouseHeld[event.id] = mouseDown[event.id] = true;
            mouseChangedThisFrame = true;
            // Only the left button makes a touch, and only while no real finger is down. The
            // button state above is set either way.
            if (event.id == 0 && RealFingerCount() == 0) {
                FingerDown(InputEvent::Source::Mouse, 0, event.position, realTime);
            }
            break;
        }
        case Type::MouseUp: {
            if (event.id < 0 || event.id > 2) break;
            mousePosition = event.position;
            if (!mouseHeld[event.id]) break;
            mouseHeld[event.id] = false;
            mouseUp[event.id] = true;
            mouseChangedThisFrame = true;
            if (event.id == 0) {
                const int index = FindTouch(InputEvent::Source::Mouse, 0);
                // The touch can be absent when a finger was down at the time of the press.
                if (index >= 0) FingerEnd(index, event.position, false, realTime);
            }
            break;
        }
        case Type::MouseMove: {
            mousePosition = event.position;
            const int index = FindTouch(InputEvent::Source::Mouse, 0);
            if (index >= 0) FingerMove(index, event.position);
            break;
        }
        case Type::MouseWheel:
            scroll += event.wheel;
            break;
        case Type::Text:
            typed += event.text;
            break;
        case Type::Key:
            keysDown |= 1u << static_cast<int>(event.key);
            break;
    }
}

void Input::FingerDown(InputEvent::Source source, int64_t id, Vector2 position, double realTime) {
    // A finger past the limit gets no slot, so its later moves and release are ignored as well.
    // Touches that ended this frame still take up room.
    if (touchCount >= maxTouches) return;
    int active = 0;
    for (int i = 0; i < touchCount; ++i) {
        if (touches[i].phase != TouchPhase::Ended && touches[i].phase != TouchPhase::Canceled) ++active;
    }
    if (!multiTouch && active > 0) return;
    // The lowest finger id that no touch of this frame uses.
    int fingerId = 0;
    // Each hit raises the candidate and restarts the scan, since the new id may belong to a touch
    // already passed. With ids 1, 0 in the array it tries 0, then 1, and settles on 2.
    for (bool taken = true; taken; ) {
        taken = false;
        for (int i = 0; i < touchCount; ++i) {
            if (touches[i].fingerId == fingerId) {
                taken = true;
                ++fingerId;
                break;
            }
        }
    }
    Touch& t = touches[touchCount];
    t = Touch{};
    t.fingerId = fingerId;
    t.position = t.rawPosition = position;
    t.phase = TouchPhase::Began;
    t.deltaTime = 0.0f;
    // The small tolerance keeps a gap of exactly the interval from failing through rounding. The
    // gap runs from the previous touch's end to this one's start, so how long that touch was held
    // does not matter.
    const bool follows = hasLastTap && realTime - lastTapTime <= tapIntervalSeconds + 1e-9 &&
                         Vector2::Distance(position, lastTapPosition) <= TapDistancePixels();
    t.tapCount = follows ? lastTapCount + 1 : 1;
    // Marked as changed, so further events of this finger wait until the next frame.
    slots[touchCount] = {source, id, true, false};
    ++touchCount;
}

void Input::FingerMove(int index, Vector2 position) {
    Touch& t = touches[index];
    if (position == t.position) return;
    // Steps add up within a frame: from x 100 to 110 and then 125 gives a delta of 25.
    t.deltaPosition = t.deltaPosition + (position - t.position);
    t.position = position;
    // Began must survive a move in the same frame, or readers would miss the start of the touch.
    if (t.phase != TouchPhase::Began) t.phase = TouchPhase::Moved;
}

void Input::FingerEnd(int index, Vector2 position, bool canceled, double realTime) {
    Touch& t = touches[index];
    t.deltaPosition = t.deltaPosition + (position - t.position);
    t.position = position;
    t.phase = canceled ? TouchPhase::Canceled : TouchPhase::Ended;
    slots[index].changedThisFrame = true;
    if (slots[index].takenByUI) {
        // A canceled touch that the UI did not take leaves the earlier tap history as it was.
        hasLastTap = false;  // a press on the UI is no tap of the world: the next touch counts from 1
    } else if (!canceled) {
        hasLastTap = true;
        lastTapTime = realTime;
        lastTapPosition = position;
        lastTapCount = t.tapCount;
    }
}

}  // namespace engine
