#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/InputEvent.h"
#include "engine/SceneSystem.h"
#include "engine/Touch.h"
#include "engine/Vector2.h"

namespace engine {

class InputSource;

// Touches, mouse and keys of the current frame. Events from the window, scripts and bots are queued (Post)
// and applied at the start of the frame (OnFrameBegin), so every component sees the same state for the whole
// frame. A finger starts and ends at most once per frame: a release that comes in the same frame as its
// press is applied in the next frame, so no tap is lost.
//
// The left mouse button acts as finger 0 while no real finger is down (desktop play). Tap counting: a touch
// that begins within tapIntervalSeconds (0.3 s, real time) of the end of the previous touch and within
// tapDistanceInches (0.25 inch: 40 pixels at the 160 dpi assumed when the device reports none) of where it
// ended counts one more than that touch, otherwise 1.
//
// Touches taken by the UI: a touch that begins on a UI element (the UI system calls TakeForUI in the frame it
// begins) belongs to the UI for its whole life. World touches are the others: what the game's world (the ride's
// taps and holds) reads, so a press on a button is never also a touch of the world. A taken touch that ends
// leaves no tap history, so the next world touch counts from 1.
//
// Main() is the application's input; tests may make their own and drive BeginFrame directly.
class Input : public SceneSystem {
public:
    static constexpr int maxTouches = 10;
    static constexpr double tapIntervalSeconds = 0.3;
    static constexpr float tapDistanceInches = 0.25f;
    static constexpr float fallbackDpi = 160.0f;

    static Input& Main();

    int TouchCount() const { return touchCount; }
    // A record with fingerId -1 and phase Canceled when index is out of range.
    const Touch& GetTouch(int index) const;
    // Touches that the UI has not taken, in the order of GetTouch; GetWorldTouch gives the same empty record as
    // GetTouch when index is out of range.
    int WorldTouchCount() const;
    const Touch& GetWorldTouch(int index) const;
    // The touch of fingerId belongs to the UI until it ends; false when no such touch is down.
    bool TakeForUI(int fingerId);
    bool IsTakenByUI(int fingerId) const;
    bool GetMouseButtonDown(int button) const;
    bool GetMouseButtonUp(int button) const;
    bool GetMouseButton(int button) const;
    Vector2 MousePosition() const { return mousePosition; }
    float MouseScrollDelta() const { return scroll; }
    // Text typed during this frame, UTF-8.
    const std::string& InputString() const { return typed; }
    bool GetKeyDown(KeyCode key) const;
    // The screen's density in dots per inch; 0 when the device reports none (Device::Dpi, --dpi overrides).
    static float Dpi();
    static float TapDistancePixels();

    // Multi-touch off: fingers that go down while another finger is down are ignored.
    void SetMultiTouchEnabled(bool enabled) { multiTouch = enabled; }
    bool MultiTouchEnabled() const { return multiTouch; }
    // A text field wants typed text (the window starts SDL text input, a phone would show its keyboard).
    void RequestTextInput(bool wanted) { textInputWanted = wanted; }
    bool TextInputRequested() const { return textInputWanted; }

    void Post(InputEvent event);
    void AddSource(InputSource* source);
    void RemoveSource(InputSource* source);
    // Forgets every touch, button, queued event and the tap history (sources stay).
    void Reset();

    void OnFrameBegin(Scene& scene) override;
    // Applies the queued events as one frame at realTime (seconds of the real clock).
    void BeginFrame(double realTime);

private:
    struct Slot {
        InputEvent::Source source = InputEvent::Source::Injected;
        int64_t sourceId = 0;
        bool changedThisFrame = false;  // began, ended or was canceled this frame
        bool takenByUI = false;         // began on a UI element
    };

    int FindTouch(InputEvent::Source source, int64_t id) const;
    bool Blocked(const InputEvent& event) const;
    void Apply(const InputEvent& event, double realTime);
    void FingerDown(InputEvent::Source source, int64_t id, Vector2 position, double realTime);
    void FingerMove(int index, Vector2 position);
    void FingerEnd(int index, Vector2 position, bool canceled, double realTime);
    int RealFingerCount() const;

    std::array<Touch, maxTouches> touches{};
    std::array<Slot, maxTouches> slots{};
    int touchCount = 0;
    std::vector<InputEvent> queue;
    std::vector<InputEvent> processing;
    std::vector<InputSource*> sources;

    std::array<bool, 3> mouseHeld{};
    std::array<bool, 3> mouseDown{};
    std::array<bool, 3> mouseUp{};
    bool mouseChangedThisFrame = false;
    Vector2 mousePosition;
    float scroll = 0.0f;
    std::string typed;
    uint32_t keysDown = 0;

    bool hasLastTap = false;
    double lastTapTime = 0.0;
    Vector2 lastTapPosition;
    int lastTapCount = 0;
    double lastFrameTime = 0.0;
    bool multiTouch = true;
    bool textInputWanted = false;
};

}  // namespace engine
