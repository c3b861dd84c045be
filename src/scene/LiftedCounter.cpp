/*
 * Mirrors a counter's pill, icon and text onto copies in another layer, going through screen space
 * to carry places and sizes across. Over climbs from the counter's text to its parent pill, and
 * PlaceOver sets each copy's rectangle. Looks are copied only once pill and text are both placed;
 * otherwise the copy is hidden and a later call starts afresh, since no state is kept between
 * calls.
 */
#include "scene/LiftedCounter.h"

#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/Rect.h"
#include "engine/RectTransform.h"
#include "engine/Text.h"

namespace {
// The first picture on `pill`'s children other than the text's own object.
engine::Image* IconOf(const engine::GameObject& pill, const engine::GameObject& textObject) {
    for (engine::GameObject* child : pill.children()) {
        // Inactive children are passed over, so a hidden picture is never taken for the icon.
        if (child == &textObject || !child->activeSelf()) continue;
        if (auto* image = child->GetComponent<engine::Image>()) return image;
    }
    return nullptr;
}
void CopyLook(engine::Image& copy, const engine::Image& original) {
    copy.sprite = original.sprite;
    copy.type = original.type;
    copy.color = original.color;
    copy.preserveAspect = original.preserveAspect;
}
}  // namespace

bool LiftedCounter::PlaceOver(engine::RectTransform& copy, const engine::RectTransform& original) {
    auto* layer = gameObject().GetComponent<engine::RectTransform>();
    engine::Vector2 centre;
    if (!layer || !layer->HasLayout() || !original.HasLayout() ||
        !layer->ScreenPointToLocal(original.ScreenCenter(), centre)) {
        return false;
    }
    // Screen units per layer unit: a layer 1080 wide drawn 540 wide gives 0.5, so a box 150 wide
    // on screen becomes 300 here. The width's ratio serves the height too, and a zero width falls
    // back to 1 to avoid dividing by zero.
    const float scale = layer->Size().x > 0.0f ? layer->ScreenRect().width / layer->Size().x : 1.0f;
    const engine::Rect box = original.ScreenRect();
    copy.SetAnchoredPosition(centre);
    copy.SetSizeDelta({box.width / scale, box.height / scale});
    return true;
}

void LiftedCounter::Over(engine::Text* counter) {
    engine::GameObject* pillObject = counter ? counter->gameObject().parent() : nullptr;
    engine::Image* originalPill = pillObject ? pillObject->GetComponent<engine::Image>() : nullptr;
    engine::Image* originalIcon = originalPill ? IconOf(*pillObject, counter->gameObject()) : nullptr;
    // Shown once the counter and this layer have their places (the popup's first frame lays them out).
    const bool shown = pill && text && originalPill && counter->gameObject().activeInHierarchy() &&
                       PlaceOver(*pill->rectTransform(), *originalPill->rectTransform()) &&
                       PlaceOver(*text->rectTransform(), *counter->rectTransform());
    const bool iconShown = shown && icon && originalIcon && PlaceOver(*icon->rectTransform(), *originalIcon->rectTransform());
    if (pill) pill->gameObject().SetActive(shown);
    if (text) text->gameObject().SetActive(shown);
    if (icon) icon->gameObject().SetActive(iconShown);
    // Past here pill, text, originalPill and counter are all non-null, because shown required
    // them.
    if (!shown) return;
    CopyLook(*pill, *originalPill);
    if (iconShown) CopyLook(*icon, *originalIcon);
    if (text->text != counter->text) text->SetText(counter->text);
    text->font = counter->font;
    text->fontSize = counter->fontSize;
    text->color = counter->color;
    text->alignment = counter->alignment;
    text->wrap = counter->wrap;
    text->lineSpacing = counter->lineSpacing;
    text->resizeTextForBestFit = counter->resizeTextForBestFit;
    text->resizeTextMinSize = counter->resizeTextMinSize;
    text->resizeTextMaxSize = counter->resizeTextMaxSize;
    text->outlineWidth = counter->outlineWidth;
    text->outlineColor = counter->outlineColor;
}
