#include "meta/AnimIdle.h"

#include "engine/GameObject.h"
#include "engine/SpriteRenderer.h"
#include "meta/Maintainer.h"

void AnimIdle::OnCreate() {
    spriteRenderer = gameObject().GetComponent<engine::SpriteRenderer>();
    changeWFS.emplace(changeMS);
}

void AnimIdle::OnEnable() { StartRoutine(ChangeSprite()); }

void AnimIdle::OnDisable() { StopAllRoutines(); }

engine::Routine AnimIdle::ChangeSprite() {
    while (true) {
        pass = moves;  // a replaced array counts from the next pass; the copy reuses its storage
        for (int index : pass) {
            if (spriteRenderer && Maintainer::Instance) spriteRenderer->sprite = Maintainer::Instance->GetSprite(index);
            co_await *changeWFS;
        }
        // An empty flip-book shows nothing new but still waits, so the frame goes on.
        if (pass.empty()) co_await *changeWFS;
    }
}
