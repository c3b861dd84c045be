#pragma once
#include <memory>
#include <string>

#include "engine/Component.h"

namespace engine {
class Image;
class Sprite;
}  // namespace engine

// One entry of the list of more games: the promoted game's picture and, despite its name, `url` holds the
// game's id (the last segment of its package name).
class ItemMoreGame : public engine::Component {
public:
    engine::Image* image = nullptr;  // (scene)
    std::string url;

    // Shows sprite (none: the picture stays empty) and keeps the id.
    void Set(std::shared_ptr<engine::Sprite> sprite, const std::string& _url);
    // The entry's button: starts the game when installed, else opens its store page.
    void OpenMoreGames();
};
