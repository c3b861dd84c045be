/*
 * Moves one screen element to its placeholder's anchored position on tall phones, finding its own
 * rectangle at creation and moving it at start.
 */
#include "meta/OverYPhoneRect.h"

#include "engine/GameObject.h"
#include "engine/RectTransform.h"
#include "state/Global.h"

void OverYPhoneRect::OnCreate() { thisRect = gameObject().GetComponent<engine::RectTransform>(); }

void OverYPhoneRect::OnStart() {
    if (!Global::isOverYPhone() || !thisRect || !placeholder) return;
    thisRect->SetAnchoredPosition(placeholder->anchoredPosition());
}
