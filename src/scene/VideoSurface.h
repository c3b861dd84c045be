#pragma once
#include <cstdint>
#include <memory>

#include "engine/Component.h"

namespace engine {
class RawImage;
class Texture;
class VideoPlayer;
}  // namespace engine

// Shows a video player's current frame on the RawImage of its object: the texture is updated only when the
// player has shown a new frame, and nothing is drawn while no frame is there.
class VideoSurface : public engine::Component {
public:
    engine::VideoPlayer* player = nullptr;  // (scene)

protected:
    void OnCreate() override;
    void OnLateUpdate() override;

private:
    engine::RawImage* image = nullptr;
    std::shared_ptr<engine::Texture> texture;
    uint64_t shownFrame = 0;
};
