/*
 * Click sends a press to the button's own object as down, up and click events, and the actions
 * fire from OnPointerClick.
 */
#include "engine/Button.h"

#include "engine/GameObject.h"
#include "engine/PointerEvent.h"
#include "engine/RectTransform.h"

namespace engine {

bool Button::Click() {
    if (!IsInteractable()) return false;
    PointerEvent event;
    if (auto* rt = gameObject().GetComponent<RectTransform>()) event.position = event.pressPosition = rt->ScreenCenter();
    event.hitObject = &gameObject();
    gameObject().SendPointerDown(event);
    event.pressTarget = &gameObject();
    gameObject().SendPointerUp(event);
    gameObject().SendPointerClick(event);
    return true;
}

void Button::OnPointerClick(const PointerEvent&) {
    // Tested again because a handler of the down or up event may have changed the state since
    // Click looked.
    if (IsInteractable()) onClick.Invoke();
}

}  // namespace engine
