#pragma once

class GameScene;
namespace engine {
class GameObject;
}

// The settings: music, sound and vibration switches, the language (its flag and name; a press moves to the next),
// the username field (filtered as it is typed, committed at the end of the edit), the personalised-ads switch, the
// privacy policy and terms of use, and a close button (SettingsCloseButton).
class SettingsScreenBuilder {
public:
    static void Build(GameScene& game, engine::GameObject& canvas);
};
