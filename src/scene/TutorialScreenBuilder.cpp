#include "scene/TutorialScreenBuilder.h"

#include <string>

#include "engine/Button.h"
#include "engine/Camera.h"
#include "engine/CircleCollider2D.h"
#include "engine/GameObject.h"
#include "engine/RectTransform.h"
#include "engine/Rigidbody2D.h"
#include "engine/Scene.h"
#include "engine/SpriteRenderer.h"
#include "engine/Text.h"
#include "engine/TextMesh.h"
#include "meta/LanguageSetterText.h"
#include "meta/Maintainer.h"
#include "ride/Camera1.h"
#include "ride/ControllerPlayerSP.h"
#include "ride/ControllerPlayerTut.h"
#include "ride/PlayerTrigger.h"
#include "scene/GameArt.h"
#include "scene/FaceWhileWanted.h"
#include "scene/KeepBelowHud.h"
#include "scene/GameScene.h"
#include "scene/MatchedTextSize.h"
#include "scene/RampPaths.h"
#include "scene/RideHudBuilder.h"
#include "scene/UiFactory.h"
#include "scene/WaitForPrompt.h"

using engine::Color;
using engine::GameObject;

namespace {
constexpr int sortFinishLine = 5;
constexpr int sortFinishLabel = 6;
constexpr int sortRider = 10;
constexpr float riderRadius = 0.45f;
}  // namespace

void TutorialScreenBuilder::BuildWorld(GameScene& game) {
    game.tutorialFinishLine = &game.scene.CreateObject("TutorialFinishLine", game.world);
    game.tutorialFinishLine->transform().localPosition = {0.0f, finishAltitude, 0.0f};
    auto& line = game.tutorialFinishLine->AddComponent<engine::SpriteRenderer>();
    line.sprite = GameArt::Sprite("art/world/finish_line.png");
    line.sortingOrder = sortFinishLine;
    GameObject& label = game.scene.CreateObject("TutorialFinishLineAltitude", game.tutorialFinishLine);
    label.transform().localPosition = {0.0f, 0.55f, 0.0f};
    auto& mesh = label.AddComponent<engine::TextMesh>();
    mesh.font = "fonts/DejaVuSans-Bold.ttf";
    mesh.characterSize = 1.1f;
    mesh.fontSize = 72;
    mesh.sortingOrder = sortFinishLabel;
    mesh.text = std::to_string(static_cast<int>(finishAltitude)) + " M";
    auto& keepBelow = label.AddComponent<KeepBelowHud>();
    keepBelow.camera = game.camera1->gameObject().GetComponent<engine::Camera>();
    keepBelow.label = &mesh;
    keepBelow.restY = 0.55f;

    // The tutorial's rider: the run's twin, on the same start, paths and triggers.
    game.tutorialRider = &game.scene.CreateObject("TutorialRider", game.world);
    game.tutorialRider->tag = "Player1";
    game.tutorialRider->transform().localPosition = RampPaths::DefaultStartPosition();
    auto& renderer = game.tutorialRider->AddComponent<engine::SpriteRenderer>();
    renderer.sprite = GameArt::Pose(Global::SkaterType::Original, RampPaths::posePush);
    renderer.sortingOrder = sortRider;
    auto& body = game.tutorialRider->AddComponent<engine::Rigidbody2D>();
    body.SetMass(1.0f);
    body.SetGravityScale(1.0f);
    game.tutorialRider->AddComponent<engine::CircleCollider2D>().SetRadius(riderRadius);
    ControllerPlayerTut& tut = game.tutorialRider->AddComponent<ControllerPlayerTut>();
    game.tutorial = &tut;
    tut.skaterSprite = &renderer;
    tut.leftToRight = true;
    tut.finishLine = game.tutorialFinishLine;
    tut.camera1 = game.camera1;
    const ControllerPlayerSP& run = *game.player;
    tut.wayPointsNormal = run.wayPointsNormal;
    tut.wayPointsReverse = run.wayPointsReverse;
    tut.wayPointsStartLeft = run.wayPointsStartLeft;
    tut.wayPointsStartRight = run.wayPointsStartRight;
    tut.wayPointsFallLeft = run.wayPointsFallLeft;
    tut.wayPointsFallRight = run.wayPointsFallRight;
    for (const char* name : {"RampTriggerLeft", "RampTriggerRight"}) {
        GameObject* trigger = game.world->FindChild(name);
        if (trigger) trigger->GetComponent<PlayerTrigger>()->controllerPlayer.push_back(&tut);
    }
    game.camera1->targetsTraining = {game.tutorialRider};
    game.tutorialRider->SetActive(false);
    game.tutorialFinishLine->SetActive(false);
}

void TutorialScreenBuilder::Build(GameScene& game, GameObject& canvas) {
    UiFactory ui(game.scene);
    ControllerPlayerTut& tut = *game.tutorial;
    game.tutorialScreen = &ui.Fill(canvas, "TutorialScreen");
    GameObject& screen = *game.tutorialScreen;

    RideHudBuilder::AddWorldFrame(game, screen);
    RideHudBuilder::RideControls controls = RideHudBuilder::BuildControls(ui, screen, [&tut] { tut.ClickedJump(); });
    tut.sliderMe = controls.altitude;
    tut.helperText = controls.helper;
    tut.jumpButton = controls.jump;
    tut.jumpSlider1 = controls.bar;
    tut.jumpSlider2 = controls.ring;

    // After the trick panel's freeze: a strip of the three tricks at the top, for the rest of the ride, level with
    // the back button. Canvas units from the screen's top: the strip to 150 and the button to 155, a clear gap, the
    // line's panel (or the tricks' panel) from 180 to 460, clear of the altitude slider's top on a 16:9 phone (490),
    // then the tap button.
    UiFactory::TextStyle small;
    small.fontSize = 34;
    GameObject& strip = ui.Picture(screen, "TricksPanelBlack", "overlay", {0.5f, 1.0f}, {860.0f, 110.0f},
                                   {90.0f, -95.0f});
    const char* tricks[][2] = {{"tap", "trick_flip"}, {"double_tap", "trick_hold"}, {"hold", "trick_spin"}};
    small.alignment = engine::TextAnchor::MiddleLeft;
    // The legend's entries share one size, the largest at which each fits.
    auto& stripSize = strip.AddComponent<MatchedTextSize>();
    for (int i = 0; i < 3; ++i) {
        const float x = -285.0f + 285.0f * static_cast<float>(i);
        ui.Picture(strip, std::string("TrickIcon") + std::to_string(i), std::string("icon_") + tricks[i][0],
                   {0.5f, 0.5f}, {64.0f, 64.0f}, {x - 100.0f, 0.0f});
        stripSize.texts.push_back(&ui.AddText(
            ui.Rect(strip, std::string("TrickText") + std::to_string(i), {0.5f, 0.5f}, {200.0f, 90.0f},
                    {x + 40.0f, 0.0f}),
            tricks[i][1], true, small));
    }
    strip.SetActive(false);
    tut.tricksPanelBlack = &strip;

    // The tutorial's line, on a panel that shows with it.
    UiFactory::TextStyle dark;
    dark.fontSize = 50;
    dark.color = Color::FromRgb(0x22223b);
    GameObject& line = ui.Picture(screen, "TutorialLine", "panel", {0.5f, 1.0f}, {980.0f, 280.0f}, {0.0f, -320.0f});
    GameObject& lineText =
        ui.Label(line, "TutorialLineText", "", false, {0.5f, 0.5f}, {900.0f, 240.0f}, {0.0f, 0.0f}, dark);
    // The line's setter sits on the panel: showing or hiding the line shows or hides both.
    tut.tutorialHelperText = &line.AddComponent<LanguageSetterText>();
    tut.tutorialHelperText->text = lineText.GetComponent<engine::Text>();
    tut.tutorialHelperText->key = "tut_0";
    // The steps empty the line rather than hide it: an empty line shows no panel.
    engine::Text* lineLetters = lineText.GetComponent<engine::Text>();
    line.AddComponent<FaceWhileWanted>().wanted = [lineLetters] { return !lineLetters->text.empty(); };
    line.SetActive(false);

    // During the freeze after the first launch: the three tricks, over the (empty) line.
    UiFactory::TextStyle trickStyle = dark;
    trickStyle.fontSize = 46;
    trickStyle.alignment = engine::TextAnchor::MiddleLeft;
    GameObject& panel = ui.Picture(screen, "TricksPanel", "panel", {0.5f, 1.0f}, {980.0f, 280.0f}, {0.0f, -320.0f});
    auto& panelSize = panel.AddComponent<MatchedTextSize>();
    for (int i = 0; i < 3; ++i) {
        const float y = 85.0f - 85.0f * static_cast<float>(i);
        ui.Picture(panel, std::string("TricksPanelIcon") + std::to_string(i), std::string("icon_") + tricks[i][0],
                   {0.5f, 0.5f}, {80.0f, 80.0f}, {-330.0f, y});
        panelSize.texts.push_back(&ui.AddText(
            ui.Rect(panel, std::string("TricksPanelText") + std::to_string(i), {0.5f, 0.5f}, {600.0f, 84.0f},
                    {40.0f, y}),
            tricks[i][1], true, trickStyle));
    }
    panel.SetActive(false);
    tut.tricksPanel = &panel;

    // Tap to continue, and the hand that points at it while a frozen step waits: a ring round the button's right
    // end, which its label leaves free. The label stands on one line in the middle of the button, at most 236
    // canvas units either side of the centre, short of the ring at 260.
    auto& tap = ui.Button(screen, "TapButton", "button_primary", {0.5f, 1.0f}, {760.0f, 150.0f}, {0.0f, -590.0f},
                          "tut_tap_continue", {}, [&tut] { tut.ClickedTap(); });
    tap.SetInteractable(false);
    tut.tapButton = &tap;
    GameObject* tapLabel = tap.gameObject().FindChild("TapButtonLabel");
    auto* tapLabelRect = tapLabel->GetComponent<engine::RectTransform>();
    tapLabelRect->SetSizeDelta({472.0f, tapLabelRect->sizeDelta().y});
    tapLabel->GetComponent<engine::Text>()->wrap = false;
    GameObject& highlight = ui.Rect(screen, "Highlight", {0.5f, 1.0f}, {1080.0f, 320.0f}, {0.0f, -590.0f});
    ui.Picture(highlight, "HighlightRing", "highlight", {0.5f, 0.5f}, {200.0f, 200.0f}, {360.0f, -15.0f});
    ui.Picture(highlight, "HighlightHand", "hand", {0.5f, 0.5f}, {140.0f, 140.0f}, {390.0f, -50.0f});
    highlight.SetActive(false);
    tut.highlight = &highlight;
    // The step that waits for the jump points at the jump button itself: a ring round it and the hand at its
    // lower right, on the button so that they stay with it wherever the ride's controls sit.
    GameObject& jumpHighlight = ui.Rect(controls.jump->gameObject(), "JumpHighlight", {0.5f, 0.5f}, {1.0f, 1.0f}, {});
    ui.Picture(jumpHighlight, "JumpHighlightRing", "highlight", {0.5f, 0.5f}, {380.0f, 380.0f}, {});
    ui.Picture(jumpHighlight, "JumpHighlightHand", "hand", {0.5f, 0.5f}, {150.0f, 150.0f}, {125.0f, -120.0f});
    jumpHighlight.SetActive(false);
    tut.jumpHighlight = &jumpHighlight;
    // The tap button stays on the screen through the whole ride; it is seen while it is live and while a step
    // that waits for it explains something (a line, the tricks, the highlight; greyed until its real second has
    // passed), and neither seen nor in the way of tricks in the free play after the steps and in the free ride.
    // The jump's step waits for the jump button, not for it.
    tap.gameObject().AddComponent<FaceWhileWanted>().wanted = [&tut, lineLetters] {
        const bool lineShown = tut.tutorialHelperText->gameObject().activeInHierarchy() && !lineLetters->text.empty();
        return tut.tapButton->IsInteractable() ||
               (tut.tutorialIndex != 2 &&
                (lineShown || tut.highlight->activeInHierarchy() || tut.tricksPanel->activeInHierarchy()));
    };

    // The way out, seen throughout: back to the menu, the tutorial finished once its steps have been seen.
    ui.Button(screen, "TutorialBackButton", "button_icon", {0.0f, 1.0f}, {120.0f, 120.0f}, {100.0f, -95.0f}, {},
              "home", [&tut] { tut.Leave(); });

    // Fired by the tutorial's end; its actions lead back to the menu.
    GameObject& end = ui.Rect(screen, "InvokerTutorialEndButton", {0.5f, 0.5f}, {1.0f, 1.0f}, {});
    tut.invokerEndButton = &end.AddComponent<engine::Button>();
    tut.invokerEndButton->onClick.AddListener([&game] { End(game); });
    end.SetActive(false);

    // The hub's tutorial invoker, fired after sign-in while the tutorial is not done. Over the privacy prompt of a
    // first start the tutorial waits for the answer, so its opening pan to the finish line is seen.
    canvas.AddComponent<WaitForPrompt>().action = [&game] { Show(game); };
    GameObject& invoker = ui.Rect(screen, "InvokerTutorialButton", {0.5f, 0.5f}, {1.0f, 1.0f}, {});
    game.hub->invokerTutorialButton = &invoker.AddComponent<engine::Button>();
    game.hub->invokerTutorialButton->onClick.AddListener([&game] { Show(game); });
    invoker.SetActive(false);

    // On the menu: the tutorial again, as a free ride once it is done.
    ui.Button(*game.menuScreen, "TutorialButton", "button_icon_blue", {0.5f, 0.0f}, {130.0f, 130.0f},
              {-400.0f, 740.0f}, {}, "info", [&game] { Show(game); });

    screen.SetActive(false);
}

void TutorialScreenBuilder::Show(GameScene& game) {
    if (game.rider->activeSelf() || game.tutorialRider->activeSelf()) return;
    if (game.consentPopup && game.consentPopup->activeInHierarchy()) {
        if (auto* wait = game.tutorialScreen->parent()->GetComponent<WaitForPrompt>()) {
            wait->prompt = game.consentPopup;  // built after this screen
            wait->Arm();
        }
        return;
    }
    engine::SetActiveIfPresent(game.menuScreen, false);
    engine::SetActiveIfPresent(game.menuSkater, false);
    engine::SetActiveIfPresent(game.tutorialFinishLine, true);
    engine::SetActiveIfPresent(game.tutorialScreen, true);
    game.camera1->SetState(1);
    game.tutorialRider->SetActive(true);  // switching the controller on starts the tutorial
}

void TutorialScreenBuilder::End(GameScene& game) {
    game.tutorialRider->SetActive(false);
    engine::SetActiveIfPresent(game.tutorialScreen, false);
    engine::SetActiveIfPresent(game.tutorialFinishLine, false);
    engine::SetActiveIfPresent(game.menuScreen, true);
    engine::SetActiveIfPresent(game.menuSkater, true);
    game.camera1->SetState(0);
}
