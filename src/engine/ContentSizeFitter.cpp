/*
 * Looks up the RectTransform on each call and passes it with one axis to
 * LayoutRebuilder::ApplyFit; an object without a RectTransform is left alone.
 */
#include "engine/ContentSizeFitter.h"

#include "engine/GameObject.h"
#include "engine/LayoutRebuilder.h"
#include "engine/RectTransform.h"

namespace engine {

void ContentSizeFitter::SetLayoutHorizontal() {
    if (auto* rt = gameObject().GetComponent<RectTransform>()) LayoutRebuilder::ApplyFit(*rt, RectTransform::Axis::Horizontal);
}

void ContentSizeFitter::SetLayoutVertical() {
    if (auto* rt = gameObject().GetComponent<RectTransform>()) LayoutRebuilder::ApplyFit(*rt, RectTransform::Axis::Vertical);
}

}  // namespace engine
