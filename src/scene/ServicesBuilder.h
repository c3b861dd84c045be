#pragma once

class GameScene;
namespace engine {
class GameObject;
}

// The hub and the services, created first so every later component finds them: the hub with its language
// switcher, the sound manager with its three sources and clips, the ad manager, the analytics reporter and
// the push registration.
// Fills the scene's fields that other builders and the actions use.
class ServicesBuilder {
public:
    static void Build(GameScene& game);
};
