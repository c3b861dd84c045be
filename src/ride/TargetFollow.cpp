/*
 * Writes the position afresh each late update, so no drift accumulates.
 */
#include "ride/TargetFollow.h"

#include "engine/GameObject.h"
#include "engine/Transform.h"

void TargetFollow::OnLateUpdate() {
    if (!target) return;
    transform().SetPosition(target->transform().Position() + offset);
}
