/*
 * Builds the prize wheel popup and connects it to the SpinWheel component on its root, which is
 * given the wheel, the highlight, the hub button and the close button. Two buttons start the same
 * spin. The spin count, the coin balance and both spin buttons are also added to the hub's lists,
 * and the player receives the popup itself. The hub, the player and the sound manager must be set
 * in game beforehand.
 */
#include "scene/SpinWheelBuilder.h"

#include "engine/Button.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/Scene.h"
#include "engine/Text.h"
#include "meta/Maintainer.h"
#include "meta/SpinWheel.h"
#include "ride/ControllerPlayerSP.h"
#include "scene/CoinCountUp.h"
#include "scene/FollowInteractable.h"
#include "scene/PopOnEnable.h"
#include "scene/PopupAppear.h"
#include "scene/UiFactory.h"
#include "scene/GameScene.h"

using engine::Color;
using engine::GameObject;

void SpinWheelBuilder::Build(GameScene& game, GameObject& canvas) {
    UiFactory ui(game.scene);
    game.spinWheelPopup = &ui.Fill(canvas, "SpinWheelPopup");
    GameObject& backdrop = ui.Backdrop(*game.spinWheelPopup, "SpinWheelBackdrop");
    // Opaque: on tall screens the end popup's buttons lie outside the panel.
    backdrop.GetComponent<engine::Image>()->color = Color{0.05f, 0.06f, 0.12f, 1.0f};
    // An opaque panel behind the wheel: nothing of the end popup below shows through.
    GameObject& panel = ui.Rect(*game.spinWheelPopup, "SpinWheelPanel", {0.5f, 0.5f}, {1000.0f, 1560.0f}, {0.0f, -20.0f});
    ui.AddImage(panel, "popup", Color{0.17f, 0.19f, 0.34f, 1.0f}).raycastTarget = false;
    auto& appear = game.spinWheelPopup->AddComponent<PopupAppear>();
    appear.panel = &panel.transform();
    appear.backdrop = backdrop.GetComponent<engine::Image>();
    UiFactory::TextStyle header;
    header.fontSize = 84;
    ui.Label(panel, "SpinWheelTitle", "spin_wheel", true, {0.5f, 1.0f}, {900.0f, 140.0f}, {0.0f, -100.0f}, header);
    // Centred 100 units above the panel's middle, the wheel reaches from -310 to 510. The round
    // spin button below uses the same centre, so it stays on the axis.
    GameObject& wheel = ui.Picture(panel, "Wheel", "wheel", {0.5f, 0.5f}, {820.0f, 820.0f}, {0.0f, 100.0f});
    // The won quarter lights up when the wheel stops (a child of the wheel: it turns with it).
    GameObject& glow = ui.Picture(wheel, "WheelPrizeHighlight", "wheel_glow", {0.5f, 0.5f}, {820.0f, 820.0f}, {});
    glow.AddComponent<PopOnEnable>().startScale = 0.85f;
    glow.SetActive(false);
    // The pointer belongs to the panel, not to the wheel, so it stands still while the wheel
    // turns. Its lower end is at 540 - 80 = 460, 50 units inside the wheel's top edge at 510.
    ui.Picture(panel, "WheelPointer", "wheel_pointer", {0.5f, 0.5f}, {120.0f, 160.0f}, {0.0f, 540.0f});
    game.spinWheel = &game.spinWheelPopup->AddComponent<SpinWheel>();
    game.spinWheel->wheel = &wheel.transform();
    game.spinWheel->prizeHighlight = &glow;
    auto& spin = ui.Button(panel, "SpinButton", "wheel_hub", {0.5f, 0.5f}, {210.0f, 210.0f}, {0.0f, 100.0f}, {}, "spin",
                           [&game] { game.spinWheel->Spin(); });
    // The same turn from a labelled button under the wheel, usable exactly when the wheel's hub is.
    auto& spinLabelled = ui.Button(panel, "SpinLabelButton", "button_primary", {0.5f, 0.0f}, {440.0f, 150.0f},
                                   {-70.0f, 300.0f}, "spin", "spin", [&game] {
                                       // The hub button is asked at the moment of the press, so a
                                       // spin does not depend on whether the follower has already
                                       // matched this button to it. The pointer is tested because
                                       // spinButton is filled in further down.
                                       if (game.spinWheel->spinButton && game.spinWheel->spinButton->IsInteractable()) {
                                           game.spinWheel->Spin();
                                       }
                                   });
    auto& follow = spinLabelled.gameObject().AddComponent<FollowInteractable>();
    follow.source = &spin;
    follow.target = &spinLabelled;
    // Measured from the panel's foot, this button covers 40 to 200 and the labelled spin button
    // 225 to 375, below the wheel's edge at 470.
    auto& close = ui.Button(panel, "SpinCloseButton", "button_secondary", {0.5f, 0.0f}, {480.0f, 160.0f},
                            {0.0f, 120.0f}, "continue", {}, [&game] { engine::SetActiveIfPresent(game.spinWheelPopup, false); });
    game.spinWheel->spinButton = &spin;
    // Appended, not assigned, so buttons that other builders have put in the hub's list stay
    // there.
    game.hub->spinButtons.push_back(&spin);
    game.hub->spinButtons.push_back(&spinLabelled);
    game.spinWheel->closeButton = &close;
    UiFactory::TextStyle count;
    count.fontSize = 52;
    // The pill covers 160 to 340 right of the middle; the labelled button is shifted left by 70 so
    // that it ends at 150 and leaves room.
    GameObject& countPill = ui.Picture(panel, "SpinCountPill", "pill", {0.5f, 0.0f}, {180.0f, 110.0f}, {250.0f, 300.0f});
    GameObject& spins = ui.Label(countPill, "SpinCountText", "0", false, {0.5f, 0.5f}, {170.0f, 100.0f}, {0.0f, 2.0f},
                                 count);
    game.hub->spins.push_back(spins.GetComponent<engine::Text>());
    // The coin balance, as on the menu: it keeps the old balance while the wheel turns and counts up when it stops.
    UiFactory::TextStyle coinStyle;
    coinStyle.fontSize = 50;
    // Hung on the popup's top left corner and not on the panel, so it keeps to the screen's edge
    // whatever the height: 30 units in from the left, 50 down from the top.
    GameObject& coinPill = ui.Picture(*game.spinWheelPopup, "WheelCoinPill", "pill_hud", {0.0f, 1.0f},
                                      {330.0f, 120.0f}, {195.0f, -110.0f});
    ui.Picture(coinPill, "WheelCoinIcon", "icon_coin", {0.0f, 0.5f}, {90.0f, 90.0f}, {60.0f, 0.0f});
    GameObject& coinLabel = ui.Label(coinPill, "WheelCoinText", "500", false, {0.5f, 0.5f}, {200.0f, 100.0f},
                                     {50.0f, 2.0f}, coinStyle);
    auto* coinText = coinLabel.GetComponent<engine::Text>();
    // The same text goes to the hub's coin list and to the count-up component, so both work on one
    // label.
    game.hub->coins.push_back(coinText);
    auto& countUp = coinLabel.AddComponent<CoinCountUp>();
    countUp.text = coinText;
    // The pointer is copied now, so the sound manager has to be created before this popup.
    countUp.sound = game.sound;
    game.player->spinWheelPopup = game.spinWheelPopup;
    game.spinWheelPopup->SetActive(false);
}
