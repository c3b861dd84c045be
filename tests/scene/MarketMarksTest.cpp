#include <gtest/gtest.h>

#include <string>

#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/Text.h"
#include "meta/AnimIdlePreview.h"
#include "meta/Maintainer.h"
#include "meta/Market.h"
#include "scene/GameFixture.h"
#include "state/UtilScript.h"

// The market shows the selected skater large, and on every card what it costs or that it is owned or worn; an
// owned skater shows no price.
namespace {

class MarketMarksTest : public GameFixture {
protected:
    enum class Mark { Price, Owned, InUse };
    // The one mark a card shows; fails when it shows none or several.
    Mark CardMark(int id) {
        const Market& market = *game->market;
        const bool price = market.cardPrices[static_cast<size_t>(id)]->activeInHierarchy();
        const bool owned = market.cardOwned[static_cast<size_t>(id)]->activeInHierarchy();
        const bool inUse = market.cardInUse[static_cast<size_t>(id)]->activeInHierarchy();
        EXPECT_EQ(price + owned + inUse, 1) << "card " << id;
        return price ? Mark::Price : owned ? Mark::Owned : Mark::InUse;
    }
};

TEST_F(MarketMarksTest, CardsShowPriceOwnedOrInUseAndTheSelectionIsShownLarge) {
    Global::SkatesSet(DMSkate{{0, 3}});
    Global::SetSkater(3);
    Global::SetCoin(600);
    Build();
    Seconds(0.5);
    ASSERT_TRUE(Click("MarketButton")) << lastClickFailure;
    Seconds(0.5);
    const Market& market = *game->market;
    for (int id = 0; id < Market::skaterCount; ++id) {
        SCOPED_TRACE(id);
        const Mark expected = id == 3 ? Mark::InUse : id == 0 ? Mark::Owned : Mark::Price;
        EXPECT_EQ(CardMark(id), expected);
        if (expected == Mark::Price) {
            const auto* text = market.cardPrices[static_cast<size_t>(id)]->GetComponentInChildren<engine::Text>();
            ASSERT_NE(text, nullptr);
            EXPECT_EQ(text->GetText(), UtilScript::FormatAsDotted(Global::skaterPrices[static_cast<size_t>(id)]));
        }
    }
    // The worn skater, selected on opening, large and without a price.
    ASSERT_NE(market.selectedPreview, nullptr);
    EXPECT_TRUE(market.selectedPreview->IsActiveAndEnabled());
    EXPECT_EQ(market.selectedPreview->skaterType, Maintainer::SkaterTypeOf(3));
    EXPECT_FALSE(market.marketPriceObject->activeInHierarchy());

    // One to buy: large, from its first pose at once (as its card), with its price; bought: owned, no price.
    Seconds(0.25);  // the worn skater's loop has moved on from its first pose
    game->market->SelectSkater(1);
    ASSERT_NE(market.selectedPreview->sprite, nullptr);
    EXPECT_EQ(market.selectedPreview->sprite->sprite, market.skaterAnims[1]->sprite->sprite);
    ASSERT_TRUE(Click("MarketCard1")) << lastClickFailure;
    EXPECT_EQ(market.selectedPreview->skaterType, Maintainer::SkaterTypeOf(1));
    EXPECT_TRUE(market.selectedPreview->IsActiveAndEnabled());
    EXPECT_TRUE(market.marketPriceObject->activeInHierarchy());
    ASSERT_TRUE(Click("BuyButton")) << lastClickFailure;
    EXPECT_EQ(CardMark(1), Mark::Owned);
    EXPECT_FALSE(market.marketPriceObject->activeInHierarchy());
    // Worn: the marks move with it.
    ASSERT_TRUE(Click("UseButton")) << lastClickFailure;
    EXPECT_EQ(CardMark(1), Mark::InUse);
    EXPECT_EQ(CardMark(3), Mark::Owned);
    // An owned one not worn shows no price either.
    ASSERT_TRUE(Click("MarketCard0")) << lastClickFailure;
    EXPECT_FALSE(market.marketPriceObject->activeInHierarchy());
    EXPECT_EQ(market.selectedPreview->skaterType, Maintainer::SkaterTypeOf(0));
}

}  // namespace
