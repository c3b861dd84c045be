/*
 * Replaces a recognised map background with its thumbnail, looking again only when the sprite
 * pointer changes.
 */
#include "scene/MapThumb.h"

#include "engine/GameObject.h"
#include "engine/Image.h"
#include "scene/GameArt.h"

void MapThumb::OnCreate() { image = gameObject().GetComponent<engine::Image>(); }

void MapThumb::OnLateUpdate() {
    if (!image || !image->sprite || image->sprite.get() == checked) return;
    checked = image->sprite.get();
    if (int map = GameArt::MapOfBackground(checked)) {
        image->sprite = GameArt::BackgroundThumb(map);
        // Remembers the replacement too, so the next update skips it.
        checked = image->sprite.get();
    }
}
