#include "scene/SpinWheelBuilder.h"

#include "engine/Button.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/Scene.h"
#include "engine/Text.h"
#include "meta/Maintainer.h"
#include "meta/SpinWheel.h"
#include "ride/ControllerPlayerSP.h"
#include "scene/UiFactory.h"
#include "scene/GameScene.h"

using engine::Color;
using engine::GameObject;

void SpinWheelBuilder::Build(GameScene& game, GameObject& canvas) {
    UiFactory ui(game.scene);
    game.spinWheelPopup = &ui.Fill(canvas, "SpinWheelPopup");
    ui.Backdrop(*game.spinWheelPopup, "SpinWheelBackdrop").GetComponent<engine::Image>()->color = Color{0.05f, 0.06f, 0.12f, 0.92f};
    UiFactory::TextStyle header;
    header.fontSize = 84;
    ui.Label(*game.spinWheelPopup, "SpinWheelTitle", "spin_wheel", true, {0.5f, 1.0f}, {1000.0f, 140.0f}, {0.0f, -300.0f},
             header);
    GameObject& wheel = ui.Picture(*game.spinWheelPopup, "Wheel", "wheel", {0.5f, 0.5f}, {820.0f, 820.0f}, {0.0f, 80.0f});
    ui.Picture(*game.spinWheelPopup, "WheelPointer", "wheel_pointer", {0.5f, 0.5f}, {120.0f, 160.0f}, {0.0f, 520.0f});
    game.spinWheel = &game.spinWheelPopup->AddComponent<SpinWheel>();
    game.spinWheel->wheel = &wheel.transform();
    auto& spin = ui.Button(*game.spinWheelPopup, "SpinButton", "wheel_hub", {0.5f, 0.5f}, {210.0f, 210.0f}, {0.0f, 80.0f},
                           {}, "spin", [&game] { game.spinWheel->Spin(); });
    auto& close = ui.Button(*game.spinWheelPopup, "SpinCloseButton", "button_secondary", {0.5f, 0.0f}, {480.0f, 160.0f},
                            {0.0f, 265.0f}, "continue", {}, [&game] { engine::SetActiveIfPresent(game.spinWheelPopup, false); });
    game.spinWheel->spinButton = &spin;
    game.spinWheel->closeButton = &close;
    UiFactory::TextStyle count;
    count.fontSize = 48;
    GameObject& spins = ui.Label(*game.spinWheelPopup, "SpinCountText", "0", false, {0.5f, 0.0f}, {400.0f, 80.0f},
                                 {0.0f, 455.0f}, count);
    game.hub->spins.push_back(spins.GetComponent<engine::Text>());
    game.player->spinWheelPopup = game.spinWheelPopup;
    game.spinWheelPopup->SetActive(false);
}
