#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/Component.h"

namespace engine {
class GameObject;
class Sprite;
class Texture;
}  // namespace engine

// While the menu idles, does ahead what the first opening of each screen it leads to would do in its first
// frames: the screen's pictures decoded (aside, on a thread of their own) and handed to the renderer, the screen
// laid out, its texts fitted and rasterised. The work goes in small steps, within stepBudgetMs of the main thread
// a frame, on idle frames only: the menu shown with nothing over it, no touch, key or typed text, no tween running,
// and every frame drawn since the scene began (a window; headless runs that draw only what they read prepare
// nothing). The first frame is left alone. A screen that opens is not prepared any further; the pictures prepared
// are kept from the release sweep while the menu idles (as if shown), and let go by it as ever once it stops.
// Switched off or destroyed, it leaves nothing behind: a decode under way only fills its picture's own buffer.
class ScreenPreparer : public engine::Component {
public:
    // What one screen shows when it opens: the objects switched on with it (a UI screen's root, world objects),
    // whose active parts are prepared as they stand, and pictures it shows besides (the worn skater's poses: asked
    // for when its preparing begins).
    struct Screen {
        std::vector<engine::GameObject*> roots;
        std::function<std::vector<std::shared_ptr<engine::Sprite>>()> pictures = {};
    };
    std::vector<Screen> screens;            // in the order they are prepared
    engine::GameObject* menu = nullptr;     // prepared only while it is shown
    std::vector<engine::GameObject*> over;  // ... and none of these over it (popups, the other screens)
    double stepBudgetMs = 2.0;

    // Whether every screen is prepared (or opened meanwhile).
    bool Done() const;
    // Frames that did any preparing, and the steps taken in all.
    int64_t PreparingFrames() const { return preparingFrames; }
    int64_t Steps() const { return steps; }
    // Whether this frame may be used for preparing (see above).
    bool IdleFrame() const;

protected:
    void OnStart() override;
    void OnLateUpdate() override;

private:
    enum class Phase { Pictures, Layout, Texts, Done };
    struct Work {
        Phase phase = Phase::Pictures;
        bool collected = false;
        std::vector<std::weak_ptr<engine::Texture>> pictures;
        size_t preparedPictures = 0;  // the first ones of pictures, on the renderer
        size_t next = 0;              // the next text (in walk order) to prepare
    };
    // One step of the screen's work; false when it is waiting for a decode (nothing more this frame).
    bool Step(size_t index);
    void Collect(size_t index);
    bool Opened(const Screen& screen) const;
    // Keeps the pictures prepared so far decoded: the sweep sees them as drawn.
    void KeepPrepared();

    std::vector<Work> work;
    int64_t skippedAtStart = 0;
    int64_t preparingFrames = 0;
    int64_t steps = 0;
};
