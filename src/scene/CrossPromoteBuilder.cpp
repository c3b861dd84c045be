#include "scene/CrossPromoteBuilder.h"

#include "engine/Button.h"
#include "engine/ContentSizeFitter.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/RawImage.h"
#include "engine/RectMask2D.h"
#include "engine/RectTransform.h"
#include "engine/Scene.h"
#include "engine/ScrollRect.h"
#include "engine/VerticalLayoutGroup.h"
#include "engine/VideoPlayer.h"
#include "meta/ButtonPopAnim.h"
#include "meta/Maintainer.h"
#include "scene/GameScene.h"
#include "scene/PopupAppear.h"
#include "scene/UiFactory.h"
#include "scene/VideoSurface.h"
#include "services/ItemMoreGame.h"
#include "services/ManagerCrossPromote.h"
#include "services/ManagerRemoteConfig.h"
#include "services/SceneSender.h"
#include "services/SceneTrigger.h"

using engine::Color;
using engine::GameObject;

namespace {
// No promoted game until a remote value names some.
constexpr const char* builtInCrossPromote =
    R"({"vids":{"urls":[],"ids":{"and":[],"ios":[]}},"pics":{"urls":[],"ids":{"and":[],"ios":[]}}})";
}  // namespace

void CrossPromoteBuilder::Build(GameScene& game, GameObject& canvas) {
    UiFactory ui(game.scene);
    GameObject& managers = game.scene.CreateObject("ManagerRemoteConfig");
    auto& promote = managers.AddComponent<ManagerCrossPromote>();
    auto& remote = managers.AddComponent<ManagerRemoteConfig>();
    remote.crossPromote = &promote;
    remote.crossPromoteHardCode = builtInCrossPromote;

    // The menu's tile, beside the play button on the right (15 canvas units off its end, as far from the screen's
    // edge) and above the prize wheel's badge: it rises in with the menu's buttons and stands as high as they do on
    // a tall phone.
    GameObject* menuBottom = game.menuScreen->FindChild("MenuBottom");
    GameObject& area = ui.Rect(menuBottom ? *menuBottom : *game.menuScreen, "CrossPromoteArea", {1.0f, 0.0f},
                               {200.0f, 300.0f}, {-115.0f, 720.0f});
    GameObject& closing = ui.Fill(area, "CrossPromoteClosed");
    GameObject& opening = ui.Fill(area, "CrossPromoteOpen");
    ui.Picture(opening, "CrossPromoteFrame", "card", {0.5f, 1.0f}, {200.0f, 200.0f}, {0.0f, -100.0f});
    GameObject& video = ui.Rect(opening, "CrossPromoteVideo", {0.5f, 1.0f}, {176.0f, 176.0f}, {0.0f, -100.0f});
    video.AddComponent<engine::RawImage>();
    auto& player = video.AddComponent<engine::VideoPlayer>();
    player.SetMaxFrameSize(384, 384);  // the tile's own size once laid out; this before (a menu not shown yet)
    video.AddComponent<VideoSurface>().player = &player;
    // Pressed as every control is: it shrinks and clicks (the press animation before the button, see ButtonPopAnim).
    video.AddComponent<ButtonPopAnim>();
    video.AddComponent<engine::Button>().onClick.AddListener([&promote] { promote.OpenCrossPromote(); });
    // Where no video plays (the browser page), the promoted game's picture covers the video's place; a tap goes
    // through it to the video's button.
    GameObject& picture = ui.Rect(opening, "CrossPromotePicture", {0.5f, 1.0f}, {192.0f, 192.0f}, {0.0f, -110.0f});
    auto& pictureImage = picture.AddComponent<engine::Image>();
    pictureImage.preserveAspect = true;
    pictureImage.raycastTarget = false;
    picture.SetActive(false);
    UiFactory::TextStyle label = UiFactory::OnFace(32);
    GameObject& moreGames = ui.Button(opening, "MoreGamesButton", "button_secondary", {0.5f, 0.0f}, {200.0f, 76.0f},
                                      {0.0f, 38.0f}).gameObject();
    GameObject& moreGamesLabel = ui.Label(moreGames, "MoreGamesText", "more_games", true, {0.5f, 0.5f}, {180.0f, 66.0f},
                                          {0.0f, 4.0f}, label);
    game.hub->crossPromoteAdText = &moreGamesLabel;
    opening.SetActive(false);
    promote.openingPanels = {&opening};
    promote.closingPanels = {&closing};
    promote.videoPlayer = &player;
    promote.tilePicture = &pictureImage;
    if (auto* trigger = game.menuScreen->GetComponent<SceneTrigger>()) trigger->videoPlayer = &player;

    // The more-games popup: a scrolling column of picture entries.
    GameObject& popup = ui.Fill(canvas, "MoreGamesPopup");
    GameObject& backdrop = ui.Backdrop(popup, "MoreGamesBackdrop");
    GameObject& panel = ui.Picture(popup, "MoreGamesPanel", "popup", {0.5f, 0.5f}, {900.0f, 1400.0f}, {});
    auto& appear = popup.AddComponent<PopupAppear>();
    appear.panel = &panel.transform();
    appear.backdrop = backdrop.GetComponent<engine::Image>();
    UiFactory::TextStyle title;
    title.fontSize = 72;
    title.color = Color::FromRgb(0x22223b);
    ui.Label(panel, "MoreGamesTitle", "more_games", true, {0.5f, 1.0f}, {780.0f, 120.0f}, {0.0f, -100.0f}, title);
    GameObject& viewport = ui.Rect(panel, "MoreGamesViewport", {0.5f, 0.5f}, {800.0f, 1000.0f}, {0.0f, -10.0f});
    viewport.AddComponent<engine::Image>().color = Color{0, 0, 0, 0.06f};
    viewport.AddComponent<engine::RectMask2D>();
    GameObject& content = ui.Rect(viewport, "MoreGamesContent", {0.5f, 1.0f}, {800.0f, 0.0f}, {});
    auto& contentRect = *content.GetComponent<engine::RectTransform>();
    contentRect.SetPivot({0.5f, 1.0f});
    auto& column = content.AddComponent<engine::VerticalLayoutGroup>();
    column.spacing = 30.0f;
    column.paddingTop = column.paddingBottom = 30.0f;
    column.childControlWidth = false;
    column.childAlignment = engine::TextAnchor::UpperCenter;
    content.AddComponent<engine::ContentSizeFitter>().verticalFit = engine::ContentSizeFitter::FitMode::PreferredSize;
    auto& scroll = viewport.AddComponent<engine::ScrollRect>();
    scroll.content = &contentRect;
    ui.Button(panel, "MoreGamesCloseButton", "button_primary", {0.5f, 0.0f}, {420.0f, 140.0f}, {0.0f, 110.0f}, "ok", {},
              [&popup] { popup.SetActive(false); });
    popup.AddComponent<SceneSender>().analyticsManager = game.hub->managerAnalytics;
    popup.SetActive(false);
    moreGames.GetComponent<engine::Button>()->onClick.AddListener([&popup] { popup.SetActive(true); });
    promote.moreGamesContent = &content;
    promote.moreGamesItem = [&game](GameObject& parent) {
        UiFactory entryUi(game.scene);
        GameObject& entry = entryUi.Rect(parent, "MoreGameEntry", {0.5f, 1.0f}, {600.0f, 338.0f}, {});
        auto& item = entry.AddComponent<ItemMoreGame>();
        item.image = &entry.AddComponent<engine::Image>();
        item.image->preserveAspect = true;
        entry.AddComponent<ButtonPopAnim>();
        entry.AddComponent<engine::Button>().onClick.AddListener([&item] { item.OpenMoreGames(); });
        return &item;
    };
}
