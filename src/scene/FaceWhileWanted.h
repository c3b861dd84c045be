#pragma once
#include <functional>

#include "engine/Component.h"

namespace engine {
class Image;
}

// Shows the face of its object (its picture and its children) only while `wanted` says so; while hidden the
// picture takes no press either, so a press there reaches the world. The object's own activity stays its owner's:
// the tutorial shows and hides its tap button and its line, this decides whether they are seen. Evaluated after
// each frame's updates, before the frame is drawn; with no `wanted` the face always shows.
class FaceWhileWanted : public engine::Component {
public:
    std::function<bool()> wanted;

protected:
    void OnCreate() override;
    void OnLateUpdate() override { Apply(); }

private:
    void Apply();

    engine::Image* image = nullptr;
    bool applied = false;  // whether shown has been applied yet
    bool shown = false;    // what was last applied
};
