#include "scene/MarketScreenBuilder.h"

#include <string>

#include "engine/Button.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/RectTransform.h"
#include "engine/Scene.h"
#include "engine/Text.h"
#include "meta/AnimIdlePreview.h"
#include "meta/LanguageSetterText.h"
#include "meta/Maintainer.h"
#include "meta/Market.h"
#include "meta/OverYPhoneRect.h"
#include "scene/GameArt.h"
#include "scene/GameScene.h"
#include "scene/UiFactory.h"
#include "state/Global.h"
#include "state/UtilScript.h"

using engine::Color;
using engine::GameObject;

namespace {
constexpr int columns = 4;
constexpr float cardWidth = 230.0f, cardHeight = 240.0f;
constexpr float cardStepX = 250.0f, cardStepY = 255.0f;
// The selection (price, buy or use) and the cards, from the bottom of the screen up.
constexpr float bottomHeight = 1220.0f;
// Canvas units the name comes down and the selection and cards rise on a tall phone.
constexpr float tallNameDrop = 240.0f, tallBottomRise = 130.0f;
}  // namespace

void MarketScreenBuilder::Build(GameScene& game, GameObject& canvas) {
    UiFactory ui(game.scene);
    game.marketScreen = &ui.Fill(canvas, "MarketScreen");
    GameObject& screen = *game.marketScreen;
    ui.Backdrop(screen, "MarketBackdrop").GetComponent<engine::Image>()->color = Color{0.05f, 0.06f, 0.12f, 0.55f};
    auto& market = screen.AddComponent<Market>();
    game.market = &market;
    market.maintainer = game.hub;
    market.panelClosings = {game.menuScreen};

    // Header: back, title, coins.
    ui.Button(screen, "MarketCloseButton", "button_icon_blue", {0.0f, 1.0f}, {130.0f, 130.0f}, {110.0f, -110.0f}, {},
              "back", [&game] { game.CloseMarket(); });
    UiFactory::TextStyle title;
    title.fontSize = 72;
    // Centred in the room between the back button (to x = 175) and the coin pill (from x = 760), clear of both by
    // about 40 canvas units however long the title is in a language.
    ui.Label(screen, "MarketTitle", "market", true, {0.5f, 1.0f}, {500.0f, 110.0f}, {-72.5f, -110.0f}, title);
    GameObject& coinPill = ui.Picture(screen, "MarketCoinPill", "pill", {1.0f, 1.0f}, {290.0f, 100.0f},
                                      {-175.0f, -110.0f});
    ui.Picture(coinPill, "MarketCoinIcon", "icon_coin", {0.0f, 0.5f}, {80.0f, 80.0f}, {40.0f, 0.0f});
    UiFactory::TextStyle counter;
    counter.fontSize = 50;
    GameObject& coins = ui.Label(coinPill, "MarketCoinText", "0", false, {0.5f, 0.5f}, {180.0f, 90.0f}, {38.0f, 2.0f},
                                 counter);
    game.hub->coins.push_back(coins.GetComponent<engine::Text>());

    // The selection: name, price, buy or use.
    UiFactory::TextStyle nameStyle;
    nameStyle.fontSize = 76;
    nameStyle.color = Color::FromRgb(0xffd23f);
    GameObject& name = ui.Label(screen, "MarketSkaterName", "skater_0", true, {0.5f, 1.0f}, {860.0f, 110.0f},
                                {0.0f, -270.0f}, nameStyle);
    market.skaterText = name.GetComponent<LanguageSetterText>();
    // The selection (price, buy or use) over the cards, in one group that rises on a tall phone.
    GameObject& bottom = ui.Rect(screen, "MarketBottom", {0.5f, 0.0f}, {1080.0f, bottomHeight},
                                 {0.0f, bottomHeight * 0.5f});
    GameObject& pricePill = ui.Picture(bottom, "MarketPricePill", "pill", {0.5f, 0.0f}, {340.0f, 100.0f},
                                       {0.0f, 1160.0f});
    ui.Picture(pricePill, "MarketPriceIcon", "icon_coin", {0.0f, 0.5f}, {80.0f, 80.0f}, {40.0f, 0.0f});
    GameObject& price = ui.Label(pricePill, "MarketPrice", "0", false, {0.5f, 0.5f}, {230.0f, 90.0f}, {38.0f, 2.0f},
                                 counter);
    market.marketPriceText = price.GetComponent<engine::Text>();
    market.marketPriceObject = &pricePill;
    // The selected skater, large, in the room between its name and its price.
    GameObject& big = ui.Rect(screen, "MarketSelectedPreview", {0.5f, 1.0f}, {370.0f, 370.0f}, {0.0f, -520.0f});
    auto& bigImage = big.AddComponent<engine::Image>();
    bigImage.preserveAspect = true;
    bigImage.raycastTarget = false;
    auto& bigAnim = big.AddComponent<AnimIdlePreview>();
    bigAnim.moves = {1, 2, 3, 4};
    bigImage.sprite = GameArt::Pose(bigAnim.skaterType, bigAnim.moves.front());
    market.selectedPreview = &bigAnim;
    GameObject& bigOnTall = ui.Rect(screen, "MarketSelectedPreviewOnTallPhone", {0.5f, 1.0f}, {500.0f, 500.0f},
                                    {0.0f, -520.0f - tallNameDrop - 20.0f});
    big.AddComponent<OverYPhoneRect>().placeholder = bigOnTall.GetComponent<engine::RectTransform>();
    auto& buy = ui.Button(bottom, "BuyButton", "button_gold", {0.5f, 0.0f}, {560.0f, 170.0f}, {0.0f, 1020.0f}, "buy",
                          "coin", [&market] { market.Buy(); });
    market.marketBuyButtonObject = &buy.gameObject();
    auto& use = ui.Button(bottom, "UseButton", "button_primary", {0.5f, 0.0f}, {560.0f, 170.0f}, {0.0f, 1020.0f}, "use",
                          "check", [&market] { market.Use(); });
    market.marketUseButtonObject = &use.gameObject();
    market.marketUseButton = &use;
    // "In use" greys the button once, as any control that cannot be used now; it stays opaque, since over this
    // see-through screen a half-transparent button would let the world show through it and look dimmed twice.
    use.colors.disabledColor.a = 1.0f;
    market.marketUseButtonText = use.gameObject().FindChild("UseButtonLabel")->GetComponent<LanguageSetterText>();

    // The twelve cards, in market order, four to a row.
    // A dark tray, so the cards not selected (tinted half transparent) stand back from the selected one.
    GameObject& cards = ui.Picture(bottom, "MarketCards", "panel", {0.5f, 0.0f}, {1040.0f, 800.0f}, {0.0f, 535.0f});
    cards.GetComponent<engine::Image>()->color = Color{0.16f, 0.18f, 0.32f, 0.95f};
    for (int id = 0; id < Market::skaterCount; ++id) {
        const int row = id / columns, column = id % columns;
        const float x = (static_cast<float>(column) - (columns - 1) * 0.5f) * cardStepX;
        const float y = cardStepY - static_cast<float>(row) * cardStepY;
        auto& card = ui.Button(cards, "MarketCard" + std::to_string(id), "card", {0.5f, 0.5f}, {cardWidth, cardHeight},
                               {x, y}, {}, {}, [&market, id] { market.SelectSkater(id); });
        market.skaters[static_cast<size_t>(id)] = card.gameObject().GetComponent<engine::Image>();
        GameObject& preview = ui.Rect(card.gameObject(), "MarketPreview" + std::to_string(id), {0.5f, 0.5f},
                                      {cardWidth - 40.0f, cardHeight - 76.0f}, {0.0f, 24.0f});
        auto& image = preview.AddComponent<engine::Image>();
        image.preserveAspect = true;
        image.raycastTarget = false;
        auto& anim = preview.AddComponent<AnimIdlePreview>();
        anim.skaterType = Maintainer::SkaterTypeOf(id);
        anim.moves = {1, 2, 3, 4};
        image.sprite = GameArt::Pose(anim.skaterType, anim.moves.front());  // until its preview first runs
        market.skaterAnims[static_cast<size_t>(id)] = &anim;
        // The card's mark along its foot: the price while not owned, "owned", or "in use" with a tick.
        UiFactory::TextStyle markStyle;
        markStyle.fontSize = 34;
        GameObject& tag = ui.Picture(card.gameObject(), "MarketCardPrice" + std::to_string(id), "pill_hud",
                                     {0.5f, 0.0f}, {200.0f, 58.0f}, {0.0f, 30.0f});
        ui.Picture(tag, "MarketCardPriceIcon" + std::to_string(id), "icon_coin", {0.0f, 0.5f}, {44.0f, 44.0f},
                   {28.0f, 0.0f});
        ui.Label(tag, "MarketCardPriceText" + std::to_string(id),
                 UtilScript::FormatAsDotted(Global::skaterPrices[static_cast<size_t>(id)]), false, {0.5f, 0.5f},
                 {136.0f, 50.0f}, {22.0f, 1.0f}, markStyle);
        market.cardPrices[static_cast<size_t>(id)] = &tag;
        GameObject& owned = ui.Picture(card.gameObject(), "MarketCardOwned" + std::to_string(id), "pill_hud",
                                       {0.5f, 0.0f}, {200.0f, 58.0f}, {0.0f, 30.0f});
        ui.Label(owned, "MarketCardOwnedText" + std::to_string(id), "owned", true, {0.5f, 0.5f}, {180.0f, 50.0f},
                 {0.0f, 1.0f}, markStyle);
        market.cardOwned[static_cast<size_t>(id)] = &owned;
        GameObject& inUse = ui.Picture(card.gameObject(), "MarketCardInUse" + std::to_string(id), "button_primary",
                                       {0.5f, 0.0f}, {200.0f, 58.0f}, {0.0f, 30.0f});
        ui.Picture(inUse, "MarketCardInUseIcon" + std::to_string(id), "icon_check", {0.0f, 0.5f}, {44.0f, 44.0f},
                   {28.0f, 2.0f});
        ui.Label(inUse, "MarketCardInUseText" + std::to_string(id), "using", true, {0.5f, 0.5f}, {136.0f, 50.0f},
                 {22.0f, 2.0f}, UiFactory::OnFace(markStyle.fontSize));
        market.cardInUse[static_cast<size_t>(id)] = &inUse;
    }

    // A tall phone has room above and below the layout drawn for 1080x1920: the name comes down toward the menu's
    // skater (who wears the selection) and the selection and the cards rise, as the menu's top and bottom do.
    GameObject& nameOnTall = ui.Rect(screen, "MarketSkaterNameOnTallPhone", {0.5f, 1.0f}, {860.0f, 110.0f},
                                     {0.0f, -270.0f - tallNameDrop});
    name.AddComponent<OverYPhoneRect>().placeholder = nameOnTall.GetComponent<engine::RectTransform>();
    GameObject& bottomOnTall = ui.Rect(screen, "MarketBottomOnTallPhone", {0.5f, 0.0f}, {1080.0f, bottomHeight},
                                       {0.0f, bottomHeight * 0.5f + tallBottomRise});
    bottom.AddComponent<OverYPhoneRect>().placeholder = bottomOnTall.GetComponent<engine::RectTransform>();
    screen.SetActive(false);
}
