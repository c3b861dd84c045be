/*
 * Builds a small start scene in code: a camera, an optional skater picture, and a canvas with a
 * title and a Play button. The world part and the canvas part do not depend on each other, so the
 * screen still works without the skater art. AddRect places the title and the button, while the
 * button's label stretches over its parent.
 */
#include "scene/StartScreen.h"

#include <filesystem>

#include "engine/AssetCache.h"
#include "engine/Button.h"
#include "engine/Camera.h"
#include "engine/Canvas.h"
#include "engine/Color.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/Log.h"
#include "engine/RectTransform.h"
#include "engine/Scene.h"
#include "engine/SpriteRenderer.h"
#include "engine/Text.h"

namespace {
constexpr const char* logTag = "#StartScreen: ";
constexpr const char* skaterArt = "art/skater/Original/pose_00.png";

engine::RectTransform& AddRect(engine::GameObject& object, engine::Vector2 anchor, engine::Vector2 size,
                               engine::Vector2 position) {
    auto& rect = object.AddComponent<engine::RectTransform>();
    // Equal anchors pin the rectangle to one point of its parent, so sizeDelta is its actual size
    // and not an amount added to a stretched one.
    rect.anchorMin = rect.anchorMax = anchor;
    rect.sizeDelta = size;
    rect.anchoredPosition = position;
    return rect;
}
}  // namespace

void BuildStartScreen(engine::Scene& scene) {
    using namespace engine;

    GameObject& cameraObject = scene.CreateObject("Main Camera");
    cameraObject.tag = "MainCamera";
    auto& camera = cameraObject.AddComponent<Camera>();
    camera.orthographicSize = 8.0f;
    camera.backgroundColor = Color::FromRgb(0x2B6CB0);

    // The skater in the world, when the art has been generated.
    if (std::filesystem::exists(AssetCache::Resolve(skaterArt))) {
        GameObject& skater = scene.CreateObject("Skater");
        skater.transform().localPosition = {0.0f, -1.0f, 0.0f};
        auto& renderer = skater.AddComponent<SpriteRenderer>();
        renderer.sprite = AssetCache::LoadSprite(skaterArt, 100.0f);
        // The file may exist and still fail to load; the object then stays, without a sprite and
        // at its normal scale.
        if (renderer.sprite) {
            const float height = renderer.sprite->WorldSize().y;
            // Scales the picture evenly to 5 world units high whatever its resolution: a sprite 10
            // units high gets a scale of 0.5. The test on height prevents a division by zero.
            if (height > 0.0f) skater.transform().localScale = Vector3{1, 1, 1} * (5.0f / height);
        }
    }

    GameObject& canvasObject = scene.CreateObject("Canvas");
    canvasObject.AddComponent<RectTransform>();
    canvasObject.AddComponent<Canvas>();

    GameObject& title = scene.CreateObject("Title", &canvasObject);
    AddRect(title, {0.5f, 1.0f}, {1000.0f, 260.0f}, {0.0f, -360.0f});
    auto& titleText = title.AddComponent<Text>();
    titleText.text = "Vorlo";
    titleText.font = "fonts/DejaVuSans-Bold.ttf";
    titleText.fontSize = 200;
    titleText.alignment = TextAnchor::MiddleCenter;
    // The title is decoration and must not take touches.
    titleText.raycastTarget = false;

    GameObject& play = scene.CreateObject("PlayButton", &canvasObject);
    AddRect(play, {0.5f, 0.0f}, {560.0f, 180.0f}, {0.0f, 420.0f});
    auto& playImage = play.AddComponent<Image>();
    playImage.color = Color::FromRgb(0xF6AD55);
    // The button sits on the same object as the image, whose coloured rectangle is both its look
    // and its touch area.
    auto& button = play.AddComponent<Button>();
    button.onClick.AddListener([] { Log::Info(std::string(logTag) + "Play clicked"); });

    GameObject& label = scene.CreateObject("PlayLabel", &play);
    auto& labelRect = label.AddComponent<RectTransform>();
    // The label fills the button, so centred text stays in the middle if the button's size
    // changes.
    labelRect.Stretch();
    auto& labelText = label.AddComponent<Text>();
    labelText.text = "Play";
    labelText.fontSize = 90;
    labelText.alignment = TextAnchor::MiddleCenter;
    labelText.color = Color::FromRgb(0x1A202C);
}
