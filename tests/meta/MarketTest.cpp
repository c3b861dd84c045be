/*
 * Builds a market screen by hand over the hub from MetaFixture and checks selecting, buying, using
 * and closing. SetUp leaves the scene unstarted and the screen inactive, so a test can first store
 * coins, owned skaters and the worn skater, or remove a part of the wiring. Open then starts the
 * scene once and activates the screen, which makes the market select the skater in use. From there
 * the tests call SelectSkater, Buy and Use and compare the cards, buttons and labels with the hub
 * and the stored Global values.
 */
#include <string>
#include <vector>

#include "engine/Button.h"
#include "engine/Image.h"
#include "engine/Text.h"
#include "meta/AnimIdlePreview.h"
#include "meta/LanguageSetterText.h"
#include "meta/Market.h"
#include "meta/MetaFixture.h"
#include "services/ManagerAds.h"
#include "state/RefusingDisk.h"

namespace {
using engine::SettingsStore;

// A market screen as the scene wires it, closed, over a hub with a not-enough-coins popup and a panel the market
// hides while it is open.
class MarketTest : public MetaFixture {
protected:
    void SetUp() override {
        // The base comes first: the scene and the hub used below have to exist already.
        MetaFixture::SetUp();
        hub->managerAds = &scene->CreateObject("ManagerAds").AddComponent<ManagerAds>();
        hub->noLeftPopup = &scene->CreateObject("NoCoinPopup");
        hub->noLeftPopup->SetActive(false);
        hubPanel = &scene->CreateObject("MenuPanel");
        screen = &scene->CreateObject("MarketScreen");
        market = &screen->AddComponent<Market>();
        market->maintainer = hub;
        market->panelClosings = {hubPanel};
        // The buttons, labels and cards are children of the screen, so they show only while the
        // screen itself is active.
        market->marketBuyButtonObject = &scene->CreateObject("BuyButton", screen);
        auto& use = scene->CreateObject("UseButton", screen);
        market->marketUseButtonObject = &use;
        market->marketUseButton = &use.AddComponent<engine::Button>();
        auto& useLabel = scene->CreateObject("UseLabel", &use);
        useLabel.AddComponent<engine::Text>();
        market->marketUseButtonText = &useLabel.AddComponent<LanguageSetterText>();
        auto& name = scene->CreateObject("SkaterName", screen);
        name.AddComponent<engine::Text>();
        market->skaterText = &name.AddComponent<LanguageSetterText>();
        market->marketPriceText = &scene->CreateObject("Price", screen).AddComponent<engine::Text>();
        // A skater's id is its index in both arrays; the marks built by Cards and Previews rely on
        // that order.
        for (int id = 0; id < Market::skaterCount; ++id) {
            auto& card = scene->CreateObject("Card" + std::to_string(id), screen);
            market->skaters[static_cast<size_t>(id)] = &card.AddComponent<engine::Image>();
            // The preview has an Image of its own, apart from the card's, so the card's colour and
            // the preview's sprite can be checked separately.
            auto& preview = scene->CreateObject("Preview" + std::to_string(id), &card);
            preview.AddComponent<engine::Image>();
            auto& anim = preview.AddComponent<AnimIdlePreview>();
            anim.skaterType = Maintainer::SkaterTypeOf(id);
            // Poses are named by skater type and move, so type 0 at the first of these moves reads
            // "0:1".
            anim.moves = {1, 2, 3, 4};
            market->skaterAnims[static_cast<size_t>(id)] = &anim;
        }
        // Left inactive so that the SetActive in Open is a real change from closed to open, which
        // is what sets the market going.
        screen->SetActive(false);
    }
    // May be called again after the screen is closed: the scene is started only the first time,
    // and later calls just activate the screen. Values the hub loads when it is created have to be
    // stored before the first call.
    void Open() {
        if (!scene->IsStarted()) {
            Global::SetUsername("rider");  // a stored name: the hub loads the owned skaters at its creation
            scene->Start();
            Frames(1);
        }
        screen->SetActive(true);
    }
    // Looks through the parents too, so a button that is active itself still counts as hidden
    // while the screen is closed. The name must belong to an object in the scene.
    bool Shown(const char* name) const { return scene->Find(name)->activeInHierarchy(); }
    // Counts the exact log line over the whole test so far, so callers that want one step's
    // requests compare the count before and after it.
    int InterstitialRequests() const {
        int count = 0;
        for (const std::string& line : LogTexts()) count += line == "#ManagerAds: RequestInterstitial";
        return count;
    }
    // Which cards are white, which previews run.
    std::string Cards() const {
        std::string marks;
        // Position equals skater id: "W..........." means only skater 0 is white. A
        // half-transparent white card gives a dot, because the whole colour is compared.
        for (engine::Image* card : market->skaters) marks += card->color == engine::Color::White() ? 'W' : '.';
        return marks;
    }
    std::string Previews() const {
        std::string marks;
        for (AnimIdlePreview* preview : market->skaterAnims) marks += preview->IsActiveAndEnabled() ? 'P' : '.';
        return marks;
    }
    std::string PreviewPose(int id) const {
        return NameOf(market->skaterAnims[static_cast<size_t>(id)]->gameObject().GetComponent<engine::Image>()->sprite);
    }

    engine::GameObject* screen = nullptr;
    engine::GameObject* hubPanel = nullptr;
    Market* market = nullptr;
};

TEST_F(MarketTest, OpeningSelectsTheSkaterInUseWithItsCardItsPreviewAndAnUnusableInUseButton) {
    Open();
    EXPECT_EQ(market->skaterID, 0);
    EXPECT_EQ(Cards(), "W...........");
    EXPECT_EQ(market->skaters[1]->color, hub->halfOpacityColor);
    EXPECT_EQ(Previews(), "P...........");
    EXPECT_EQ(PreviewPose(0), "0:1");
    EXPECT_FALSE(Shown("BuyButton"));
    EXPECT_TRUE(Shown("UseButton"));
    // The skater already worn keeps its use button visible but not clickable, with the "using"
    // text in place of "use".
    EXPECT_FALSE(market->marketUseButton->interactable);
    EXPECT_EQ(market->marketUseButtonText->key, "using");
    EXPECT_EQ(market->skaterText->key, "skater_0");
    EXPECT_EQ(market->marketPriceText->text, "0");
    EXPECT_FALSE(hubPanel->activeSelf());  // the hub's panels give way while the market is open
}

TEST_F(MarketTest, EachSkaterShowsItsPriceAndTheButtonThatFitsItsOwnership) {
    // Skaters 0 and 4 are owned and 4 is worn. Both are stored before Open because the hub reads
    // the owned list when it is created.
    Global::SkatesSet(DMSkate{{0, 4}});
    Global::SetSkater(4);
    Open();
    EXPECT_EQ(market->skaterID, 4);
    struct Case { int id; const char* price; bool owned; bool usable; const char* useKey; };
    // The dot in a price separates thousands, so "7.500" is 7500 coins. The last two fields are
    // only checked for owned skaters; for 11 and 7 they are just filled in. Skater 0 is owned but
    // not worn, so it can be used, while 4 is worn and can't.
    for (auto c : {Case{11, "15.000", false, false, "using"}, Case{7, "7.500", false, false, "using"},
                   Case{0, "0", true, true, "use"}, Case{4, "2.000", true, false, "using"}}) {
        market->SelectSkater(c.id);
        EXPECT_EQ(market->marketPriceText->text, c.price) << c.id;
        EXPECT_EQ(Shown("BuyButton"), !c.owned) << c.id;
        EXPECT_EQ(Shown("UseButton"), c.owned) << c.id;
        if (c.owned) {
            EXPECT_EQ(market->marketUseButton->interactable, c.usable) << c.id;
            EXPECT_EQ(market->marketUseButtonText->key, c.useKey) << c.id;
        }
        EXPECT_EQ(market->skaterText->key, "skater_" + std::to_string(c.id));
        EXPECT_EQ(hub->skaterType, Maintainer::SkaterTypeOf(c.id)) << c.id;  // the hub previews the selection
        // For skater 7 this gives ".......W....", so the check covers the eleven other cards as
        // well as the chosen one.
        std::string cards(12, '.');
        cards[static_cast<size_t>(c.id)] = 'W';
        EXPECT_EQ(Cards(), cards);
        std::string previews(12, '.');
        previews[static_cast<size_t>(c.id)] = 'P';
        EXPECT_EQ(Previews(), previews);
    }
}

TEST_F(MarketTest, SelectingStartsThatPreviewAtItsFirstPoseAndTheOthersKeepTheirLastPose) {
    Open();
    // Long enough for the preview to reach its third move, so that a stopped preview can be told
    // from one put back to its first pose.
    Frames(13);
    ASSERT_EQ(PreviewPose(0), "0:3");
    market->SelectSkater(2);
    EXPECT_EQ(PreviewPose(2), "5:1");  // skater id 2 is DarkBlue
    // Skater 0 would have moved on in these frames if its preview were still running.
    Frames(30);
    EXPECT_EQ(PreviewPose(0), "0:3");
}

TEST_F(MarketTest, BuyingWithExactlyThePriceLeavesNothingAndOneCoinShortChangesNothing) {
    // One coin below the price of 1000, the nearest amount that must be refused.
    Global::SetCoin(999);
    Open();
    market->SelectSkater(3);  // 1.000
    market->Buy();
    EXPECT_TRUE(hub->noLeftPopup->activeSelf());
    EXPECT_EQ(Global::coin(), 999);
    EXPECT_EQ(Global::skates().items, (std::vector<int32_t>{0}));
    EXPECT_TRUE(Shown("BuyButton"));
    EXPECT_EQ(market->skaterID, 3);

    // The refused attempt left the popup open. It is closed by hand so that the check after the
    // second purchase shows that buying did not open it again.
    hub->noLeftPopup->SetActive(false);
    Global::SetCoin(1000);
    market->Buy();
    EXPECT_FALSE(hub->noLeftPopup->activeSelf());
    EXPECT_EQ(Global::coin(), 0);
    EXPECT_EQ(Global::skates().items, (std::vector<int32_t>{0, 3}));
    // The hub holds its own list of owned skaters, which has to follow the stored one, or the two
    // would disagree about what is owned.
    EXPECT_EQ(hub->skates.items, (std::vector<int32_t>{0, 3}));
    EXPECT_EQ(Global::skater(), 0);  // buying does not put it on
    EXPECT_FALSE(Shown("BuyButton"));
    EXPECT_TRUE(Shown("UseButton"));
    EXPECT_TRUE(market->marketUseButton->interactable);
    EXPECT_EQ(market->marketUseButtonText->key, "use");
    const auto texts = LogTexts();
    EXPECT_NE(std::find(texts.begin(), texts.end(), "#Market: Buying Skater: 3"), texts.end());
}

// A disk that takes the coins but refuses the skater (here a trigger another connection adds refuses the
// skater's row) must not keep the coins alone: the purchase is one change, refused whole, kept whole in memory
// (the player sees the coins spent and the skater owned) and written whole once the disk takes it.
TEST_F(MarketTest, APurchaseTheDiskRefusesHalfOfIsKeptWhole) {
    Global::SetCoin(1000);
    Open();
    // Opened on the settings file the store itself writes to, and only after Open, so the starting
    // values are already in place when the refusal begins.
    RefusingDisk disk(folder / SettingsStore::fileName);
    disk.Refuse("skates");

    market->SelectSkater(3);  // 1.000
    market->Buy();
    EXPECT_EQ(Global::coin(), 0);
    EXPECT_EQ(Global::skates().items, (std::vector<int32_t>{0, 3}));
    EXPECT_EQ(hub->skates.items, (std::vector<int32_t>{0, 3}));
    // The two changes are the coins and the owned skaters. Both wait together, although the disk
    // refuses only the skaters.
    EXPECT_EQ(SettingsStore::Current().UnsavedChanges(), 2u);
    EXPECT_EQ(disk.Stored("coin"), "1000") << "the coins are not spent on disk without the skater";

    disk.TakeAll();
    // With the refusal lifted, this saves the waiting changes; the count falls from 2 to 0 and the
    // stored coins from 1000 to 0.
    SettingsStore::SaveUnsavedIfDue(0.0);
    EXPECT_EQ(SettingsStore::Current().UnsavedChanges(), 0u);
    EXPECT_EQ(disk.Stored("coin"), "0");
}

TEST_F(MarketTest, BuyingChargesThePriceShownOnTheCard) {
    Global::SetCoin(20000);
    Open();
    market->SelectSkater(11);
    EXPECT_EQ(market->marketPriceText->text, "15.000");
    market->Buy();
    // 20000 less 15000 leaves 5000, too little for the 12500 of skater 10, so the second purchase
    // has to leave both coins and list alone.
    EXPECT_EQ(Global::coin(), 5000);
    market->SelectSkater(10);  // 12.500
    market->Buy();
    EXPECT_EQ(Global::coin(), 5000);
    EXPECT_TRUE(hub->noLeftPopup->activeSelf());
    EXPECT_EQ(Global::skates().items, (std::vector<int32_t>{0, 11}));
}

TEST_F(MarketTest, UsingPutsTheSkaterOnAndRequestsAnInterstitialEveryTime) {
    Global::SkatesSet(DMSkate{{0, 5, 9}});
    Open();
    // Skater 5 comes twice, with 9 in between, to show that a skater used before still brings a
    // new request.
    for (int id : {5, 9, 5}) {
        market->SelectSkater(id);
        const int before = InterstitialRequests();
        market->Use();
        EXPECT_EQ(Global::skater(), id);
        EXPECT_EQ(InterstitialRequests(), before + 1);
        EXPECT_FALSE(market->marketUseButton->interactable);
        EXPECT_EQ(market->marketUseButtonText->key, "using");
    }
    const auto texts = LogTexts();
    EXPECT_NE(std::find(texts.begin(), texts.end(), "#Market: Using Skater: 9"), texts.end());
}

TEST_F(MarketTest, ClosingAfterAPreviewPutsTheWornSkatersColoursBackOnTheHub) {
    Global::SetSkater(6);
    Open();
    market->SelectSkater(10);
    EXPECT_EQ(hub->skaterType, Global::SkaterType::Purple);
    // Closing without Use drops the preview: the selection goes from 10 back to the worn 6, and
    // the hub from Purple to White.
    screen->SetActive(false);
    EXPECT_EQ(hub->skaterType, Global::SkaterType::White);
    EXPECT_EQ(market->skaterID, 6);
    EXPECT_TRUE(hubPanel->activeSelf());
    Open();
    EXPECT_EQ(market->skaterID, 6);  // every opening starts from the skater in use
}

TEST_F(MarketTest, ASkaterIdOutsideTheMarketSelectsTheFirstOne) {
    Open();
    // Valid ids run from 0 to 11, so 12 is the first one past the end and -1 the last one before
    // the start.
    for (int id : {12, -1, 1000}) {
        // Moves the selection away from 0 first; otherwise the fallback to 0 could not be told
        // from a call that did nothing.
        market->SelectSkater(5);
        market->SelectSkater(id);
        EXPECT_EQ(market->skaterID, 0) << id;
        EXPECT_EQ(Cards(), "W...........") << id;
        EXPECT_EQ(market->marketPriceText->text, "0") << id;
    }
}

TEST_F(MarketTest, WithoutAnAdManagerUsingStillPutsTheSkaterOn) {
    Global::SkatesSet(DMSkate{{0, 1}});
    // Removed before Open, so the market never has an ad manager in this test. Use must still
    // store the skater, and no request line may appear in the log.
    hub->managerAds = nullptr;
    Open();
    market->SelectSkater(1);
    market->Use();
    EXPECT_EQ(Global::skater(), 1);
    EXPECT_EQ(InterstitialRequests(), 0);
}

// A market wired without its hub owns nothing: every skater offers the buy button, the others' cards half see-through.
TEST_F(MarketTest, WithoutAHubNothingIsOwnedAndTheOtherCardsAreHalfSeeThrough) {
    market->maintainer = nullptr;
    Open();
    for (int id : {0, 2}) {
        market->SelectSkater(id);
        EXPECT_TRUE(Shown("BuyButton")) << id;
        EXPECT_FALSE(Shown("UseButton")) << id;
        EXPECT_EQ(market->skaters[static_cast<size_t>(id)]->color, engine::Color::White()) << id;
        // The half-transparent colour normally comes from the hub, so without one the market needs
        // its own: white at half opacity. The next card stands for the unselected ones.
        EXPECT_EQ(market->skaters[static_cast<size_t>(id + 1)]->color, (engine::Color{1, 1, 1, 0.5f})) << id;
    }
    market->SelectSkater(0);
    market->Buy();  // free, with nowhere to keep it
    EXPECT_TRUE(Shown("BuyButton"));
}

TEST_F(MarketTest, AMarketWithoutItsPriceLabelStillSellsTheSkater) {
    // The purchase below still goes through, so the price can't depend on the label's text.
    market->marketPriceText = nullptr;
    Global::SetCoin(100000);
    Open();
    market->SelectSkater(2);
    market->Buy();
    EXPECT_EQ(Global::skates().items, (std::vector<int32_t>{0, 2}));
    EXPECT_TRUE(Shown("UseButton"));
}

TEST_F(MarketTest, AStoredEmptyListOwnsNothingNotEvenTheFirstSkater) {
    // A stored empty list is not the same as no stored list: with nothing stored, skater 0 counts
    // as owned, as the other tests show.
    Global::SkatesSet(DMSkate{});
    Open();
    EXPECT_TRUE(Shown("BuyButton"));
    EXPECT_FALSE(Shown("UseButton"));
    market->Buy();  // the first skater costs nothing
    // Even a free skater is owned only once it is bought, and the purchase adds it to the stored
    // list like any other.
    EXPECT_EQ(Global::skates().items, (std::vector<int32_t>{0}));
    EXPECT_TRUE(Shown("UseButton"));
}

}  // namespace
