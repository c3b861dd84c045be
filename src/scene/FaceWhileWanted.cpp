#include "scene/FaceWhileWanted.h"

#include "engine/GameObject.h"
#include "engine/Image.h"

void FaceWhileWanted::OnCreate() { image = gameObject().GetComponent<engine::Image>(); }

void FaceWhileWanted::Apply() {
    const int show = (!wanted || wanted()) ? 1 : 0;
    if (show == shown) return;
    shown = show;
    if (image) image->SetEnabled(show != 0);
    for (engine::GameObject* child : gameObject().children()) child->SetActive(show != 0);
}
