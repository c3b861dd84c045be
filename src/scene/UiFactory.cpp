/*
 * Builds UI objects under a given parent, from bare rectangles up to complete buttons. Rect and
 * Fill create the object and place it, AddImage and AddText put a graphic on an object that
 * already exists, and Picture, Label and Button combine these steps. References to the new object
 * or component are returned, so a caller can go on adjusting it after the call.
 */
#include "scene/UiFactory.h"

#include <algorithm>

#include "engine/Button.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/RectTransform.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/Text.h"
#include "meta/ButtonPopAnim.h"
#include "meta/LanguageSetterText.h"
#include "scene/GameArt.h"

using engine::GameObject;
using engine::Vector2;

GameObject& UiFactory::Rect(GameObject& parent, std::string name, Vector2 anchor, Vector2 size, Vector2 position) {
    GameObject& object = scene.CreateObject(std::move(name), &parent);
    auto& rect = object.AddComponent<engine::RectTransform>();
    rect.SetAnchor(anchor);
    rect.SetSizeDelta(size);
    rect.SetAnchoredPosition(position);
    return object;
}

GameObject& UiFactory::Fill(GameObject& parent, std::string name, float inset) {
    GameObject& object = scene.CreateObject(std::move(name), &parent);
    object.AddComponent<engine::RectTransform>().Stretch(inset);
    return object;
}

// A piece with no sprite still gets its Image, with the colour set; the null test only keeps
// HasBorder from being called on nothing.
engine::Image& UiFactory::AddImage(GameObject& object, std::string_view skin, engine::Color color) {
    auto& image = object.AddComponent<engine::Image>();
    image.sprite = GameArt::Ui(skin);
    image.color = color;
    if (image.sprite && image.sprite->HasBorder()) image.type = engine::Image::Type::Sliced;
    return image;
}

GameObject& UiFactory::Picture(GameObject& parent, std::string name, std::string_view skin, Vector2 anchor,
                               Vector2 size, Vector2 position) {
    GameObject& object = Rect(parent, std::move(name), anchor, size, position);
    // Pictures let presses through, so an icon placed on a button does not take the click from the
    // button's own image.
    AddImage(object, skin).raycastTarget = false;
    return object;
}

GameObject& UiFactory::Backdrop(GameObject& parent, std::string name) {
    GameObject& object = Fill(parent, std::move(name));
    auto& image = object.AddComponent<engine::Image>();
    image.color = engine::Color{0.05f, 0.06f, 0.12f, 0.72f};
    return object;
}

engine::Text& UiFactory::AddText(GameObject& object, const std::string& textOrKey, bool isKey, TextStyle style) {
    auto& text = object.AddComponent<engine::Text>();
    text.fontSize = style.fontSize;
    text.color = style.color;
    text.alignment = style.alignment;
    text.raycastTarget = false;
    // A text longer in another language shrinks to fit its box rather than overflow it.
    text.resizeTextForBestFit = true;
    text.resizeTextMaxSize = style.fontSize;
    // The lower limit is two fifths of the asked size in whole numbers, but not under 12: 56 may
    // shrink to 22, while 20 would give 8 and so stops at 12.
    text.resizeTextMinSize = std::max(12, style.fontSize * 2 / 5);
    if (style.bold) text.font = "fonts/DejaVuSans-Bold.ttf";
    const engine::Color& c = style.color;
    // The weighted sum is the colour's brightness, green counting most. White gives 1.0 and gets
    // the outline; the dark labelInk stays far below 0.5 and keeps the component's default width.
    if (0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b > 0.5f) text.outlineWidth = style.outline;
    if (isKey) {
        // With a key, the text itself is not set here; the key is only handed to the component.
        object.AddComponent<LanguageSetterText>().key = textOrKey;
    } else {
        text.text = textOrKey;
    }
    return text;
}

GameObject& UiFactory::Label(GameObject& parent, std::string name, const std::string& textOrKey, bool isKey,
                             Vector2 anchor, Vector2 size, Vector2 position, TextStyle style) {
    GameObject& object = Rect(parent, std::move(name), anchor, size, position);
    AddText(object, textOrKey, isKey, style);
    return object;
}

engine::Button& UiFactory::Button(GameObject& parent, std::string name, std::string_view skin, Vector2 anchor,
                                  Vector2 size, Vector2 position, const std::string& labelKey, std::string_view icon,
                                  std::function<void()> onClick) {
    GameObject& object = Rect(parent, std::move(name), anchor, size, position);
    AddImage(object, skin);
    // The press animation first: it hears the click even when the button's action switches the object off.
    object.AddComponent<ButtonPopAnim>();
    auto& button = object.AddComponent<engine::Button>();
    // An empty function is not registered, so a caller may leave it out and add listeners to the
    // returned button.
    if (onClick) button.onClick.AddListener(std::move(onClick));
    const bool hasLabel = !labelKey.empty();
    const float side = std::min(size.x, size.y) * (hasLabel ? 0.5f : 0.56f);  // of the icon
    if (!icon.empty()) {
        // Beside a label the icon's left edge lies faceInset from the button's side. For a 400 by
        // 160 button the icon is 80 wide and its centre is at -200 + 40 + 34 = -126.
        Vector2 at = hasLabel ? Vector2{-size.x * 0.5f + side * 0.5f + faceInset, 6.0f} : Vector2{0.0f, 4.0f};
        Picture(object, object.name + "Icon", std::string("icon_") + std::string(icon), {0.5f, 0.5f}, {side, side}, at);
    }
    if (hasLabel) {
        // The letters keep off the face's round ends and rim (a little higher than the middle: the face's lip is
        // at its foot), and a clear gap from an icon beside them.
        const float left = -size.x * 0.5f + faceInset + (icon.empty() ? 0.0f : side + iconGap);
        const float right = size.x * 0.5f - faceInset;
        // In the same 400 by 160 example with an icon, left is -64 and right is 166, so the label
        // is 230 wide and centred at 51.
        GameObject& label = Rect(object, object.name + "Label", {0.5f, 0.5f}, {right - left, size.y - 44.0f},
                                 {(left + right) * 0.5f, 6.0f});
        // The size follows the button's height up to a cap of 64: a height of 160 gives 57, and
        // from about 178 upward it stays at 64.
        AddText(label, labelKey, true, OnFace(static_cast<int>(std::min(64.0f, size.y * 0.36f))));
    }
    return button;
}
