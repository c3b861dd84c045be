#include "scene/MapThumb.h"

#include "engine/GameObject.h"
#include "engine/Image.h"
#include "scene/GameArt.h"
#include "state/Global.h"

void MapThumb::OnCreate() { image = gameObject().GetComponent<engine::Image>(); }

void MapThumb::OnLateUpdate() {
    if (!image || !image->sprite || image->sprite.get() == checked) return;
    checked = image->sprite.get();
    for (int map = 1; map <= Global::mapCount; ++map) {
        if (image->sprite == GameArt::Background(map)) {
            image->sprite = GameArt::BackgroundThumb(map);
            checked = image->sprite.get();
            return;
        }
    }
}
