/*
 * Builds the consent prompt and the settings switch, two ways to give the same answer. Both go
 * through Answer, which stores it, lets analytics apply it and brings the switch picture in line.
 * The builders read the stored answer once, to set the first state of what they build.
 */
#include "scene/ConsentBuilder.h"

#include "engine/Button.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "meta/Maintainer.h"
#include "scene/GameScene.h"
#include "scene/SettingsScreenBuilder.h"
#include "scene/UiFactory.h"
#include "services/ManagerAnalytics.h"
#include "state/Consent.h"
#include "state/UtilScript.h"

using engine::Color;
using engine::GameObject;

namespace {
constexpr const char* logTag = "Consent";

// Stores the answer, applies it, and shows it on the switch.
void Answer(GameScene& game, Consent::Answer answer) {
    // Stored first: the steps below are not handed the answer, and the switch picture is set from
    // what Consent then reports.
    Consent::Set(answer);
    UtilScript::Log(logTag, std::string("Personalised adverts and analytics: ") + Consent::Name(answer));
    if (game.hub->managerAnalytics) game.hub->managerAnalytics->ApplyConsent();
    // The prompt and the switch are built separately, so the picture may not be there when an
    // answer comes.
    engine::SetActiveIfPresent(game.consentSwitchOn, Consent::Personalised());
}
}  // namespace

void ConsentBuilder::BuildPrompt(GameScene& game, GameObject& canvas) {
    UiFactory ui(game.scene);
    UiFactory::TextStyle dark;
    dark.color = Color::FromRgb(0x22223b);

    GameObject& popup = ui.Fill(canvas, "ConsentPopup");
    ui.Backdrop(popup, "ConsentBackdrop");
    GameObject& panel = ui.Picture(popup, "ConsentPanel", "popup", {0.5f, 0.5f}, {900.0f, 980.0f}, {});
    UiFactory::TextStyle title = dark;
    title.fontSize = 72;
    ui.Label(panel, "ConsentTitle", "consent_title", true, {0.5f, 1.0f}, {800.0f, 120.0f}, {0.0f, -110.0f}, title);
    UiFactory::TextStyle body = dark;
    body.fontSize = 46;
    body.bold = false;
    ui.Label(panel, "ConsentText", "consent_text", true, {0.5f, 0.5f}, {780.0f, 340.0f}, {0.0f, 110.0f}, body);
    // The handlers run long after this function has returned, so they keep the pointer by value.
    // They hold game by reference, which must outlive the buttons.
    GameObject* popupObject = &popup;
    ui.Button(panel, "ConsentYesButton", "button_primary", {0.5f, 0.0f}, {640.0f, 150.0f}, {0.0f, 300.0f},
              "consent_yes", {}, [&game, popupObject] {
                  Answer(game, Consent::Answer::Yes);
                  popupObject->SetActive(false);
              });
    ui.Button(panel, "ConsentNoButton", "button_secondary", {0.5f, 0.0f}, {640.0f, 150.0f}, {0.0f, 120.0f},
              "consent_no", {}, [&game, popupObject] {
                  Answer(game, Consent::Answer::No);
                  popupObject->SetActive(false);
              });
    game.consentPopup = &popup;
    // The prompt is built on every start and merely hidden once an answer is stored, so
    // game.consentPopup is set either way.
    popup.SetActive(!Consent::Answered());
}

void ConsentBuilder::BuildSwitch(GameScene& game, GameObject& parent, float y) {
    UiFactory ui(game.scene);
    // The same row as the other settings: a pill with an icon, the label, the switch at the right.
    using S = SettingsScreenBuilder;
    GameObject& row = ui.Picture(parent, "ConsentRow", "pill", {0.5f, 0.0f}, {S::rowWidth, S::rowHeight}, {0.0f, y});
    ui.Picture(row, "ConsentIcon", "icon_lock", {0.0f, 0.5f}, {84.0f, 84.0f}, {60.0f, 0.0f});
    UiFactory::TextStyle label;
    label.fontSize = S::labelFontSize;
    label.alignment = engine::TextAnchor::MiddleLeft;
    constexpr float labelRight = 590.0f;
    // The width is the space between the two edges and the position its middle, measured from the
    // row's left end. A left edge of 120, for example, would give a width of 470 centred on 355.
    ui.Label(row, "ConsentLabel", "consent_setting", true, {0.0f, 0.5f}, {labelRight - S::labelLeft, S::labelHeight},
             {(S::labelLeft + labelRight) * 0.5f, 0.0f}, label);
    auto& button = ui.Button(row, "ConsentSwitch", "toggle_off", {1.0f, 0.5f}, {170.0f, 90.0f}, {-110.0f, 0.0f}, {}, {},
                             [&game] {
                                 // The state is read at the tap, not when the row is built, so an
                                 // answer given in the prompt meanwhile is the one that gets
                                 // reversed.
                                 Answer(game, Consent::Personalised() ? Consent::Answer::No : Consent::Answer::Yes);
                             });
    // The "on" picture is a child of the same size, covering the button's own "off" picture.
    // Switching therefore only shows or hides this child.
    game.consentSwitchOn = &ui.Picture(button.gameObject(), "ConsentSwitchOn", "toggle_on", {0.5f, 0.5f},
                                       {170.0f, 90.0f}, {});
    game.consentSwitchOn->SetActive(Consent::Personalised());
}
