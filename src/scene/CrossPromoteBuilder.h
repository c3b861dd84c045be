#pragma once

class GameScene;
namespace engine {
class GameObject;
}

// The cross-promotion: the remote configuration and the cross-promotion manager, the promotion tile of the menu
// (hidden until every promoted file is cached; then the looping video, which opens the game it shows, and
// the more-games button) and the more-games popup with its scrolling list of picture entries. The built-in
// configuration promotes nothing: games to promote come from remote_config.json or --remote-config. Runs after
// the menu is built.
class CrossPromoteBuilder {
public:
    static void Build(GameScene& game, engine::GameObject& canvas);
};
