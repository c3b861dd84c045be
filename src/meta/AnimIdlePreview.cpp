#include "meta/AnimIdlePreview.h"

#include "engine/GameObject.h"
#include "engine/Image.h"
#include "meta/Maintainer.h"

void AnimIdlePreview::OnCreate() {
    sprite = gameObject().GetComponent<engine::Image>();
    changeWFS.emplace(changeMS);
}

void AnimIdlePreview::OnEnable() { StartRoutine(ChangeSprite()); }

void AnimIdlePreview::OnDisable() { StopAllRoutines(); }

engine::Routine AnimIdlePreview::ChangeSprite() {
    while (true) {
        pass = moves;  // a replaced array counts from the next pass; the copy reuses its storage
        for (int index : pass) {
            if (sprite && Maintainer::Instance) sprite->sprite = Maintainer::Instance->GetSpriteAsSprite(skaterType, index);
            co_await *changeWFS;
        }
        if (pass.empty()) co_await *changeWFS;  // nothing to show, but the frame goes on
    }
}
