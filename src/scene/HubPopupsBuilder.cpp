/*
 * Builds four popups on the canvas (message, gain, not enough coins, waiting) and stores their
 * roots and changing parts in the hub's fields, through which they are filled and shown later.
 * Each is a full-size object with a backdrop, switched off once built. The hub must therefore
 * exist before Build runs, while the ad manager is first read when a video button is pressed. Two
 * of the popups ask it for a rewarded video, and its callbacks, wired in GameScene, bring the
 * result back to the hub.
 */
#include "scene/HubPopupsBuilder.h"

#include <string>

#include "engine/Button.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/RectTransform.h"
#include "engine/Scene.h"
#include "engine/Text.h"
#include "meta/Maintainer.h"
#include "scene/CoinFlight.h"
#include "scene/LiftedCounter.h"
#include "scene/PopupAppear.h"
#include "scene/Spinner.h"
#include "scene/UiFactory.h"
#include "services/ManagerAds.h"
#include "scene/GameScene.h"

using engine::Color;
using engine::GameObject;

namespace {
// Hands the panel and the backdrop to PopupAppear separately, as a transform and an image. The
// backdrop object must carry an Image, or the component gets a null pointer. The waiting popup
// goes without this.
void Appear(GameObject& popup, GameObject& panel, GameObject& backdrop) {
    auto& appear = popup.AddComponent<PopupAppear>();
    appear.panel = &panel.transform();
    appear.backdrop = backdrop.GetComponent<engine::Image>();
}
}  // namespace

// The button actions outlive this call. They capture references to the scene's objects and to the
// game, which stay valid after the return; capturing a local such as a text style by reference
// would leave it dangling. The OK buttons' names are also looked up by GameScene::WireBackKey, so
// renaming one here cuts the back key off from its popup.
void HubPopupsBuilder::Build(GameScene& game, GameObject& canvas) {
    UiFactory ui(game.scene);
    UiFactory::TextStyle dark;
    dark.color = Color::FromRgb(0x22223b);

    // Message popup.
    GameObject& info = ui.Fill(canvas, "InfoPopup");
    GameObject& infoBackdrop = ui.Backdrop(info, "InfoBackdrop");
    GameObject& infoPanel = ui.Picture(info, "InfoPanel", "popup", {0.5f, 0.5f}, {860.0f, 820.0f}, {});
    Appear(info, infoPanel, infoBackdrop);
    UiFactory::TextStyle titleStyle = dark;
    titleStyle.fontSize = 72;
    game.hub->infoTitle = ui.Label(infoPanel, "InfoTitle", "", false, {0.5f, 1.0f}, {780.0f, 120.0f}, {0.0f, -110.0f},
                              titleStyle).GetComponent<engine::Text>();
    UiFactory::TextStyle body = dark;
    body.fontSize = 50;
    body.bold = false;
    game.hub->infoMessage = ui.Label(infoPanel, "InfoMessage", "", false, {0.5f, 0.5f}, {760.0f, 260.0f}, {0.0f, 60.0f},
                                body).GetComponent<engine::Text>();
    // OK closes the message. Each message shows its own controls: the hub's Info hides the free-spin offer that
    // only the no-spins message reveals.
    ui.Button(infoPanel, "InfoOkButton", "button_primary", {0.5f, 0.0f}, {420.0f, 150.0f}, {0.0f, 115.0f}, "ok", {},
              [&info] { info.SetActive(false); });
    // The message stays open while the video is asked for. It is closed by the onSpinGained
    // callback in GameScene, just before the hub hands out the spin.
    auto& gainSpin = ui.Button(infoPanel, "InfoGainSpinButton", "button_gold", {0.5f, 0.0f}, {460.0f, 120.0f},
                               {0.0f, 270.0f}, "free_spin", "video", [&game] {
                                   // The source is set before the request, and it is what tells
                                   // this request from the "coin" one below.
                                   game.ads->SetRewardBasedVideoSource("spin");
                                   game.ads->RequestRewardBasedVideo(true);
                               });
    game.hub->infoPopupGainSpinButton = &gainSpin.gameObject();
    game.hub->infoPopupGainSpinButton->SetActive(false);
    game.hub->infoPopup = &info;
    info.SetActive(false);

    // Gain popup with its three faces.
    GameObject& gain = ui.Fill(canvas, "GainPopup");
    GameObject& gainBackdrop = ui.Backdrop(gain, "GainBackdrop");
    GameObject& gainPanel = ui.Picture(gain, "GainPanel", "popup", {0.5f, 0.5f}, {760.0f, 760.0f}, {});
    Appear(gain, gainPanel, gainBackdrop);
    // The three faces share one spot, 90 above the panel's centre, so a gain is shown by having
    // one of them active and the other two off.
    game.hub->gainPopupCoinPanel = &ui.Picture(gainPanel, "GainCoinFace", "reward_coins", {0.5f, 0.5f}, {280, 280}, {0, 90});
    game.hub->gainPopupSpinPanel = &ui.Picture(gainPanel, "GainSpinFace", "icon_spin", {0.5f, 0.5f}, {240, 240}, {0, 90});
    game.hub->gainPopupRemoveAdsPanel =
        &ui.Picture(gainPanel, "GainRemoveAdsFace", "icon_no_ads", {0.5f, 0.5f}, {240, 240}, {0, 90});
    UiFactory::TextStyle amount = dark;
    amount.fontSize = 96;
    game.hub->gainPopupText = ui.Label(gainPanel, "GainText", "", false, {0.5f, 0.5f}, {700.0f, 130.0f}, {0.0f, -110.0f},
                                  amount).GetComponent<engine::Text>();
    ui.Button(gainPanel, "GainOkButton", "button_primary", {0.5f, 0.0f}, {420.0f, 160.0f}, {0.0f, 110.0f}, "ok", {},
              [&gain] { gain.SetActive(false); });
    // Over it all, the coins that fly from the reward to the coin counter in sight.
    GameObject& flightLayer = ui.Fill(gain, "GainCoinFlight");
    // The layer is a child of the popup and not of the panel that PopupAppear works on, and it is
    // made after the panel so that the coins are drawn over it.
    auto& flight = flightLayer.AddComponent<CoinFlight>();
    flight.from = game.hub->gainPopupCoinPanel->GetComponent<engine::RectTransform>();
    flight.coinFace = game.hub->gainPopupCoinPanel;
    // Points at the hub's own list instead of copying it, so counters registered after this popup
    // is built are found too.
    flight.counters = &game.hub->coins;
    // The counter they fly to, lifted over the backdrop: a copy in the counter's place and look.
    GameObject& liftLayer = ui.Fill(flightLayer, "GainLiftedCounter");
    auto& lift = liftLayer.AddComponent<LiftedCounter>();
    GameObject& liftedPill = ui.Rect(liftLayer, "GainLiftedPill", {0.5f, 0.5f}, {300.0f, 100.0f}, {});
    lift.pill = &liftedPill.AddComponent<engine::Image>();
    GameObject& liftedIcon = ui.Rect(liftLayer, "GainLiftedIcon", {0.5f, 0.5f}, {84.0f, 84.0f}, {});
    lift.icon = &liftedIcon.AddComponent<engine::Image>();
    UiFactory::TextStyle liftedStyle;
    lift.text = ui.Label(liftLayer, "GainLiftedText", "", false, {0.5f, 0.5f}, {190.0f, 90.0f}, {}, liftedStyle)
                    .GetComponent<engine::Text>();
    // The casts give the loop one element type, since the pieces are two images and a text. They
    // take no presses, so a copy lying over a button does not block it, and they start hidden
    // while their layer stays active.
    for (engine::Graphic* piece : {static_cast<engine::Graphic*>(lift.pill), static_cast<engine::Graphic*>(lift.icon),
                                   static_cast<engine::Graphic*>(lift.text)}) {
        piece->raycastTarget = false;
        piece->gameObject().SetActive(false);
    }
    flight.lift = &lift;
    // A fixed set of eight coins, GainFlyingCoin0 to GainFlyingCoin7, made once and hidden, so a
    // flight needs no new objects. They come after the lifted counter and so are drawn over it.
    for (int i = 0; i < 8; ++i) {
        GameObject& coin = ui.Picture(flightLayer, "GainFlyingCoin" + std::to_string(i), "icon_coin", {0.5f, 0.5f},
                                      {96.0f, 96.0f}, {});
        flight.coins.push_back(coin.GetComponent<engine::RectTransform>());
        coin.SetActive(false);
    }
    game.hub->gainPopup = &gain;
    gain.SetActive(false);

    // Not enough coins.
    GameObject& noLeft = ui.Fill(canvas, "NoCoinPopup");
    GameObject& noLeftBackdrop = ui.Backdrop(noLeft, "NoCoinBackdrop");
    GameObject& noLeftPanel = ui.Picture(noLeft, "NoCoinPanel", "popup", {0.5f, 0.5f}, {820.0f, 800.0f}, {});
    Appear(noLeft, noLeftPanel, noLeftBackdrop);
    ui.Picture(noLeftPanel, "NoCoinIcon", "icon_coin", {0.5f, 1.0f}, {130, 130}, {-110, -125});
    UiFactory::TextStyle need = dark;
    need.fontSize = 72;
    // Left alignment keeps the amount next to the coin whatever its length. With both pieces
    // centred on their offsets, the icon spans -175 to -45 across and the label starts at -40.
    need.alignment = engine::TextAnchor::MiddleLeft;
    game.hub->noLeftPopupNeedText = ui.Label(noLeftPanel, "NoCoinNeed", "", false, {0.5f, 1.0f}, {300.0f, 110.0f},
                                             {110.0f, -125.0f}, need).GetComponent<engine::Text>();
    ui.Label(noLeftPanel, "NoCoinText", "not_enough_coin", true, {0.5f, 0.5f}, {740.0f, 160.0f}, {0.0f, 70.0f}, body);
    // Coins for a video, where the player runs short (over the market and over the crash popup): the loading
    // overlay while it comes, the message when there is none, and the gain popup with the 200 coins once watched.
    ui.Button(noLeftPanel, "NoCoinVideoButton", "button_secondary", {0.5f, 0.0f}, {700.0f, 150.0f}, {0.0f, 300.0f},
              "coin_video", "video", [&game, &noLeft] {
                  // Closed here because nothing later does it: unlike onSpinGained, the
                  // onCoinGained callback in GameScene hides no popup before it reports the coins.
                  noLeft.SetActive(false);
                  game.ads->SetRewardBasedVideoSource("coin");
                  game.ads->RequestRewardBasedVideo(true);
              });
    ui.Button(noLeftPanel, "NoCoinOkButton", "button_primary", {0.5f, 0.0f}, {420.0f, 160.0f}, {0.0f, 115.0f}, "ok", {},
              [&noLeft] { noLeft.SetActive(false); });
    game.hub->noLeftPopup = &noLeft;
    noLeft.SetActive(false);

    // Waiting (sign-in, rewarded video): a spinner that swallows presses.
    GameObject& loading = ui.Fill(canvas, "LoadingPopup");
    ui.Backdrop(loading, "LoadingBackdrop");
    GameObject& spinner = ui.Picture(loading, "LoadingSpinner", "loading", {0.5f, 0.5f}, {160, 160}, {});
    spinner.AddComponent<Spinner>();
    // There is no button to close this one, and its back key layer has none either; the ad
    // manager's onLoading callback switches it through the hub. The field must be set before
    // GameScene::BuildUi copies it into the list of screens that hold back interstitials, or that
    // list would hold a null.
    game.hub->loadingPopup = &loading;
    loading.SetActive(false);
}
