/*
 * Shared setup for the rendering tests: scoped changes to the device profile and log sink,
 * builders for canvas objects, and empty temporary folders. The scope classes change global state
 * when constructed and undo it when destroyed, so a test holds them for as long as it needs them.
 * MakeButton builds on MakeRect, which needs a parent such as MakeCanvas's object.
 */
#pragma once
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/Button.h"
#include "engine/Canvas.h"
#include "engine/Device.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/Log.h"
#include "engine/RectTransform.h"
#include "engine/Scene.h"

namespace presentation {

// Sets the device's screen for one test and puts the previous profile back afterwards.
class ScreenScope {
public:
    ScreenScope(int width, int height, float dpi = 0.0f) : saved(engine::Device::Get()) {
        // Fields other than the size and dpi carry over from the current profile; dpi becomes 0
        // unless given.
        engine::Device::Profile profile = saved;
        profile.screenWidth = width;
        profile.screenHeight = height;
        profile.dpi = dpi;
        engine::Device::Configure(profile);
    }
    ~ScreenScope() { engine::Device::Configure(saved); }

private:
    // Scopes may nest if they end in reverse order, as each puts back what it found.
    engine::Device::Profile saved;
};

// Collects log lines for the test's lifetime.
class LogCapture {
public:
    LogCapture() {
        // The sink holds this object's address, so the capture must not be copied or moved while
        // installed. Errors go to errors alone, other levels to lines.
        engine::Log::SetSink([this](engine::LogLevel level, const std::string& line) {
            (level == engine::LogLevel::Error ? errors : lines).push_back(line);
        });
    }
    // Clears the sink before the vectors it writes to are destroyed; one set earlier is not
    // brought back.
    ~LogCapture() { engine::Log::SetSink({}); }
    std::vector<std::string> lines;
    std::vector<std::string> errors;
};

inline engine::GameObject& MakeCanvas(engine::Scene& scene, const std::string& name = "Canvas", int sortingOrder = 0) {
    engine::GameObject& object = scene.CreateObject(name);
    object.AddComponent<engine::RectTransform>();
    object.AddComponent<engine::Canvas>().sortingOrder = sortingOrder;
    return object;
}

// A rectangle with equal anchors at anchor: size and position in canvas units.
inline engine::GameObject& MakeRect(engine::Scene& scene, const std::string& name, engine::GameObject& parent,
                                    engine::Vector2 anchor, engine::Vector2 size, engine::Vector2 position = {},
                                    engine::Vector2 pivot = {0.5f, 0.5f}) {
    engine::GameObject& object = scene.CreateObject(name, &parent);
    auto& rect = object.AddComponent<engine::RectTransform>();
    rect.SetAnchor(anchor);
    // With both anchors at one point the size delta is the whole size: {100, 40} at {0, -100} from
    // the centre of a 200 x 400 canvas spans x 50..150, y 80..120.
    rect.SetSizeDelta(size);
    rect.SetAnchoredPosition(position);
    rect.SetPivot(pivot);
    return object;
}

inline engine::Button& MakeButton(engine::Scene& scene, const std::string& name, engine::GameObject& parent,
                                  engine::Vector2 anchor, engine::Vector2 size, engine::Vector2 position = {}) {
    engine::GameObject& object = MakeRect(scene, name, parent, anchor, size, position);
    object.AddComponent<engine::Image>();
    return object.AddComponent<engine::Button>();
}

inline std::filesystem::path FreshFolder(const std::string& name) {
    // The process id keeps concurrent test processes apart; within one process, reusing a name
    // empties the earlier folder.
    auto folder = std::filesystem::temp_directory_path() /
                  ("vorlo-presentation-" + name + "-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder;
}

}  // namespace presentation
