#pragma once
#include "engine/Component.h"

namespace engine {
class Image;
class Sprite;
}  // namespace engine

// On a map picture of the end popup: the run sets the map's background there; this shows that map's card (the
// background is a tall strip meant for the world, the card is drawn for a small picture).
class MapThumb : public engine::Component {
protected:
    void OnCreate() override;
    void OnLateUpdate() override;

private:
    engine::Image* image = nullptr;
    const engine::Sprite* checked = nullptr;  // the sprite last looked at: nothing to do until it changes
};
