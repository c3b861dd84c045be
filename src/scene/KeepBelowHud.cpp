#include "scene/KeepBelowHud.h"

#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/TextMesh.h"
#include "engine/Transform.h"

void KeepBelowHud::OnDisable() {
    engine::Vector3 p = transform().localPosition;
    transform().localPosition = {p.x, restY, p.z};
    hanging = false;
}

void KeepBelowHud::OnLateUpdate() {
    engine::Vector3 local = transform().localPosition;
    local.y = restY;
    hanging = false;
    if (camera && camera->orthographicSize > 0.0f) {
        const float top = camera->transform().Position().y + camera->orthographicSize;
        const float half = label ? label->WorldSize().y * 0.5f * transform().LossyScale().y : 0.0f;
        const engine::GameObject* parent = gameObject().parent();
        const float lineY = parent ? parent->transform().Position().y : 0.0f;
        const float restTop = lineY + restY + half, restBottom = lineY + restY - half;
        if (restBottom < top && restTop > top - margin) {  // it would be cut at the view's top
            if (lineY <= top - margin) {
                // Lower, just under the margin: its top edge stays at or above the line, which shows.
                local.y = top - margin - half - lineY;
                hanging = true;
            } else {
                // Its line at the edge or above: the label waits just above the view with it.
                local.y = top - lineY + half;
            }
        }
    }
    transform().localPosition = local;
}
