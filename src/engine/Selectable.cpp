/*
 * Works out whether a UI control may react to the pointer and tints its target graphic to match.
 * The pointer handlers remember a press, which becomes a colour when UpdateTint next runs;
 * disabling the control forgets the press and puts the normal colour back.
 */
#include "engine/Selectable.h"

#include "engine/CanvasGroup.h"
#include "engine/GameObject.h"
#include "engine/Graphic.h"

namespace engine {

void Selectable::OnCreate() {
    if (!targetGraphic) targetGraphic = gameObject().GetComponent<Graphic>();
    UpdateTint();
}

bool Selectable::IsInteractable() const {
    if (!interactable || !IsActiveAndEnabled()) return false;
    // The walk goes from the control's own object upwards; a disabled group has no say, and one
    // that ignores its parents ends it.
    for (const GameObject* o = &gameObject(); o; o = o->parent()) {
        if (const CanvasGroup* group = o->GetComponent<CanvasGroup>()) {
            if (!group->IsActiveAndEnabled()) continue;
            if (!group->interactable) return false;
            if (group->ignoreParentGroups) break;
        }
    }
    return true;
}

void Selectable::UpdateTint() {
    if (!targetGraphic) return;
    Color c = colors.normalColor;
    if (!IsInteractable()) {
        c = colors.disabledColor;
    } else if (pressed) {
        c = colors.pressedColor;
    }
    const float k = colors.colorMultiplier;
    targetGraphic->SetTint({c.r * k, c.g * k, c.b * k, c.a * k});
}

void Selectable::OnDisable() {
    pressed = false;
    if (targetGraphic) targetGraphic->SetTint(colors.normalColor);
}

void Selectable::OnPointerDown(const PointerEvent&) { pressed = IsInteractable(); }

void Selectable::OnPointerUp(const PointerEvent&) { pressed = false; }

}  // namespace engine
