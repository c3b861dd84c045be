/*
 * Finds its sprite renderer once on creation, then each late update asks the hub for the sprite of
 * its pose and assigns it only when it differs.
 */
#include "scene/SkaterLook.h"

#include "engine/GameObject.h"
#include "engine/SpriteRenderer.h"
#include "meta/Maintainer.h"

void SkaterLook::OnCreate() { own = gameObject().GetComponent<engine::SpriteRenderer>(); }

void SkaterLook::OnLateUpdate() {
    if (!own || !Maintainer::Instance) return;
    auto sprite = Maintainer::Instance->GetSprite(poseIndex);
    if (sprite != own->sprite) own->sprite = std::move(sprite);
}
