/*
 * Plays a script as a small state machine that advances once per call of FeedInput. Each call
 * starts or continues the command at the current index and goes on to the next ones until a
 * command needs a later frame, fails or ends the game. Run holds the steps of a single command:
 * its stage tells a press still to be made from one to be released, and its start time measures
 * waits, holds and swipes. Failing and quitting both set the finished flag, after which FeedInput
 * does nothing.
 */
#include "engine/InputScriptPlayer.h"

#include <algorithm>

#include "engine/Device.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/LogLine.h"
#include "engine/NumberText.h"
#include "engine/RectTransform.h"
#include "engine/Scene.h"
#include "engine/ScreenshotSchedule.h"
#include "engine/Selectable.h"
#include "engine/UISystem.h"

namespace engine {
namespace {
using Kind = InputScript::Command::Kind;
// In seconds. Frame times add up with rounding errors, so an elapsed time of 0.2999999 has to
// count as 0.3; without this margin a wait or hold could last one frame too long.
constexpr double timeTolerance = 1e-6;

// The first active object of that name under a canvas, in hierarchy order; notes whether an inactive one exists.
GameObject* FindActiveUiObject(const std::vector<GameObject*>& list, std::string_view name, bool& inactiveSeen) {
    // Depth first, with an object tested before its children. Inactive objects are searched too,
    // which is how an inactive match gets noted, but a destroyed object is skipped with everything
    // below it.
    for (GameObject* o : list) {
        if (o->IsDestroyed()) continue;
        if (o->name == name) {
            if (o->activeInHierarchy() && o->GetComponent<RectTransform>()) return o;
            if (!o->activeInHierarchy()) inactiveSeen = true;
        }
        if (GameObject* found = FindActiveUiObject(o->children(), name, inactiveSeen)) return found;
    }
    return nullptr;
}
}  // namespace

// The UI system is held by reference and the schedule by plain pointer, so both must outlive the
// player. The schedule may be null: screenshot commands are then passed over as done.
InputScriptPlayer::InputScriptPlayer(InputScript scriptValue, std::string scriptName, UISystem& uiValue,
                                     ScreenshotSchedule* schedule)
    : script(std::move(scriptValue)), name(std::move(scriptName)), ui(uiValue), screenshots(schedule) {}

// The checks run from the name to the object, its control, its place on the screen and what lies
// over it, and the first that fails gives the reason.
GameObject* InputScriptPlayer::FindClickTarget(Scene& scene, UISystem& ui, std::string_view objectName,
                                               std::string& reason) {
    // The reason is written only on failure: a click that works allocates nothing.
    auto quoted = [&] { return "'" + std::string(objectName) + "'"; };
    bool inactiveSeen = false;
    GameObject* object = FindActiveUiObject(scene.Roots(), objectName, inactiveSeen);
    if (!object) {
        reason = inactiveSeen ? quoted() + " is inactive" : "no active UI object named " + quoted();
        if (!inactiveSeen && scene.Find(objectName)) reason = quoted() + " is not a UI object";
        return nullptr;
    }
    Selectable* control = nullptr;
    for (const auto& c : object->Components()) {
        // With several active controls on the object, the last one decides whether it is
        // interactable.
        if (auto* s = dynamic_cast<Selectable*>(c.get()); s && s->IsActiveAndEnabled()) control = s;
    }
    if (!control) {
        reason = quoted() + " is not clickable (no button or other control)";
        return nullptr;
    }
    if (!control->IsInteractable()) {
        reason = quoted() + " is not clickable (not interactable)";
        return nullptr;
    }
    // Has to come before the centre is read and the raycast is made, since both depend on where
    // the UI currently stands.
    ui.PrepareFrame(scene);
    const Vector2 center = object->GetComponent<RectTransform>()->ScreenCenter();
    if (center.x < 0 || center.y < 0 || center.x > Device::ScreenWidth() || center.y > Device::ScreenHeight()) {
        reason = quoted() + " is off the screen";
        return nullptr;
    }
    GameObject* hit = ui.Raycast(center);
    // The handler is compared, not the object hit: a hit on another object still counts if its
    // pointer handler is the target.
    GameObject* handler = UISystem::PointerHandler(hit);
    if (handler != object) {
        reason = hit ? quoted() + " is covered by '" + hit->name + "'" : "nothing at the centre of " + quoted() + " takes the pointer";
        return nullptr;
    }
    return object;
}

// Only records the failure and asks to quit, so callers must still return. The failed flag sets
// the exit code, while the finished flag stops FeedInput. A message reads like "demo:12: click:
// 'Play' is inactive".
void InputScriptPlayer::Fail(const Command& command, const std::string& reason) {
    failure = name + ":" + std::to_string(command.line) + ": " + reason;
    Log::Error("#InputScript: " + failure);
    failed = true;
    finished = true;
    Device::RequestQuit();
}

// Fails the script itself, so a caller only has to stop. The far edges count as inside: on a
// 1280x720 screen (1280, 720) passes and (1281, 720) does not.
bool InputScriptPlayer::OnScreen(const Command& command, float x, float y) {
    const int w = Device::ScreenWidth(), h = Device::ScreenHeight();
    if (x <= w && y <= h) return true;
    Fail(command, "(" + NumberText::Shortest(x) + ", " + NumberText::Shortest(y) + ") is outside the " +
                      std::to_string(w) + "x" + std::to_string(h) + " screen");
    return false;
}

void InputScriptPlayer::FeedInput(Input& input, Scene& scene) {
    if (finished) return;
    const double now = scene.GetTime().unscaledTime;
    frame = scene.GetTime().frameCount;
    while (index < script.Commands().size()) {
        const Command& command = script.Commands()[index];
        const bool presses = command.kind == Kind::Tap || command.kind == Kind::Hold || command.kind == Kind::Swipe ||
                             command.kind == Kind::Click;
        // Tested before the command counts as started, so that its start time and log line belong
        // to the frame in which it really presses. With a release in frame 11, a wait may start in
        // frame 11 but a tap waits for frame 12.
        if (!started && presses && releaseFrame == frame) return;  // Input applies one change per finger and frame
        if (!started) {
            started = true;
            stage = 0;
            // Time runs from the frame the command starts in, so overshoot is not made up: if a
            // wait ends at 1.02 s instead of 1.00 s, the next one counts from 1.02 s.
            startTime = now;
            Log::Info(LogLine("#InputScript: line ") << command.line << ": " << command.source << " (frame "
                                                          << scene.GetTime().frameCount << ")");
        }
        const bool done = Run(command, input, scene, now);
        // Quit returns true but also sets finished, so it leaves here as a failure does, without
        // the end-of-script message below.
        if (finished || !done) return;
        ++index;
        started = false;
        // The picture is this frame's, taken at its end: what follows starts in the next frame, so a press or a key
        // written after the screenshot is not in it. A key or a typed text is a frame's too, as a player's are: the
        // frame's keys are a set and its text is applied before them, so two backspaces in one frame would be one,
        // and a text typed after a key would come first.
        if (command.kind == Kind::Screenshot || command.kind == Kind::Key || command.kind == Kind::Type) return;
    }
    // Reached in the same call as the last command's end, or one frame later if that was a
    // screenshot, key or text. An empty script ends in the first call.
    finished = true;
    Log::Info(LogLine("#InputScript: end of ") << name << " (frame " << scene.GetTime().frameCount << ")");
    if (quitWhenDone) Device::RequestQuit();
}

// False means either that the command needs another frame or that it failed; the caller tells them
// apart by the finished flag.
bool InputScriptPlayer::Run(const Command& c, Input& input, Scene& scene, double now) {
    InputInjector inject(input);
    const double elapsed = now - startTime;
    switch (c.kind) {
        case Kind::Wait:
            return elapsed + timeTolerance >= c.seconds;
        case Kind::Tap:
        case Kind::Hold:
            if (stage == 0) {
                if (!OnScreen(c, c.x1, c.y1)) return false;
                pressPoint = InputInjector::FromTopLeft(c.x1, c.y1);
                inject.TouchDown(fingerId, pressPoint);
                stage = 1;
                // Returning here puts the release in a later frame, even for a hold of 0 seconds,
                // which therefore acts like a tap.
                return false;
            }
            if (c.kind == Kind::Hold && elapsed + timeTolerance < c.seconds) return false;
            inject.TouchUp(fingerId, pressPoint);
            releaseFrame = frame;
            return true;
        case Kind::Swipe: {
            if (stage == 0) {
                // Both ends are checked before the press, so a bad end point fails the script
                // without leaving the finger down.
                if (!OnScreen(c, c.x1, c.y1) || !OnScreen(c, c.x2, c.y2)) return false;
                pressPoint = InputInjector::FromTopLeft(c.x1, c.y1);
                inject.TouchDown(fingerId, pressPoint);
                stage = 1;
                return false;
            }
            // The share of the path covered: 0.25 s into a swipe of 0.5 s gives about 0.5, the
            // midpoint. A duration of 0 goes straight to the end and avoids the division.
            const double t = c.seconds > 0 ? std::min(1.0, (elapsed + timeTolerance) / c.seconds) : 1.0;
            const Vector2 from = InputInjector::FromTopLeft(c.x1, c.y1), to = InputInjector::FromTopLeft(c.x2, c.y2);
            const Vector2 at = from + (to - from) * static_cast<float>(t);
            inject.TouchMove(fingerId, at);
            if (t < 1.0) return false;
            inject.TouchUp(fingerId, to);
            releaseFrame = frame;
            return true;
        }
        case Kind::Click: {
            if (stage == 0) {
                std::string reason;
                GameObject* target = FindClickTarget(scene, ui, c.argument, reason);
                if (!target) {
                    Fail(c, "click: " + reason);
                    return false;
                }
                // Kept for the release, which happens at this point even if the object has moved
                // or gone by then.
                pressPoint = target->GetComponent<RectTransform>()->ScreenCenter();
                inject.TouchDown(fingerId, pressPoint);
                stage = 1;
                return false;
            }
            inject.TouchUp(fingerId, pressPoint);
            releaseFrame = frame;
            return true;
        }
        case Kind::Screenshot:
            if (screenshots) screenshots->CaptureAtEndOfFrame(c.argument);
            return true;
        case Kind::Type:
            inject.TypeText(c.argument);
            return true;
        case Kind::Key:
            inject.PressKey(c.key);
            return true;
        case Kind::LowMemory:
            Device::RaiseLowMemory();  // as the system's warning does
            return true;
        case Kind::Quit:
            Device::RequestQuit();
            // Failed stays false, so the exit code is 0.
            finished = true;
            return true;
    }
    return true;
}

}  // namespace engine
