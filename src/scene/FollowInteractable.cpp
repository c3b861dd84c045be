/*
 * Copies one control's interactable state onto another each late update, once both are set.
 */
#include "scene/FollowInteractable.h"

#include "engine/Selectable.h"

void FollowInteractable::OnLateUpdate() {
    if (source && target) target->SetInteractable(source->IsInteractable());
}
