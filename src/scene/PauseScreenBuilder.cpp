/*
 * Builds the pause popup and wires its three buttons. The screen's root is kept in
 * game.pauseScreen, and the PopupAppear put on it animates the popup and the backdrop. Resume
 * hands over to game.Resume() alone, while restart and menu hide the screen themselves and then
 * act on the player.
 */
#include "scene/PauseScreenBuilder.h"

#include "engine/Button.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/Scene.h"
#include "ride/ControllerPlayerSP.h"
#include "scene/PopupAppear.h"
#include "scene/UiFactory.h"
#include "scene/GameScene.h"

using engine::Color;
using engine::GameObject;

void PauseScreenBuilder::Build(GameScene& game, GameObject& canvas) {
    UiFactory ui(game.scene);
    game.pauseScreen = &ui.Fill(canvas, "PauseScreen");
    GameObject& backdrop = ui.Backdrop(*game.pauseScreen, "PauseBackdrop");
    GameObject& popup = ui.Picture(*game.pauseScreen, "PausePopup", "popup", {0.5f, 0.5f}, {820.0f, 960.0f}, {0.0f, 40.0f});
    auto& appear = game.pauseScreen->AddComponent<PopupAppear>();
    // The entrance scales only the popup; the backdrop keeps its size and fades instead, so the
    // two are handed over separately.
    appear.panel = &popup.transform();
    appear.backdrop = backdrop.GetComponent<engine::Image>();
    UiFactory::TextStyle title;
    title.fontSize = 84;
    title.color = Color::FromRgb(0x22223b);
    ui.Label(popup, "PauseTitle", "pause", true, {0.5f, 1.0f}, {760.0f, 140.0f}, {0.0f, -130.0f}, title);
    ui.Button(popup, "ResumeButton", "button_primary", {0.5f, 0.5f}, {560.0f, 180.0f}, {0.0f, 130.0f}, "resume", "play",
              [&game] { game.Resume(); });
    ui.Button(popup, "RestartButton", "button_gold", {0.5f, 0.5f}, {560.0f, 160.0f}, {0.0f, -60.0f}, "restart", "restart",
              [&game] {
                  // The run is left as the menu button leaves it, and the same level starts again at once.
                  engine::SetActiveIfPresent(game.pauseScreen, false);
                  // OpenMenu has to come before StartRun: it ends the paused run, and the new one
                  // then begins from the menu's state.
                  game.player->OpenMenu();
                  game.StartRun();
              });
    ui.Button(popup, "MenuButton", "button_secondary", {0.5f, 0.5f}, {560.0f, 160.0f}, {0.0f, -250.0f}, "menu", "home",
              [&game] {
                  engine::SetActiveIfPresent(game.pauseScreen, false);
                  game.player->OpenMenu();
              });
}
