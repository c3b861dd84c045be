/*
 * Supplies the skater's flip-book with its drawing step: each pose index is turned into a hub
 * sprite, and without a renderer or hub the pose is skipped.
 */
#include "meta/AnimIdle.h"

#include "engine/GameObject.h"
#include "engine/SpriteRenderer.h"
#include "meta/Maintainer.h"

void AnimIdle::OnCreate() {
    spriteRenderer = gameObject().GetComponent<engine::SpriteRenderer>();
    FlipBook::OnCreate();
}

void AnimIdle::ShowPose(int index) {
    if (spriteRenderer && Maintainer::Instance) spriteRenderer->sprite = Maintainer::Instance->GetSprite(index);
}
