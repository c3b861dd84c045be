/*
 * On an Escape press, walks the layers from the front of the list and stops at the first active
 * one, even if it has nothing to run.
 */
#include "scene/BackKey.h"

#include "engine/Button.h"
#include "engine/GameObject.h"
#include "engine/Input.h"

void BackKey::OnUpdate() {
    if (!engine::Input::Main().GetKeyDown(engine::KeyCode::Escape)) return;
    for (const Layer& layer : layers) {
        if (!layer.shown || !layer.shown->activeInHierarchy()) continue;
        if (layer.button) {
            layer.button->Click();  // refused while not interactable
        } else if (layer.action) {
            layer.action();
        }
        return;
    }
}
