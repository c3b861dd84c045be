#pragma once

class GameScene;
namespace engine {
class GameObject;
}

// The settings: music, sound and vibration switches, the language (its flag and name; a press moves to the next),
// the username field (filtered as it is typed, committed at the end of the edit), the personalised-ads switch, the
// game-services account (SignOutButton while signed in, SignInButton while not), the privacy policy and terms of
// use, and a close button (SettingsCloseButton).
class SettingsScreenBuilder {
public:
    static void Build(GameScene& game, engine::GameObject& canvas);

    // The rows of the panel, top to bottom, in canvas units from the panel's foot: every row is a pill with an
    // icon, a label from labelLeft and the row's control at its right.
    static constexpr float rowWidth = 820.0f, rowHeight = 112.0f, labelLeft = 118.0f, labelHeight = 80.0f;
    static constexpr int labelFontSize = 44;
    static constexpr float RowY(int row) { return 1250.0f - 124.0f * static_cast<float>(row); }
};
