/*
 * Switches a menu's animations to their tall-screen clips at creation, then starts the menu's own
 * animation.
 */
#include "meta/OverYPhone.h"

#include <string>

#include "engine/AnimationClip.h"
#include "engine/AnimationPlayer.h"
#include "state/Global.h"

namespace {
void UseOverClip(engine::AnimationPlayer* player) {
    if (!player) return;
    const std::string current = player->clip() ? player->clip()->name() : std::string();
    player->SetClip(current + "_over");
}
}  // namespace

// The clips are swapped before Play, so the menu starts directly with the tall variant.
void OverYPhone::OnCreate() {
    if (Global::isOverYPhone()) {
        UseOverClip(menuAnim);
        for (engine::AnimationPlayer* player : anims) UseOverClip(player);
    }
    if (!menuAnim) return;
    menuAnim->Play();
    menuAnim->playAutomatically = true;
}
