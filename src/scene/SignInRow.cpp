/*
 * Polls the sign-in state on every update to choose the button, and numbers its sign-in requests
 * so that a late answer cannot touch a row since switched off.
 */
#include "scene/SignInRow.h"

#include "engine/GameObject.h"
#include "meta/ActiveSetter.h"
#include "meta/Language.h"
#include "meta/Maintainer.h"
#include "platform/GameServices.h"
#include "platform/Services.h"

void SignInRow::OnEnable() {
    // An answer dropped while the row was off never lifts the grey, so it is lifted here.
    if (signInGroup) signInGroup->SetState(true);
}

void SignInRow::OnDisable() { ++*attempt; }

void SignInRow::OnUpdate() {
    const bool signedIn = platform::Services::Games().IsSignedIn();
    engine::SetActiveIfPresent(signOutButton, signedIn);
    engine::SetActiveIfPresent(signInButton, !signedIn);
}

void SignInRow::SignIn() {
    if (!hub) return;
    // The greyed group takes no second press until the answer.
    if (signInGroup) signInGroup->SetState(false);
    // The weak pointer is tested before this is touched, as the row may be gone. If asked was 3
    // and OnDisable made it 4, the answer is dropped.
    hub->SignIn([this, row = std::weak_ptr<int>(attempt), asked = *attempt](bool signedIn) {
        const auto current = row.lock();
        if (!current || *current != asked) return;  // the row was switched off or destroyed meanwhile
        if (signInGroup) signInGroup->SetState(true);
        if (!signedIn) hub->Info(Language::Get("error"), Language::Get("sign_in_failed"));
    });
}

void SignInRow::SignOut() {
    if (hub) hub->SignOut();
}
