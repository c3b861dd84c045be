#pragma once

class GameScene;
namespace engine {
class GameObject;
}

// The ride's world: camera, backgrounds, ramp, finish line, the menu's skater, the ramp triggers, the rider with
// its controller and floating trick text, and the waypoint paths of the ride.
// Fills the scene's fields that other builders and the actions use.
class WorldBuilder {
public:
    static void BuildWorld(GameScene& game);
    static void BuildRider(GameScene& game);
    static void BuildPaths(GameScene& game);
};
