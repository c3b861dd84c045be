#include "scene/BackgroundGround.h"

#include "engine/GameObject.h"
#include "engine/SpriteRenderer.h"
#include "scene/GameArt.h"
#include "state/Global.h"

void BackgroundGround::OnCreate() { own = gameObject().GetComponent<engine::SpriteRenderer>(); }

void BackgroundGround::OnLateUpdate() {
    if (!background || !own || background->sprite.get() == shown) return;
    shown = background->sprite.get();
    for (int map = 1; map <= Global::mapCount; ++map) {
        if (GameArt::Background(map).get() == shown) {
            own->sprite = GameArt::BackgroundGround(map);
            return;
        }
    }
}
