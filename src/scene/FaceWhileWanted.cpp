/*
 * Compares the predicate's answer with the last one applied and touches the image and direct
 * children only on a change, so a child toggled elsewhere keeps that state until then.
 */
#include "scene/FaceWhileWanted.h"

#include "engine/GameObject.h"
#include "engine/Image.h"

void FaceWhileWanted::OnCreate() { image = gameObject().GetComponent<engine::Image>(); }

void FaceWhileWanted::Apply() {
    const bool show = !wanted || wanted();
    if (applied && show == shown) return;
    applied = true;
    shown = show;
    if (image) image->SetEnabled(show);
    for (engine::GameObject* child : gameObject().children()) child->SetActive(show);
}
