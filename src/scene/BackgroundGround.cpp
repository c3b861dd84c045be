/*
 * Compares the background's sprite pointer each late update and replaces its own sprite only after
 * that pointer changes.
 */
#include "scene/BackgroundGround.h"

#include "engine/GameObject.h"
#include "engine/SpriteRenderer.h"
#include "scene/GameArt.h"

void BackgroundGround::OnCreate() { own = gameObject().GetComponent<engine::SpriteRenderer>(); }

void BackgroundGround::OnLateUpdate() {
    if (!background || !own || background->sprite.get() == shown) return;
    shown = background->sprite.get();
    // Map 0 keeps the current sprite.
    if (int map = GameArt::MapOfBackground(shown)) own->sprite = GameArt::BackgroundGround(map);
}
