#pragma once

namespace engine {

class Input;
class Scene;

// Something that feeds Input once per frame, right before Input applies the frame's events: the script player
// and the autoplay bot post their synthetic touches here, so they take the same path as a player's fingers
// and stay in step with the frames.
class InputSource {
public:
    virtual ~InputSource() = default;
    virtual void FeedInput(Input& input, Scene& scene) = 0;
};

}  // namespace engine
