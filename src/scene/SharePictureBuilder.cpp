/*
 * Builds the share card on a canvas of its own, outside the screens' canvas, and hands the hub
 * what it needs to show, measure and fill it. The hub must exist, and the player's end pictures
 * and best altitude texts must already be listed, because they are read here once. The overlay is
 * left switched off.
 */
#include "scene/SharePictureBuilder.h"

#include "engine/Canvas.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/RectTransform.h"
#include "engine/Scene.h"
#include "engine/Text.h"
#include "meta/Maintainer.h"
#include "ride/ControllerPlayerSP.h"
#include "scene/CopySpriteOnEnable.h"
#include "scene/GameScene.h"
#include "scene/UiFactory.h"

using engine::Color;
using engine::GameObject;

void SharePictureBuilder::Build(GameScene& game) {
    UiFactory ui(game.scene);
    Maintainer& hub = *game.hub;

    GameObject& overlay = game.scene.CreateObject("ScreenshotOverlay");
    overlay.AddComponent<engine::RectTransform>();
    hub.ssCanvas = &overlay.AddComponent<engine::Canvas>();
    hub.ssCanvas->sortingOrder = 90;
    // The strip: a dark frame with the game's panel inside it, opaque throughout.
    GameObject& frame = ui.Rect(overlay, "ScreenshotFrame", {0.5f, 0.5f}, {1080.0f, 1000.0f}, {});
    auto& frameImage = frame.AddComponent<engine::Image>();
    frameImage.color = Color::FromRgb(0x1b1f3b);
    frameImage.raycastTarget = false;
    hub.ssCanvasImage = frame.GetComponent<engine::RectTransform>();
    // The card is 80 units smaller than the frame both ways, which leaves a dark border of 40 on
    // every side.
    GameObject& card = ui.Picture(frame, "ScreenshotCard", "popup", {0.5f, 0.5f}, {1000.0f, 920.0f}, {});

    ui.Picture(card, "ScreenshotLogo", "logo", {0.5f, 1.0f}, {480.0f, 180.0f}, {0.0f, -130.0f});
    // From the card's centre the picture covers -430 to -30 across and the altitude label 0 to
    // 440, so they stand side by side with 30 units between.
    GameObject& picture = ui.Rect(card, "ScreenshotPicture", {0.5f, 0.5f}, {400.0f, 400.0f}, {-230.0f, -60.0f});
    auto& pictureImage = picture.AddComponent<engine::Image>();
    pictureImage.preserveAspect = true;
    pictureImage.raycastTarget = false;
    auto& copy = overlay.AddComponent<CopySpriteOnEnable>();
    copy.sources = game.player->endSSImage;
    copy.target = &pictureImage;

    // The best altitude, with its caption above it: hidden together when the strip is not a run's.
    UiFactory::TextStyle meters;
    meters.fontSize = 130;
    meters.color = Color::FromRgb(0x22223b);
    GameObject& meterLabel = ui.Label(card, "ScreenshotMeters", "", false, {0.5f, 0.5f}, {440.0f, 170.0f},
                                      {220.0f, -100.0f}, meters);
    UiFactory::TextStyle caption = meters;
    caption.fontSize = 46;
    ui.Label(meterLabel, "ScreenshotMetersCaption", "best_altitude", true, {0.5f, 0.5f}, {440.0f, 80.0f},
             {0.0f, 130.0f}, caption);
    hub.ssCanvasMeterText = meterLabel.GetComponent<engine::Text>();
    // The order of this list matters: the ride's text goes in first, if there is one, and the end
    // popups' follow. Clearing it first keeps a second build from listing texts twice.
    hub.spMeterText.clear();
    if (game.player->meterText) hub.spMeterText.push_back(game.player->meterText);
    for (engine::Text* best : game.player->endBestAltitude) hub.spMeterText.push_back(best);
    overlay.SetActive(false);
}
