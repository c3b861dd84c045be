#pragma once
#include <memory>

#include "engine/Component.h"

namespace engine {
class GameObject;
}
class ActiveSetter;
class Maintainer;

// The settings' game-services row: its sign-out button while the player is signed in, its sign-in button while
// not, following the service whoever signed in or out (the leaderboard's button signs in too). A sign-in greys its
// button group until the service answers; a failed one is told in the message popup. Switched off (the settings
// closed), the row drops an answer still due: it only shows again what the service says when next switched on.
class SignInRow : public engine::Component {
public:
    Maintainer* hub = nullptr;
    engine::GameObject* signInButton = nullptr;
    engine::GameObject* signOutButton = nullptr;
    ActiveSetter* signInGroup = nullptr;  // the sign-in button's group

    // The buttons' actions.
    void SignIn();
    void SignOut();

protected:
    void OnEnable() override;
    void OnDisable() override;
    // Shows the button that fits the service's state.
    void OnUpdate() override;

private:
    std::shared_ptr<int> attempt = std::make_shared<int>(0);  // bumped when an answer due is to be dropped
};
