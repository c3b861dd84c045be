/*
 * Draws each flip-book pose on a UI image, passing its own skater type to the hub's sprite lookup;
 * without image or hub nothing changes.
 */
#include "meta/AnimIdlePreview.h"

#include "engine/GameObject.h"
#include "engine/Image.h"
#include "meta/Maintainer.h"

void AnimIdlePreview::OnCreate() {
    sprite = gameObject().GetComponent<engine::Image>();
    FlipBook::OnCreate();
}

void AnimIdlePreview::ShowPose(int index) {
    if (sprite && Maintainer::Instance) sprite->sprite = Maintainer::Instance->GetSpriteAsSprite(skaterType, index);
}
