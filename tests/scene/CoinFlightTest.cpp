#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/Bitmap.h"
#include "engine/Canvas.h"
#include "engine/GameObject.h"
#include "engine/Graphics.h"
#include "engine/Image.h"
#include "engine/LayoutRebuilder.h"
#include "engine/Rect.h"
#include "engine/RectTransform.h"
#include "engine/Scene.h"
#include "engine/Text.h"
#include "engine/Transform.h"
#include "meta/Maintainer.h"
#include "meta/SpinWheel.h"
#include "presentation/PresentationFixture.h"
#include "ride/ControllerPlayerSP.h"
#include "scene/CoinFlight.h"
#include "scene/GameFixture.h"
#include "scene/UiFactory.h"
#include "support/DrawnText.h"

// Coins paid fly from the gain popup's reward to the coin counter in sight, and closing the popup leaves none
// flying and nothing to run.
namespace {

constexpr double kFrame = 1.0 / 60.0;

class CoinFlightTest : public GameFixture {
protected:
    CoinFlight& Flight() {
        CoinFlight* flight = scene->Find("GainCoinFlight")->GetComponent<CoinFlight>();
        EXPECT_NE(flight, nullptr);
        return *flight;
    }
    int CoinsInFlight() {
        int n = 0;
        for (engine::RectTransform* coin : Flight().coins) n += coin->gameObject().activeSelf() ? 1 : 0;
        return n;
    }
    static float Distance(engine::Vector2 a, engine::Vector2 b) { return std::hypot(a.x - b.x, a.y - b.y); }
};

TEST_F(CoinFlightTest, TheWheelsPrizeFliesToTheWheelsCoinCounterAndLandsThere) {
    Global::SetSpin(1);
    Build();
    Seconds(0.5);
    ASSERT_TRUE(Click("WheelButton")) << lastClickFailure;
    Seconds(0.5);
    ASSERT_TRUE(Click("SpinButton")) << lastClickFailure;
    Seconds(2.4);
    EXPECT_EQ(CoinsInFlight(), 0) << "nothing flies while the wheel turns";
    for (int frame = 0; frame < 20 && !game->hub->gainPopup->activeSelf(); ++frame) Frames(1);
    ASSERT_TRUE(game->hub->gainPopup->activeSelf());
    CoinFlight& flight = Flight();
    engine::RectTransform* target = flight.Target();
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(target->gameObject().name, "WheelCoinText") << "the counter in sight, over the menu's";
    engine::RectTransform* first = flight.coins.front();
    float startDistance = -1.0f, lastDistance = -1.0f;
    int maxInFlight = 0, firstInFlight = 0;
    int alternating = 0;
    for (int frame = 0; frame < 120 && flight.Flying(); ++frame) {
        Frames(1);
        ui->PrepareFrame(*scene);  // laid out as the frame is drawn
        // Coins in flight one after another bow out to either side of the straight way.
        const engine::Vector2 a = flight.from->ScreenCenter(), b = target->ScreenCenter();
        auto side = [&](engine::RectTransform* coin) {
            const engine::Vector2 c = coin->ScreenCenter();
            return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
        };
        for (size_t i = 0; i + 1 < flight.coins.size(); ++i) {
            engine::RectTransform* one = flight.coins[i];
            engine::RectTransform* next = flight.coins[i + 1];
            if (!one->gameObject().activeSelf() || !next->gameObject().activeSelf()) continue;
            EXPECT_LT(side(one) * side(next), 0.0f) << "coins " << i << " and " << i + 1 << " on one side";
            ++alternating;
        }
        if (firstInFlight == 0) firstInFlight = CoinsInFlight();
        maxInFlight = std::max(maxInFlight, CoinsInFlight());
        if (first->gameObject().activeSelf()) {
            const float d = Distance(first->ScreenCenter(), target->ScreenCenter());
            if (startDistance < 0.0f) startDistance = d;
            lastDistance = d;
        }
    }
    EXPECT_GT(alternating, 10);
    EXPECT_FALSE(flight.Flying()) << "a short flight";
    EXPECT_EQ(CoinsInFlight(), 0) << "all landed";
    EXPECT_EQ(firstInFlight, 1) << "one after another";
    EXPECT_GE(maxInFlight, 3) << "several at once";
    ASSERT_GT(startDistance, 300.0f) << "they leave from the popup";
    EXPECT_LT(lastDistance, 40.0f) << "and reach the counter";

    // The next coin gain flies again, from the start.
    ASSERT_TRUE(Click("GainOkButton")) << lastClickFailure;
    game->hub->GainedCoin(200);
    Frames(3);
    EXPECT_TRUE(flight.Flying());
    EXPECT_EQ(CoinsInFlight(), 1);
}

TEST_F(CoinFlightTest, ClosingThePopupMidFlightLeavesNoCoinAndASpinGainFliesNone) {
    Build();
    Seconds(0.5);
    game->hub->GainedCoin(200);
    Seconds(0.25);
    ASSERT_TRUE(Flight().Flying());
    ASSERT_GT(CoinsInFlight(), 0);
    ASSERT_TRUE(Click("GainOkButton")) << lastClickFailure;
    EXPECT_FALSE(Flight().Flying());
    EXPECT_EQ(CoinsInFlight(), 0);
    Seconds(1.0);
    EXPECT_EQ(CoinsInFlight(), 0) << "nothing was left to run";
    game->hub->GainedSpin();
    Seconds(0.3);
    EXPECT_FALSE(Flight().Flying());
    EXPECT_EQ(CoinsInFlight(), 0);
}

// The counter the coins fly to is drawn over the gain popup's dimming backdrop, as bright as before the popup
// opened, all the while they fly and until the popup closes: the wheel's after a turn, the menu's after a video,
// the end popup's after a video from the crash popup.
TEST_F(CoinFlightTest, TheCounterTheCoinsFlyToStaysUndimmedOverTheBackdrop) {
    struct Case {
        const char* counter;
        std::function<void()> open;
    };
    const Case cases[] = {
        {"WheelCoinText",
         [this] {
             ASSERT_TRUE(Click("WheelButton")) << lastClickFailure;
             Seconds(0.8);
         }},
        {"CoinText", [this] { Seconds(0.5); }},
        {"EndCoinText",
         [this] {
             ASSERT_TRUE(Click("PlayButton")) << lastClickFailure;
             Seconds(1.0);
             game->player->Finished(true);
             Seconds(1.0);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.counter);
        Global::SetSpin(1);
        BuildDrawn(720, 1280);
        Seconds(0.5);
        c.open();
        engine::GameObject* counter = scene->Find(c.counter);
        ASSERT_NE(counter, nullptr);
        ASSERT_TRUE(counter->activeInHierarchy());
        // The counter's coin icon, as bright as it is drawn before the popup opens (its number may count up).
        engine::GameObject& pill = *counter->parent();
        engine::GameObject* icon = nullptr;
        for (engine::GameObject* child : pill.children()) {
            if (child != counter && child->GetComponent<engine::Image>()) icon = child;
        }
        ASSERT_NE(icon, nullptr);
        // The coin's middle: the pill around it may let the screen below show through, dimmed there.
        const engine::Rect whole = icon->GetComponent<engine::RectTransform>()->ScreenRect();
        const engine::Rect box{whole.x + whole.width * 0.25f, whole.y + whole.height * 0.25f, whole.width * 0.5f,
                               whole.height * 0.5f};
        auto brightness = [&] {
            const engine::Bitmap pixels = graphics->ReadPixels(static_cast<int>(box.x), static_cast<int>(box.y),
                                                               static_cast<int>(box.width), static_cast<int>(box.height));
            double sum = 0.0;
            for (int y = 0; y < pixels.Height(); ++y) {
                for (int x = 0; x < pixels.Width(); ++x) {
                    const uint8_t* p = pixels.PixelAt(x, y);
                    sum += p[0] + p[1] + p[2];
                }
            }
            return sum / std::max(1, pixels.Width() * pixels.Height());
        };
        Frames(1);
        const double before = brightness();
        ASSERT_GT(before, 100.0) << "a golden coin";
        game->hub->GainedCoin(200);
        Frames(2);
        CoinFlight& flight = Flight();
        ASSERT_TRUE(flight.Flying());
        ASSERT_EQ(flight.Target(), counter->GetComponent<engine::RectTransform>());
        int looked = 0;
        for (int frame = 0; frame < 90; ++frame) {
            // Looked at while no flying coin passes over the icon.
            bool crossed = false;
            for (engine::RectTransform* coin : flight.coins) {
                const engine::Rect r = coin->ScreenRect();
                crossed = crossed || (coin->gameObject().activeSelf() && r.x < box.x + box.width &&
                                      box.x < r.x + r.width && r.y < box.y + box.height && box.y < r.y + r.height);
            }
            if (!crossed) {
                ++looked;
                EXPECT_NEAR(brightness(), before, before * 0.05) << "frame " << frame << " of the popup";
            }
            Frames(1);
        }
        EXPECT_FALSE(flight.Flying());
        EXPECT_GT(looked, 30);
        ASSERT_TRUE(Click("GainOkButton")) << lastClickFailure;
        for (const char* piece : {"GainLiftedPill", "GainLiftedIcon", "GainLiftedText"}) {
            const engine::GameObject* left = scene->Find(piece);
            EXPECT_TRUE(!left || !left->activeInHierarchy()) << piece << " left behind the popup";
        }
        TearDown();
        SetUp();
    }
}

// The lifted copy stands where the counter stands and looks as it does, from the popup's first frame on, for
// counters of looks of their own (pills, icons and letters unlike the game's: one of a fixed size on one line, one
// shrunk to its smallest and wrapped, one at its largest), then nothing for a spin gained.
TEST_F(CoinFlightTest, TheLiftedCopyTakesTheCountersPlaceAndLook) {
    Build();
    Seconds(0.5);
    struct Case {
        const char* text;
        bool bestFit;
        bool wrap;
        int fontSize, minSize, maxSize;
    };
    const Case cases[] = {
        {"12.345.678 coins", false, false, 30, 10, 30},  // one line, wider than its box, at its own size
        // Too long for its box even at its smallest.
        {"12.345.678 coins won in all the game so far and still more to come", true, true, 40, 26, 40},
        {"7", true, false, 40, 10, 40},  // short: at its largest
    };
    engine::GameObject& lifted = *scene->Find("GainLiftedCounter");
    auto piece = [&](const char* name) { return lifted.FindChild(name); };
    const float scale = scene->Find("Canvas")->GetComponent<engine::Canvas>()->scaleFactor();
    auto near = [](const engine::Rect& a, const engine::Rect& b) {
        return std::fabs(a.x - b.x) < 0.5f && std::fabs(a.y - b.y) < 0.5f && std::fabs(a.width - b.width) < 0.5f &&
               std::fabs(a.height - b.height) < 0.5f;
    };
    auto sameImage = [&](const engine::GameObject& copy, const engine::GameObject& original) {
        const auto& a = *copy.GetComponent<engine::Image>();
        const auto& b = *original.GetComponent<engine::Image>();
        return a.sprite == b.sprite && a.type == b.type && a.color == b.color && a.preserveAspect == b.preserveAspect &&
               near(a.rectTransform()->ScreenRect(), b.rectTransform()->ScreenRect());
    };
    UiFactory factory(*scene);
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::string name = "OddCoin" + std::to_string(n++);
        engine::GameObject& pill = factory.Picture(*game->menuScreen, name + "Pill", "card", {0.5f, 0.5f},
                                                   {360.0f, 130.0f}, {120.0f, 300.0f});
        pill.GetComponent<engine::Image>()->color = engine::Color{0.9f, 0.8f, 0.7f, 0.95f};
        engine::GameObject& icon = factory.Picture(pill, name + "Icon", "icon_trophy", {0.0f, 0.5f}, {70.0f, 70.0f},
                                                   {50.0f, 0.0f});
        icon.GetComponent<engine::Image>()->preserveAspect = true;
        icon.GetComponent<engine::Image>()->type = engine::Image::Type::Sliced;
        UiFactory::TextStyle style;
        style.bold = false;
        style.alignment = engine::TextAnchor::LowerLeft;
        style.color = engine::Color::FromRgb(0xff4060);
        engine::GameObject& label = factory.Label(pill, name + "Text", c.text, false, {0.5f, 0.5f}, {230.0f, 110.0f},
                                                  {40.0f, 0.0f}, style);
        auto& counter = *label.GetComponent<engine::Text>();
        counter.fontSize = c.fontSize;
        counter.resizeTextForBestFit = c.bestFit;
        counter.resizeTextMinSize = c.minSize;
        counter.resizeTextMaxSize = c.maxSize;
        counter.wrap = c.wrap;
        counter.lineSpacing = 0.8f;
        counter.outlineWidth = 3.0f;
        counter.outlineColor = engine::Color{0.1f, 0.2f, 0.9f, 1.0f};
        game->hub->coins.push_back(&counter);  // the topmost counter
        Frames(1);

        game->hub->GainedCoin(200);
        int shown = 0;
        for (int frame = 0; frame < 60; ++frame) {
            Frames(1);
            ui->PrepareFrame(*scene);  // laid out as the frame is drawn
            SCOPED_TRACE(frame);
            const bool anyShown = piece("GainLiftedPill")->activeSelf() || piece("GainLiftedIcon")->activeSelf() ||
                                  piece("GainLiftedText")->activeSelf();
            ASSERT_TRUE(anyShown || frame == 0) << "shown from the popup's first laid-out frame";
            if (!anyShown) continue;
            ++shown;
            EXPECT_TRUE(sameImage(*piece("GainLiftedPill"), pill)) << "the pill";
            EXPECT_TRUE(sameImage(*piece("GainLiftedIcon"), icon)) << "the icon";
            auto& copy = *piece("GainLiftedText")->GetComponent<engine::Text>();
            EXPECT_EQ(copy.text, counter.text);
            EXPECT_EQ(copy.font, counter.font);
            EXPECT_EQ(copy.color, counter.color);
            EXPECT_EQ(copy.outlineWidth, counter.outlineWidth);
            EXPECT_EQ(copy.outlineColor, counter.outlineColor);
            EXPECT_EQ(copy.FittedFontSize(), counter.FittedFontSize());
            EXPECT_TRUE(near(DrawnTextRect(copy, scale), DrawnTextRect(counter, scale)))
                << "the letters where the counter's are";
        }
        EXPECT_GT(shown, 55);
        ASSERT_TRUE(Click("GainOkButton")) << lastClickFailure;
        game->hub->coins.pop_back();
        pill.SetActive(false);
        Seconds(0.3);
    }

    // A spin gained lifts nothing.
    game->hub->GainedSpin();
    Seconds(0.5);
    for (const char* name : {"GainLiftedPill", "GainLiftedIcon", "GainLiftedText"}) {
        EXPECT_FALSE(piece(name)->activeInHierarchy()) << name << " over a spin gained";
    }
}

// The flight on its own: coins leave the reward (wherever it stands) one after another, bow out to alternate
// sides and shrink on their way to the topmost counter in sight. While the reward or every counter is out of
// sight, they wait; a gain without coins flies none, and coins wired in sight are hidden.
TEST(CoinFlightPath, CoinsBowToEitherSideOnTheirWayFromTheRewardToTheTopmostCounterInSight) {
    engine::Scene scene;
    engine::GameObject& canvas = presentation::MakeCanvas(scene);
    engine::GameObject& low = presentation::MakeRect(scene, "LowCounter", canvas, {0.5f, 0.5f}, {80, 40}, {300, 500});
    engine::GameObject& top = presentation::MakeRect(scene, "TopCounter", canvas, {0.5f, 0.5f}, {80, 40}, {400, 300});
    std::vector<engine::Text*> counters = {&low.AddComponent<engine::Text>(), &top.AddComponent<engine::Text>()};
    top.SetActive(false);
    engine::GameObject& face = scene.CreateObject("CoinFace", &canvas);
    face.SetActive(false);
    engine::GameObject& layer = presentation::MakeRect(scene, "Flight", canvas, {0.5f, 0.5f}, {1080, 1920});
    auto& flight = layer.AddComponent<CoinFlight>();
    flight.coinFace = &face;
    flight.counters = &counters;
    for (int i = 0; i < 3; ++i) {
        engine::GameObject& coin = presentation::MakeRect(scene, "Coin" + std::to_string(i), layer, {0.5f, 0.5f}, {40, 40});
        flight.coins.push_back(coin.GetComponent<engine::RectTransform>());
    }
    scene.Start();
    const auto layOut = [&] { engine::LayoutRebuilder::LayoutCanvas(*canvas.GetComponent<engine::Canvas>(), 1080, 1920); };
    const auto shownCoins = [&] {
        int n = 0;
        for (engine::RectTransform* coin : flight.coins) n += coin->gameObject().activeSelf() ? 1 : 0;
        return n;
    };
    layOut();
    layer.SetActive(false);
    for (engine::RectTransform* coin : flight.coins) coin->gameObject().SetActive(true);
    // The reward appears after the layout ran: not in place yet.
    engine::GameObject& reward = presentation::MakeRect(scene, "Reward", canvas, {0.5f, 0.5f}, {100, 100}, {-300, -400});
    flight.from = reward.GetComponent<engine::RectTransform>();

    layer.SetActive(true);  // a spin gained: no coin face
    EXPECT_FALSE(flight.Flying());
    EXPECT_EQ(shownCoins(), 0) << "coins wired in sight are hidden";
    layer.SetActive(false);

    face.SetActive(true);
    layer.SetActive(true);
    EXPECT_TRUE(flight.Flying());
    for (int i = 0; i < 5; ++i) scene.Tick(kFrame);
    EXPECT_FALSE(flight.from->HasLayout());
    EXPECT_EQ(shownCoins(), 0) << "the reward is not in place yet";
    low.SetActive(false);
    layOut();
    for (int i = 0; i < 5; ++i) scene.Tick(kFrame);
    EXPECT_EQ(shownCoins(), 0) << "no counter in sight";
    EXPECT_TRUE(flight.Flying()) << "the coins wait for a counter";

    low.SetActive(true);
    top.SetActive(true);
    layOut();
    layer.SetActive(false);  // the next gain, with everything in place
    layer.SetActive(true);
    EXPECT_EQ(flight.Target(), top.GetComponent<engine::RectTransform>());
    const engine::Vector2 start{-300, -400}, end{400, 300};  // a slanting way: a bow off its normal shows
    const engine::Vector2 along{end.x - start.x, end.y - start.y};
    const float length = std::hypot(along.x, along.y);
    // Which side of the straight line a coin is on (positive: left of the way).
    const auto side = [&](engine::RectTransform* coin) {
        const engine::Vector2 p = coin->anchoredPosition();
        return along.x * (p.y - start.y) - along.y * (p.x - start.x);
    };
    std::vector<engine::Vector2> firstSeen(3), lastSeen(3);
    std::vector<bool> seen(3, false);
    std::vector<float> leftMost(3, 0.0f), rightMost(3, 0.0f);
    float lastScale = 1.0f;
    bool shrinking = true;
    for (int frame = 0; frame < 120 && flight.Flying(); ++frame) {
        scene.Tick(kFrame);
        for (size_t i = 0; i < 3; ++i) {
            engine::RectTransform* coin = flight.coins[i];
            if (!coin->gameObject().activeSelf()) continue;
            if (!seen[i]) firstSeen[i] = coin->anchoredPosition();
            seen[i] = true;
            lastSeen[i] = coin->anchoredPosition();
            leftMost[i] = std::max(leftMost[i], side(coin) / length);
            rightMost[i] = std::min(rightMost[i], side(coin) / length);
            if (i == 0) {
                shrinking = shrinking && coin->transform().localScale.x <= lastScale;
                lastScale = coin->transform().localScale.x;
            }
        }
        if (seen[2] && shownCoins() == 0) {
            EXPECT_FALSE(flight.Flying()) << "the flight ends as the last coin lands";
        }
    }
    EXPECT_FALSE(flight.Flying());
    EXPECT_EQ(shownCoins(), 0) << "all landed";
    for (size_t i = 0; i < 3; ++i) {
        ASSERT_TRUE(seen[i]) << i;
        EXPECT_LT(std::hypot(firstSeen[i].x - start.x, firstSeen[i].y - start.y), 60.0f) << "coin " << i << " leaves the reward";
        EXPECT_LT(std::hypot(lastSeen[i].x - end.x, lastSeen[i].y - end.y), 60.0f) << "coin " << i << " reaches the counter";
    }
    // Bowed out to one side or the other, alternately, a little less each.
    std::vector<float> bows(3);
    for (size_t i = 0; i < 3; ++i) {
        const bool left = leftMost[i] > -rightMost[i];
        bows[i] = left ? leftMost[i] : -rightMost[i];
        EXPECT_LT(left ? -rightMost[i] : leftMost[i], 1.0f) << "coin " << i << " stays on its side";
        EXPECT_GT(bows[i], 100.0f) << "coin " << i;
        EXPECT_LE(bows[i], flight.arcHeight + 1.0f) << "coin " << i;
        if (i > 0) {
            EXPECT_NE(left, leftMost[i - 1] > -rightMost[i - 1]) << "coin " << i << " bows the other way";
            EXPECT_LT(bows[i], bows[i - 1]) << "coin " << i;
        }
    }
    EXPECT_TRUE(shrinking);
    EXPECT_LT(lastScale, 0.7f) << "smaller as they arrive";
}

}  // namespace
