/*
 * Builds the ride's screen once as a tree of UI objects and hands the pieces that change during
 * play to the components that drive them. Build makes the top row, has BuildControls make the
 * gauges and jump button shared with other ride screens, and then adds the goal, rating, flashes
 * and back-to-menu invoker. The run's controller, RideGoal and RideFeel receive raw pointers to
 * these objects and do the updating afterwards. Siblings are created in drawing order, and click
 * listeners are added in the order they must run, so moving a block can change what is seen or
 * what a click does.
 */
#include "scene/RideHudBuilder.h"

#include "engine/Button.h"
#include "engine/Camera.h"
#include "engine/Canvas.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/RectTransform.h"
#include "engine/Scene.h"
#include "engine/Slider.h"
#include "engine/Text.h"
#include "meta/LanguageSetterText.h"
#include "ride/Camera1.h"
#include "ride/ControllerPlayerSP.h"
#include "scene/PopOnEnable.h"
#include "scene/RideFeel.h"
#include "scene/RideGoal.h"
#include "scene/UiFactory.h"
#include "scene/WorldFrame.h"
#include "scene/GameScene.h"

using engine::GameObject;

// Needs game.player and game.rider to be set already, since both are dereferenced without a check.
// The click handlers capture game by reference, so it has to outlive the buttons made here.
void RideHudBuilder::Build(GameScene& game, GameObject& canvas) {
    UiFactory ui(game.scene);
    game.gameScreen = &ui.Fill(canvas, "GameScreen");

    // Top: pause, altitude meter, trophies.
    ui.Button(*game.gameScreen, "PauseButton", "button_icon", {0.0f, 1.0f}, {150.0f, 150.0f}, {115.0f, -125.0f}, {},
              "pause", [&game] { game.Pause(); });
    GameObject& meterPill = ui.Picture(*game.gameScreen, "MeterPill", "pill_hud", {0.5f, 1.0f}, {400.0f, 140.0f}, {0.0f, -125.0f});
    UiFactory::TextStyle meter;
    meter.fontSize = 92;
    GameObject& meterText = ui.Label(meterPill, "MeterText", "0 M", false, {0.5f, 0.5f}, {380.0f, 130.0f}, {0.0f, 4.0f},
                                     meter);
    game.player->meterText = meterText.GetComponent<engine::Text>();
    GameObject& trophyPill = ui.Picture(*game.gameScreen, "TrophyPill", "pill_hud", {1.0f, 1.0f}, {280.0f, 110.0f},
                                        {-175.0f, -125.0f});
    ui.Picture(trophyPill, "TrophyIcon", "icon_trophy", {0.0f, 0.5f}, {84.0f, 84.0f}, {42.0f, 0.0f});
    UiFactory::TextStyle counter;
    counter.fontSize = 56;
    GameObject& trophyText = ui.Label(trophyPill, "TrophyText", "0", false, {0.5f, 0.5f}, {170.0f, 100.0f},
                                      {36.0f, 2.0f}, counter);
    game.player->trophyText = trophyText.GetComponent<engine::Text>();

    AddWorldFrame(game, *game.gameScreen);
    // The controller's jump click goes in here, while the button is being made, ahead of the
    // RideFeel listener added further down.
    RideControls controls = BuildControls(ui, *game.gameScreen, [&game] { game.player->ClickedJump(); });
    game.player->sliderMe = controls.altitude;

    // The goal: the level and the metres left, under the meter; the best on the level, marked on the progress.
    UiFactory::TextStyle goalStyle;
    goalStyle.fontSize = 40;
    GameObject& goal = ui.Label(*game.gameScreen, "GoalText", "", false, {0.5f, 1.0f}, {900.0f, 60.0f},
                                {0.0f, -240.0f}, goalStyle);
    // A child of the slider, so its anchor is a share of the track's height. RideGoal sets that
    // anchor to best / finishY: on level 12 the finish is at 130 m, so a best of 65 m puts the
    // mark at 0.5, halfway up the 700-unit track.
    GameObject& mark = ui.Rect(controls.altitude->gameObject(), "BestMark", {0.5f, 0.0f}, {84.0f, 16.0f}, {});
    engine::Image& markLine = mark.AddComponent<engine::Image>();
    markLine.color = engine::Color::FromRgb(0xffd23f);
    markLine.raycastTarget = false;
    UiFactory::TextStyle markStyle;
    markStyle.fontSize = 30;
    markStyle.alignment = engine::TextAnchor::MiddleRight;
    // Anchored to the mark's left edge: 160 wide and centred 84 to its left, the right-aligned
    // text ends 4 units short of the mark and moves with it.
    GameObject& markText =
        ui.Label(mark, "BestMarkText", "hud_best", true, {0.0f, 0.5f}, {160.0f, 44.0f}, {-84.0f, 0.0f}, markStyle);
    UiFactory::TextStyle newBestStyle;
    newBestStyle.fontSize = 96;
    newBestStyle.color = engine::Color::FromRgb(0xffd23f);
    GameObject& newBest = ui.Label(*game.gameScreen, "NewBestText", "new_best", true, {0.5f, 0.5f},
                                   {1000.0f, 150.0f}, {0.0f, 480.0f}, newBestStyle);
    // RideGoal does nothing while its player is null, so the order in which the fields below are
    // filled does not matter.
    auto& rideGoal = game.gameScreen->AddComponent<RideGoal>();
    rideGoal.player = game.player;
    rideGoal.goalText = goal.GetComponent<engine::Text>();
    // At its one size: the longest ("Bölüm 55 · 560 m kaldı") is half the box, and a text fitted afresh as its
    // number changes would cost the fitting's work (and its allocations) mid-ride.
    rideGoal.goalText->resizeTextForBestFit = false;
    rideGoal.bestMark = mark.GetComponent<engine::RectTransform>();
    rideGoal.bestMarkLine = &markLine;
    rideGoal.bestMarkText = markText.GetComponent<engine::Text>();
    rideGoal.newBest = newBest.GetComponent<engine::Text>();
    // These two keep one size as well; RideGoal animates the new-best text through its scale and
    // alpha, not its font size.
    for (engine::Text* fixed : {rideGoal.newBest, markText.GetComponent<engine::Text>()}) fixed->resizeTextForBestFit = false;

    // Jump rating, popping in over the ride below the rider: the camera holds a flying rider just above the
    // middle of the screen, and the trophies of its tricks float above it.
    UiFactory::TextStyle rating;
    rating.fontSize = 120;
    GameObject& jumpText = ui.Label(*game.gameScreen, "JumpText", "perfect", true, {0.5f, 0.5f}, {1000.0f, 170.0f},
                                    {0.0f, -60.0f}, rating);
    auto& jumpPop = jumpText.AddComponent<PopOnEnable>();
    jumpPop.holdSeconds = 0.7f;
    game.player->jumpText = jumpText.GetComponent<LanguageSetterText>();
    jumpText.SetActive(false);

    game.player->helperText = controls.helper;
    // The finish's flash, over the world and under the controls' texts.
    GameObject& finishFlash = ui.Fill(*game.gameScreen, "FinishFlash");
    auto& finishVeil = finishFlash.AddComponent<engine::Image>();
    finishVeil.color = engine::Color{1.0f, 1.0f, 1.0f, 0.0f};
    // The veil spans the whole screen and comes after the buttons, so as a raycast target it would
    // take their presses even while clear.
    finishVeil.raycastTarget = false;
    RideFeel* feel = game.rider->GetComponent<RideFeel>();
    if (feel) {
        feel->finishFlash = &finishVeil;
        feel->gaugeFlash = controls.flash;
        // Added after the controller's ClickedJump, because OnJumpRated relies on the jump having
        // been rated by then.
        controls.jump->onClick.AddListener([feel] { feel->OnJumpRated(); });
    }
    game.player->jumpButton = controls.jump;
    // The bar is the controller's first gauge and the ring its second; both are filled images
    // driven by fillAmount, not Slider components.
    game.player->jumpSlider1 = controls.bar;
    game.player->jumpSlider2 = controls.ring;

    // Fired by the run's back-to-menu; its actions are the menu's.
    GameObject& invoker = ui.Rect(*game.gameScreen, "InvokerBackButton", {0.5f, 0.5f}, {1.0f, 1.0f}, {});
    game.invokerBackButton = &invoker.AddComponent<engine::Button>();
    game.invokerBackButton->onClick.AddListener([&game] { game.BackToMenu(); });
    invoker.SetActive(false);
    game.player->invokerBackButton = game.invokerBackButton;
}

// Knows nothing of the run: it only returns pointers to objects that belong to the screen, and the
// caller connects them. onJump is moved into the button.
RideHudBuilder::RideControls RideHudBuilder::BuildControls(UiFactory& ui, GameObject& screen,
                                                           std::function<void()> onJump) {
    RideControls controls;
    // Altitude progress toward the finish line, along the right edge.
    GameObject& sliderObject = ui.Picture(screen, "AltitudeSlider", "slider_track", {1.0f, 0.5f}, {48.0f, 700.0f},
                                          {-60.0f, 120.0f});
    GameObject& fillArea = ui.Fill(sliderObject, "FillArea", 6.0f);
    GameObject& fill = ui.Fill(fillArea, "Fill");
    ui.AddImage(fill, "slider_fill").raycastTarget = false;
    GameObject& handleArea = ui.Fill(sliderObject, "HandleArea");
    GameObject& handle = ui.Rect(handleArea, "Handle", {0.5f, 0.0f}, {84.0f, 84.0f}, {});
    ui.AddImage(handle, "slider_handle").raycastTarget = false;
    auto& slider = sliderObject.AddComponent<engine::Slider>();
    slider.direction = engine::Slider::Direction::BottomToTop;
    slider.fillRect = fill.GetComponent<engine::RectTransform>();
    slider.handleRect = handle.GetComponent<engine::RectTransform>();
    // Display only: the player must not be able to drag the altitude.
    slider.SetInteractable(false);
    controls.altitude = &slider;

    // Bottom: help line, jump button with its ring gauge, the bar gauge beside it.
    UiFactory::TextStyle help;
    help.fontSize = 48;
    // Narrower than the screen: on a 16:9 phone the altitude slider's foot (its handle, from x = 978) is at its height.
    GameObject& helper = ui.Label(screen, "HelperText", "jump", true, {0.5f, 0.0f}, {820.0f, 90.0f},
                                  {0.0f, 730.0f}, help);
    controls.helper = helper.GetComponent<LanguageSetterText>();

    // Track, fill, flash and button share one centre 350 units up and are stacked in that order.
    // The 300-unit button leaves a 60-unit band of the 420-unit ring showing around it.
    ui.Picture(screen, "JumpRingTrack", "gauge_ring_track", {0.5f, 0.0f}, {420.0f, 420.0f}, {0.0f, 350.0f});
    GameObject& ring = ui.Picture(screen, "JumpRingFill", "gauge_ring_fill", {0.5f, 0.0f}, {420.0f, 420.0f},
                                  {0.0f, 350.0f});
    auto& ringImage = *ring.GetComponent<engine::Image>();
    ringImage.type = engine::Image::Type::Filled;
    ringImage.fillMethod = engine::Image::FillMethod::Radial360;
    ringImage.fillOrigin = static_cast<int>(engine::Image::Origin360::Top);
    // Fills clockwise from the top, so a fillAmount of 0.25 shows the quarter from twelve to three
    // o'clock.
    ringImage.fillClockwise = true;
    ringImage.fillAmount = 0.0f;
    controls.ring = &ringImage;
    // A perfect jump may flash a white ring over the gauge; transparent until then.
    GameObject& flash = ui.Picture(screen, "JumpRingFlash", "gauge_flash", {0.5f, 0.0f}, {420.0f, 420.0f},
                                   {0.0f, 350.0f});
    controls.flash = flash.GetComponent<engine::Image>();
    controls.flash->color = engine::Color{1.0f, 1.0f, 1.0f, 0.0f};
    auto& jumpButton = ui.Button(screen, "JumpButton", "button_jump", {0.5f, 0.0f}, {300.0f, 300.0f},
                                 {0.0f, 350.0f}, {}, "jump", std::move(onJump));
    // Starts disabled; Build passes the button to the controller, which can then switch it on.
    jumpButton.SetInteractable(false);
    controls.jump = &jumpButton;

    // Centred 380 up and 480 tall, the bar spans 140 to 620, which is what controlDeck has to
    // clear.
    ui.Picture(screen, "JumpBarTrack", "gauge_bar_track", {0.0f, 0.0f}, {96.0f, 480.0f}, {100.0f, 380.0f});
    GameObject& bar = ui.Picture(screen, "JumpBarFill", "gauge_bar_fill", {0.0f, 0.0f}, {96.0f, 480.0f},
                                 {100.0f, 380.0f});
    auto& barImage = *bar.GetComponent<engine::Image>();
    barImage.type = engine::Image::Type::Filled;
    barImage.fillMethod = engine::Image::FillMethod::Vertical;
    barImage.fillOrigin = static_cast<int>(engine::Image::OriginVertical::Bottom);
    barImage.fillAmount = 0.0f;
    controls.bar = &barImage;
    return controls;
}

// The screen must already be a direct child of the canvas, as the canvas is looked up on its
// parent only. A missing camera or canvas leaves that field null.
WorldFrame& RideHudBuilder::AddWorldFrame(GameScene& game, GameObject& screen) {
    auto& frame = screen.AddComponent<WorldFrame>();
    frame.camera = game.camera1 ? game.camera1->gameObject().GetComponent<engine::Camera>() : nullptr;
    GameObject* canvas = screen.parent();
    frame.canvas = canvas ? canvas->GetComponent<engine::Canvas>() : nullptr;
    // Both bands leave 20 units of air: 290 against the goal line's foot at 270, and 640 against
    // the bar's top at 620.
    frame.topBand = hudBand;
    frame.bottomDeck = controlDeck;
    return frame;
}
