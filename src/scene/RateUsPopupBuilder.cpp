/*
 * Builds the rate-us popup, starts it hidden and hands its parts to the hub. The hub receives the
 * popup itself, the list of page pieces and the star images, and the buttons call back into it.
 * Which page is shown and how the stars are coloured is not decided here. The hub must therefore
 * outlive the buttons, whose callbacks hold a reference to it.
 */
#include "scene/RateUsPopupBuilder.h"

#include "engine/Button.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/Scene.h"
#include "engine/Text.h"
#include "meta/Maintainer.h"
#include "scene/GameScene.h"
#include "scene/PopupAppear.h"
#include "scene/UiFactory.h"

using engine::Color;
using engine::GameObject;

void RateUsPopupBuilder::Build(GameScene& game, GameObject& canvas) {
    UiFactory ui(game.scene);
    Maintainer& hub = *game.hub;
    const Color dark = Color::FromRgb(0x22223b);

    GameObject& popup = ui.Fill(canvas, "RateUsPopup");
    GameObject& backdrop = ui.Backdrop(popup, "RateUsBackdrop");
    GameObject& panel = ui.Picture(popup, "RateUsPanel", "popup", {0.5f, 0.5f}, {880.0f, 760.0f}, {});
    auto& appear = popup.AddComponent<PopupAppear>();
    appear.panel = &panel.transform();
    appear.backdrop = backdrop.GetComponent<engine::Image>();

    UiFactory::TextStyle title;
    title.fontSize = 70;
    title.color = dark;
    // A copy of the title's style, so the body text shares its dark colour and differs only in
    // size and weight.
    UiFactory::TextStyle body = title;
    body.fontSize = 48;
    body.bold = false;
    // Pieces 0, 2 and 4 (title, message, stars) make the first page, 1 and 3 the second.
    GameObject& titleText = ui.Label(panel, "RateUsTitle", "rate_title", true, {0.5f, 1.0f}, {800.0f, 120.0f},
                                     {0.0f, -110.0f}, title);
    GameObject& thanksText = ui.Label(panel, "RateUsThanks", "rate_thanks", true, {0.5f, 0.5f}, {780.0f, 260.0f},
                                      {0.0f, 90.0f}, body);
    GameObject& messageText = ui.Label(panel, "RateUsMessage", "rate_message", true, {0.5f, 0.5f}, {780.0f, 120.0f},
                                       {0.0f, 110.0f}, body);
    GameObject& rateNow = ui.Button(panel, "RateNowButton", "button_gold", {0.5f, 0.0f}, {520.0f, 160.0f},
                                    {0.0f, 230.0f}, "rate_now", "star", [&hub] { hub.RateUsRedirect(); })
                              .gameObject();
    GameObject& stars = ui.Rect(panel, "RateUsStars", {0.5f, 0.5f}, {800.0f, 150.0f}, {0.0f, -90.0f});
    // The order gives the pieces the numbers described above, so a new piece must not shift the
    // existing ones. The close button is left out because it belongs to no single page.
    hub.ratePopupPanels = {&titleText, &thanksText, &messageText, &rateNow, &stars};
    hub.rateStarInActiveColor = Color{0.55f, 0.58f, 0.68f, 0.55f};
    // Emptied first, so that building again does not leave the previous popup's images in the
    // list.
    hub.rateStars.clear();
    for (int i = 1; i <= 5; ++i) {
        // Stars are numbered from 1, so star i lands at index i - 1 of rateStars. Their centres
        // lie at -310, -155, 0, 155 and 310: 140 wide at a step of 155 leaves gaps of 15.
        auto& star = ui.Button(stars, "RateStar" + std::to_string(i), "icon_star", {0.5f, 0.5f}, {140.0f, 140.0f},
                               {(static_cast<float>(i) - 3.0f) * 155.0f, 0.0f}, {}, {}, [&hub, i] { hub.RateUsStar(i); });
        hub.rateStars.push_back(star.gameObject().GetComponent<engine::Image>());
    }
    ui.Button(panel, "RateUsCloseButton", "button_icon_red", {1.0f, 1.0f}, {110.0f, 110.0f}, {-30.0f, -30.0f}, {},
              "close", [&hub] { hub.RateUsClose(); });
    hub.ratePopup = &popup;
    popup.SetActive(false);
}
