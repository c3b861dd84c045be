/*
 * Finds the parts of a button once at creation, then recolours and enables or disables them
 * together on each SetState call.
 */
#include "meta/ActiveSetter.h"

#include "engine/Button.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/Text.h"
#include "meta/ButtonPopAnim.h"
#include "meta/Maintainer.h"

void ActiveSetter::OnCreate() {
    if (!button) button = gameObject().GetComponent<engine::Button>();
    if (!image) image = gameObject().GetComponent<engine::Image>();
    if (!pop) pop = gameObject().GetComponent<ButtonPopAnim>();
    if (!text) text = gameObject().GetComponent<engine::Text>();
}

void ActiveSetter::SetState(bool willOpen) {
    // Looked up on every call, with half-transparent white when no hub exists. The image returns
    // to plain white, not to a colour it had before.
    const engine::Color greyed = Maintainer::Instance ? Maintainer::Instance->halfOpacityColor
                                                      : engine::Color{1.0f, 1.0f, 1.0f, 0.5f};
    if (button) button->SetInteractable(willOpen);
    if (image) image->color = willOpen ? engine::Color::White() : greyed;
    if (pop) pop->SetEnabled(willOpen);
    if (text) text->color = willOpen ? defaultColor : greyed;
}
