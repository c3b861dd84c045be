#pragma once
#include <memory>
#include <string>
#include <string_view>

#include "engine/Color.h"
#include "state/Global.h"

namespace engine {
class Sprite;
class AudioClip;
}  // namespace engine

// The game's generated art and sound, loaded once each. Sprites take their pixels per unit, pivot and nine-slice
// borders from art/manifest.json, so world pieces line up as they were drawn.
class GameArt {
public:
    // "art/ui/panel.png" and the like; null (logged once) when the file is missing.
    static std::shared_ptr<engine::Sprite> Sprite(std::string_view path);
    static std::shared_ptr<engine::Sprite> Ui(std::string_view name);  // art/ui/<name>.png
    static std::shared_ptr<engine::Sprite> Pose(Global::SkaterType type, int index);
    static std::shared_ptr<engine::Sprite> Background(int map);        // map 1..11: the tall strip
    static std::shared_ptr<engine::Sprite> BackgroundGround(int map);  // map 1..11: the sharp ground view
    static std::shared_ptr<engine::Sprite> BackgroundThumb(int map);   // map 1..11: the 9:16 card
    static engine::Color BottomColor(int map);
    // The map (1..11) whose tall background `sprite` is, or 0.
    static int MapOfBackground(const engine::Sprite* sprite);
    static std::shared_ptr<engine::AudioClip> Clip(std::string_view name);  // audio/<name>.ogg (music streams)

    static const char* SkaterTypeName(Global::SkaterType type);
    static constexpr int poseCount = 23;
};
