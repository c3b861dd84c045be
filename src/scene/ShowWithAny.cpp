/*
 * Every late update makes the target active if at least one non-null source is active in the
 * hierarchy, and inactive otherwise, so an empty list hides it.
 */
#include "scene/ShowWithAny.h"

#include "engine/GameObject.h"

void ShowWithAny::OnLateUpdate() {
    if (!target) return;
    bool any = false;
    for (engine::GameObject* source : sources) any = any || (source && source->activeInHierarchy());
    target->SetActive(any);
}
