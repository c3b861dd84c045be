/*
 * Chooses a sprite once per enabling: active sources without a sprite are passed over, and later
 * changes to a source are not followed.
 */
#include "scene/CopySpriteOnEnable.h"

#include "engine/GameObject.h"
#include "engine/Image.h"

void CopySpriteOnEnable::OnEnable() {
    if (!target) return;
    for (engine::Image* source : sources) {
        if (source && source->gameObject().activeInHierarchy() && source->sprite) {
            target->sprite = source->sprite;
            target->SetEnabled(true);
            return;
        }
    }
    target->SetEnabled(false);
}
