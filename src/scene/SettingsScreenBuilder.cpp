/*
 * Builds the settings screen as a tree under the canvas, a panel of pill rows over a backdrop, and
 * ties its controls to the objects that do the work. Presses go out through callbacks to the sound
 * manager, the hub, the language changer or the account row. In return those objects are handed
 * pointers to the faces, texts and buttons they are to update. The hub, its language changer and
 * the sound manager must therefore exist before this runs.
 */
#include "scene/SettingsScreenBuilder.h"

#include <functional>
#include <string>

#include "engine/Button.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/InputField.h"
#include "engine/RectTransform.h"
#include "engine/Scene.h"
#include "engine/Text.h"
#include "meta/ActiveSetter.h"
#include "meta/LanguageChanger.h"
#include "meta/Maintainer.h"
#include "scene/ConsentBuilder.h"
#include "scene/GameArt.h"
#include "scene/GameScene.h"
#include "scene/PopupAppear.h"
#include "scene/SignInRow.h"
#include "scene/UiFactory.h"
#include "services/ManagerSound.h"

using engine::Color;
using engine::GameObject;

namespace {
// A row of the panel: a pill with an icon and a bound label on the left.
// The label spans from the icon to `labelRight` canvas units from the row's left edge, clear of the row's control,
// and keeps its letters (two lines of a long name) off the pill's rim.
GameObject& Row(UiFactory& ui, GameObject& panel, const std::string& name, const char* icon, const char* key, float y,
                float labelRight = 590.0f) {
    using S = SettingsScreenBuilder;
    // Rows are centred on y, measured from the panel's foot. RowY(0) is 1250 and RowY(6) is 1250 -
    // 744 = 506; a step of 124 with pills 112 high leaves 12 units between neighbours.
    GameObject& row = ui.Picture(panel, name + "Row", "pill", {0.5f, 0.0f}, {S::rowWidth, S::rowHeight}, {0.0f, y});
    ui.Picture(row, name + "Icon", icon, {0.0f, 0.5f}, {84.0f, 84.0f}, {60.0f, 0.0f});
    UiFactory::TextStyle label;
    label.fontSize = S::labelFontSize;
    label.alignment = engine::TextAnchor::MiddleLeft;
    // The label is placed by its centre, so both ends are turned into a width and a midpoint: from
    // 118 to the default 590 gives a width of 472 centred at 354. The icon ends at 60 + 42 = 102,
    // 16 units before it.
    ui.Label(row, name + "Label", key, true, {0.0f, 0.5f}, {labelRight - S::labelLeft, S::labelHeight},
             {(S::labelLeft + labelRight) * 0.5f, 0.0f}, label);
    return row;
}

// An on/off switch at the right of a row: the button and its two faces.
engine::Button& Switch(UiFactory& ui, GameObject& row, const std::string& name, std::function<void()> onClick,
                       GameObject*& on, GameObject*& off) {
    // In a row 820 wide the switch is centred at 710 and covers 625 to 795, clear of a label that
    // ends at 590.
    auto& button = ui.Button(row, name, "toggle_off", {1.0f, 0.5f}, {170.0f, 90.0f}, {-110.0f, 0.0f}, {}, {},
                             std::move(onClick));
    // on and off are references to the caller's own pointer fields, so these assignments hand the
    // faces straight to the sound manager or the hub. Both faces lie on the same spot and neither
    // is hidden here.
    off = &ui.Picture(button.gameObject(), name + "Off", "toggle_off", {0.5f, 0.5f}, {170.0f, 90.0f}, {});
    on = &ui.Picture(button.gameObject(), name + "On", "toggle_on", {0.5f, 0.5f}, {170.0f, 90.0f}, {});
    return button;
}
}  // namespace

// The callbacks keep a reference to game, so it must outlive the screen's buttons.
void SettingsScreenBuilder::Build(GameScene& game, GameObject& canvas) {
    UiFactory ui(game.scene);
    game.settingsScreen = &ui.Fill(canvas, "SettingsScreen");
    GameObject& screen = *game.settingsScreen;
    GameObject& backdrop = ui.Backdrop(screen, "SettingsBackdrop");
    GameObject& panel = ui.Picture(screen, "SettingsPanel", "popup", {0.5f, 0.5f}, {960.0f, 1500.0f}, {0.0f, 30.0f});
    // The component sits on the screen, the object that is switched on and off, and is given the
    // panel and the backdrop as separate parts.
    auto& appear = screen.AddComponent<PopupAppear>();
    appear.panel = &panel.transform();
    appear.backdrop = backdrop.GetComponent<engine::Image>();

    UiFactory::TextStyle title;
    title.fontSize = 76;
    title.color = Color::FromRgb(0x22223b);
    ui.Label(panel, "SettingsTitle", "settings", true, {0.5f, 1.0f}, {640.0f, 120.0f}, {0.0f, -105.0f}, title);
    // The button covers 815 to 935 of the panel's 960 units; the title's box ends at 800, so the
    // two do not meet.
    ui.Button(panel, "SettingsCloseButton", "button_icon_red", {1.0f, 1.0f}, {120.0f, 120.0f}, {-85.0f, -85.0f}, {},
              "close", [&game] { game.CloseSettings(); });

    // Switches.
    Switch(ui, Row(ui, panel, "Music", "icon_music", "music", RowY(0)), "MusicButton",
           [&game] { game.sound->ChangeMusicState(); }, game.sound->musicSwitchON, game.sound->musicSwitchOFF);
    Switch(ui, Row(ui, panel, "Sound", "icon_sound", "sound", RowY(1)), "SoundButton",
           [&game] { game.sound->ChangeSoundState(); }, game.sound->soundSwitchON, game.sound->soundSwitchOFF);
    // Vibration belongs to the hub, so its faces go into the hub's fields and not the sound
    // manager's.
    Switch(ui, Row(ui, panel, "Vibration", "icon_vibration", "vibration", RowY(2)), "VibrationButton",
           [&game] { game.hub->SwitchVibrate(); }, game.hub->vibrationSwitchON, game.hub->vibrationSwitchOFF);

    // Language: the flag and the name of the current one; a press moves to the next.
    GameObject& languageRow = Row(ui, panel, "Language", "icon_language", "language", RowY(3), 460.0f);
    // The button covers 470 to 800 of the row, which is why this row's label is cut at 460 instead
    // of the default 590.
    auto& languageButton = ui.Button(languageRow, "LanguageButton", "button_secondary", {1.0f, 0.5f}, {330.0f, 96.0f},
                                     {-185.0f, 0.0f}, {}, {}, [&game] { game.hub->languageChanger->Change(); });
    GameObject& flag = ui.Rect(languageButton.gameObject(), "LanguageFlag", {0.0f, 0.5f}, {78.0f, 52.0f}, {62.0f, 4.0f});
    auto& flagImage = ui.AddImage(flag, "flag_en");
    // The flag takes no presses itself, so one that lands on it counts for the button beneath.
    flagImage.raycastTarget = false;
    game.hub->languageChanger->languageHolder = &flagImage;
    // The flags go over as a plain list with no language codes attached, so their position is all
    // that tells them apart.
    game.hub->languageChanger->languageThumbs = {GameArt::Ui("flag_en"), GameArt::Ui("flag_tr"), GameArt::Ui("flag_es")};
    UiFactory::TextStyle languageStyle = UiFactory::OnFace(38);
    // A literal text, not a language key: the changer receives this label below and sets the name
    // itself. It spans 113 to 313 of the button, after the flag's end at 101.
    GameObject& langText = ui.Label(languageButton.gameObject(), "LanguageText", "English", false, {0.5f, 0.5f},
                                    {200.0f, 70.0f}, {48.0f, 4.0f}, languageStyle);
    game.hub->languageChanger->langText = langText.GetComponent<engine::Text>();

    // Username: filtered while typed, committed when the edit ends.
    GameObject& usernameRow = Row(ui, panel, "Username", "icon_info", "username", RowY(4), 410.0f);
    // From 435 to 795 canvas units of the row: its label ends at 410.
    GameObject& fieldObject = ui.Rect(usernameRow, "UsernameField", {1.0f, 0.5f}, {360.0f, 92.0f}, {-205.0f, 0.0f});
    ui.AddImage(fieldObject, "panel");
    auto& field = fieldObject.AddComponent<engine::InputField>();
    UiFactory::TextStyle fieldStyle;
    fieldStyle.fontSize = 40;
    fieldStyle.color = Color::FromRgb(0x22223b);
    fieldStyle.alignment = engine::TextAnchor::MiddleLeft;
    GameObject& fieldText = ui.Label(fieldObject, "UsernameFieldText", "", false, {0.5f, 0.5f}, {320.0f, 80.0f},
                                     {0.0f, 0.0f}, fieldStyle);
    field.textComponent = fieldText.GetComponent<engine::Text>();
    // The typed text's ink again, now at 45 percent opacity: 0x22 / 255 is about 0.13 and 0x3b /
    // 255 about 0.23. The label above was made before this change and keeps the full colour.
    fieldStyle.color = Color{0.13f, 0.13f, 0.23f, 0.45f};
    GameObject& placeholder = ui.Label(fieldObject, "UsernamePlaceholder", "username", true, {0.5f, 0.5f},
                                       {320.0f, 80.0f}, {0.0f, 0.0f}, fieldStyle);
    field.placeholder = placeholder.GetComponent<engine::Text>();
    // The listeners ignore the string they are passed; the hub has the field itself through
    // inputUsername, set just below.
    field.onValueChanged.AddListener([hub = game.hub](const std::string&) { hub->InputUsernameChange(); });
    field.onEndEdit.AddListener([hub = game.hub](const std::string&) { hub->OnUsernameInputEnd(); });
    game.hub->inputUsername = &field;

    // Personalised adverts and analytics.
    ConsentBuilder::BuildSwitch(game, panel, RowY(5));

    // The game-services account: signing out while signed in, signing in while not.
    GameObject& accountRow = Row(ui, panel, "Account", "icon_leaderboard", "account", RowY(6), 460.0f);
    // Both account buttons call back into this component by reference; it lives on their parent
    // row.
    auto& signInRow = accountRow.AddComponent<SignInRow>();
    signInRow.hub = game.hub;
    // The sign-in and sign-out buttons share one place and size, since the row's component shows
    // one of them at a time.
    auto& signIn = ui.Button(accountRow, "SignInButton", "button_secondary", {1.0f, 0.5f}, {330.0f, 96.0f},
                             {-185.0f, 0.0f}, "sign_in", {}, [&signInRow] { signInRow.SignIn(); });
    auto& signInGroup = signIn.gameObject().AddComponent<ActiveSetter>();
    // The name must match the label child that the factory makes for this button, as the result is
    // used at once: renaming the button means changing this string too.
    signInGroup.text = signIn.gameObject().FindChild("SignInButtonLabel")->GetComponent<engine::Text>();
    signInGroup.defaultColor = UiFactory::labelInk;
    signInRow.signInButton = &signIn.gameObject();
    signInRow.signInGroup = &signInGroup;
    signInRow.signOutButton = &ui.Button(accountRow, "SignOutButton", "button_secondary", {1.0f, 0.5f},
                                         {330.0f, 96.0f}, {-185.0f, 0.0f}, "sign_out", {},
                                         [&signInRow] { signInRow.SignOut(); }).gameObject();

    // The web pages.
    ui.Button(panel, "PrivacyButton", "button_secondary", {0.5f, 0.0f}, {400.0f, 130.0f}, {-210.0f, 330.0f},
              "privacy_policy", {}, [&game] { game.hub->OpenURLPrivacyPolicy(); });
    // The two page buttons cover 10 to 410 units either side of the middle, 20 apart, and 265 to
    // 395 above the foot, between the last row's lower edge at 450 and the OK button's top at 215.
    ui.Button(panel, "TermsButton", "button_secondary", {0.5f, 0.0f}, {400.0f, 130.0f}, {210.0f, 330.0f},
              "terms_of_use", {}, [&game] { game.hub->OpenURLTermsOfUse(); });
    ui.Button(panel, "SettingsOkButton", "button_primary", {0.5f, 0.0f}, {420.0f, 150.0f}, {0.0f, 140.0f}, "ok", {},
              [&game] { game.CloseSettings(); });
    // Switched off last, when the whole tree is wired; opening the screen later switches the
    // account row on with it.
    screen.SetActive(false);
}
