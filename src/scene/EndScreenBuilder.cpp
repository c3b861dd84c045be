/*
 * Builds the two end popups, for a passed and a failed run, and the buttons laid over both. One
 * local function makes either popup, so they share a layout and differ in title, sound and what is
 * added afterwards. The result texts and pictures are handed to game.player and the coin text to
 * game.hub, so both must be set before Build runs. Popups and buttons start hidden, and
 * ShowWithAny components tie the buttons to the popups.
 */
#include "scene/EndScreenBuilder.h"

#include "engine/Button.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/Scene.h"
#include "engine/Text.h"
#include "meta/Maintainer.h"
#include "ride/ControllerPlayerSP.h"
#include "scene/CoinCountUp.h"
#include "scene/GameArt.h"
#include "scene/MapThumb.h"
#include "scene/PopupAppear.h"
#include "scene/RideFeel.h"
#include "scene/ShowWithAny.h"
#include "scene/UiFactory.h"
#include "services/ManagerAds.h"
#include "services/ManagerSound.h"
#include "scene/GameScene.h"

using engine::Color;
using engine::GameObject;

void EndScreenBuilder::Build(GameScene& game, GameObject& canvas) {
    UiFactory ui(game.scene);
    game.endScreen = &ui.Fill(canvas, "EndScreen");
    UiFactory::TextStyle dark;
    dark.color = Color::FromRgb(0x22223b);
    UiFactory::TextStyle header;
    header.fontSize = 80;

    // Called once per popup, the pass popup first, so in each of the player's lists filled here
    // the pass entry comes before the fail entry.
    auto makePopup = [&](const char* name, bool passed) -> GameObject& {
        GameObject& popup = ui.Fill(*game.endScreen, name);
        GameObject& backdrop = ui.Backdrop(popup, std::string(name) + "Backdrop");
        // The revive buttons find the fail panel again by this composed name, "EndPopupFail" plus
        // "Panel", and use the result without a null check. A change to the name has to be made in
        // both places.
        GameObject& panel = ui.Picture(popup, std::string(name) + "Panel", "popup", {0.5f, 0.5f}, {940.0f, 1240.0f},
                                       {0.0f, 40.0f});
        auto& appear = popup.AddComponent<PopupAppear>();
        appear.panel = &panel.transform();
        appear.backdrop = backdrop.GetComponent<engine::Image>();
        // The handler keeps its own copy of passed, since the parameter is gone when the popup is
        // shown. The sound manager is looked up at that moment and may be null.
        appear.onShown = [&game, passed] {
            if (!game.sound) return;
            if (passed) {
                game.sound->PlaySoundWin();
            } else {
                game.sound->PlaySoundLose();
            }
        };
        GameObject& ribbon = ui.Picture(panel, std::string(name) + "Ribbon", "popup_header", {0.5f, 1.0f},
                                        {760.0f, 158.0f}, {0.0f, -20.0f});
        // The title on the ribbon's plate (its middle 614 of 720 pixels), clear of the plate's round ends.
        ui.Label(ribbon, std::string(name) + "Title", passed ? "level_passed" : "level_failed", true, {0.5f, 0.5f},
                 {580.0f, 120.0f}, {0.0f, 10.0f}, header);

        // The end picture of the skater and the run's best altitude.
        GameObject& picture = ui.Rect(panel, std::string(name) + "Picture", {0.5f, 1.0f}, {330.0f, 330.0f},
                                      {-190.0f, -330.0f});
        auto& pictureImage = picture.AddComponent<engine::Image>();
        pictureImage.preserveAspect = true;
        pictureImage.raycastTarget = false;
        game.player->endSSImage.push_back(&pictureImage);
        UiFactory::TextStyle caption = dark;
        caption.fontSize = 42;
        ui.Label(panel, std::string(name) + "BestCaption", "best_altitude", true, {0.5f, 1.0f}, {420.0f, 70.0f},
                 {200.0f, -250.0f}, caption);
        UiFactory::TextStyle best = dark;
        best.fontSize = 110;
        GameObject& bestText = ui.Label(panel, std::string(name) + "BestAltitude", "0 M", false, {0.5f, 1.0f},
                                        {420.0f, 140.0f}, {200.0f, -350.0f}, best);
        game.player->endBestAltitude.push_back(bestText.GetComponent<engine::Text>());

        // Current map, next map and the progress through the current one.
        for (bool next : {false, true}) {
            // The cards are 250 wide and centred at -210 and 210, so they end at -85 and 85. The
            // gap of 170 holds the 110 unit arrow.
            GameObject& card = ui.Rect(panel, std::string(name) + (next ? "NextMap" : "CurrentMap"), {0.5f, 0.5f},
                                       {250.0f, 444.0f}, {next ? 210.0f : -210.0f, -80.0f});
            auto& cardImage = ui.AddImage(card, "panel");
            // Both cards start with the thumb of map 1, a placeholder until other pictures are put
            // in through the player's lists.
            cardImage.sprite = GameArt::BackgroundThumb(1);
            cardImage.raycastTarget = false;
            card.AddComponent<MapThumb>();
            (next ? game.player->endNextMapImage : game.player->endCurrentMapImage).push_back(&cardImage);
        }
        ui.Picture(panel, std::string(name) + "MapArrow", "icon_play", {0.5f, 0.5f}, {110.0f, 110.0f}, {0.0f, -80.0f});
        ui.Picture(panel, std::string(name) + "ProgressTrack", "progress_track", {0.5f, 0.5f}, {700.0f, 56.0f},
                   {0.0f, -350.0f});
        // Same size and place as the track, so the filled part lies exactly over it.
        GameObject& progress = ui.Picture(panel, std::string(name) + "Progress", "progress_fill", {0.5f, 0.5f},
                                          {700.0f, 56.0f}, {0.0f, -350.0f});
        auto& progressImage = *progress.GetComponent<engine::Image>();
        // As a filled image the bar keeps its full size and is revealed from the left by
        // fillAmount: 0.25 would show the first 175 of its 700 units. It starts empty.
        progressImage.type = engine::Image::Type::Filled;
        progressImage.fillMethod = engine::Image::FillMethod::Horizontal;
        progressImage.fillOrigin = static_cast<int>(engine::Image::OriginHorizontal::Left);
        progressImage.fillAmount = 0.0f;
        game.player->endProgressImage.push_back(&progressImage);
        popup.SetActive(false);
        return popup;
    };
    GameObject& pass = makePopup("EndPopupPass", true);
    // Set on the pass popup only; the fail popup keeps the component's own default delay.
    pass.GetComponent<PopupAppear>()->delaySeconds = RideFeel::finishMomentSeconds;  // the finish's moment first
    GameObject& fail = makePopup("EndPopupFail", false);
    game.player->endPopupPass = &pass;
    game.player->endPopupFail = &fail;

    // A crash can be undone: 150 coins, or a rewarded video.
    GameObject& failPanel = *fail.FindChild("EndPopupFailPanel");
    // Two buttons of 400 units centred 215 either side of the middle leave 30 between them and end
    // at 415, inside the panel's half width of 470.
    ui.Button(failPanel, "ReviveCoinButton", "button_gold", {0.5f, 0.0f}, {400.0f, 150.0f}, {-215.0f, 170.0f},
              "revive", "coin", [&game] { game.player->ReviveCoin(); });
    UiFactory::TextStyle price = dark;
    price.fontSize = 40;
    ui.Label(failPanel, "ReviveCoinPrice", "150", false, {0.5f, 0.0f}, {400.0f, 60.0f}, {-215.0f, 70.0f}, price);
    ui.Button(failPanel, "ReviveVideoButton", "button_secondary", {0.5f, 0.0f}, {400.0f, 150.0f}, {215.0f, 170.0f},
              "revive", "video", [&game] {
                  // The source is named before the request, so it is already in place when the
                  // request starts.
                  game.ads->SetRewardBasedVideoSource("revive");
                  game.ads->RequestRewardBasedVideo(true);
              });

    // Claim and continue, shared by both popups, over them.
    GameObject& buttons = ui.Fill(*game.endScreen, "EndButtons");
    // From left to right the row covers -440 to -110 (claim), -80 to 350 (next run) and 375 to 515
    // (share), measured from the middle. Widening one means moving its neighbours.
    auto& claim = ui.Button(buttons, "ClaimButton", "button_secondary", {0.5f, 0.0f}, {330.0f, 170.0f},
                            {-275.0f, 265.0f}, "claim", "spin", [&game] { game.player->Claim(); });
    // Lies exactly on the claim button, so only one of the two should be shown at a time. This one
    // starts hidden, and the player gets both objects below.
    auto& next = ui.Button(buttons, "ContinueButton", "button_secondary", {0.5f, 0.0f}, {330.0f, 170.0f},
                           {-275.0f, 265.0f}, "continue", "home", [&game] { game.Continue(); });
    // One tap to the next run: the run's reward is claimed (its spin waits for the wheel on the menu) and the next
    // run starts, the same level after a crash, the next after a pass.
    auto nextRun = [&game] {
        // The first two calls are those of the claim and continue buttons, in the order a player
        // would press them; StartRun must come last, once the ended run has been dealt with.
        game.player->Claim();
        game.Continue();
        game.StartRun();
    };
    for (bool passed : {false, true}) {
        GameObject& group = ui.Fill(buttons, passed ? "EndNextLevel" : "EndRetry");
        ui.Button(group, passed ? "NextLevelButton" : "RetryButton", "button_primary", {0.5f, 0.0f}, {430.0f, 170.0f},
                  {135.0f, 265.0f}, passed ? "next_level" : "retry", "play", nextRun);
        // Added to the end screen, not to the group it switches, so hiding the group does not
        // switch off the component that has to show it again.
        auto& shown = game.endScreen->AddComponent<ShowWithAny>();
        shown.target = &group;
        // Each group follows a single popup. The next level and retry buttons share one place, so
        // this pairing decides which of them is seen.
        shown.sources = {passed ? &pass : &fail};
        group.SetActive(false);
    }
    // Beside them, the run's strip shared with its metres.
    ui.Button(buttons, "EndShareButton", "button_icon_blue", {0.5f, 0.0f}, {140.0f, 140.0f}, {445.0f, 275.0f}, {},
              "share", [&game] { game.hub->ShareScreenshot(true); });
    // The coin balance, where the menu shows it (opaque: over the dimmed ride HUD): what a coin revive spends from.
    UiFactory::TextStyle counter;
    counter.fontSize = 50;
    GameObject& coinPill = ui.Picture(buttons, "EndCoinPill", "pill_hud", {0.0f, 1.0f}, {330.0f, 160.0f},
                                  {195.0f, -115.0f});
    ui.Picture(coinPill, "EndCoinIcon", "icon_coin", {0.0f, 0.5f}, {96.0f, 96.0f}, {62.0f, 0.0f});
    GameObject& coinLabel = ui.Label(coinPill, "EndCoinText", "500", false, {0.5f, 0.5f}, {200.0f, 100.0f},
                                     {50.0f, 2.0f}, counter);
    auto* coinText = coinLabel.GetComponent<engine::Text>();
    // Joins the hub's list of coin texts, so this counter gets its total the same way as the
    // others there; the "500" is only a first text.
    game.hub->coins.push_back(coinText);
    auto& countUp = coinLabel.AddComponent<CoinCountUp>();
    countUp.text = coinText;
    // The pointer is copied now, so game.sound has to be set before Build for the ticks to be
    // heard, unlike the popup sounds, which look it up when they play.
    countUp.sound = game.sound;
    game.player->buttonClaim = &claim.gameObject();
    game.player->buttonContinue = &next.gameObject();
    next.gameObject().SetActive(false);
    auto& follow = game.endScreen->AddComponent<ShowWithAny>();
    follow.target = &buttons;
    // Either popup brings up the shared buttons, while the two groups inside them still follow
    // their own popup.
    follow.sources = {&pass, &fail};
    buttons.SetActive(false);
}
