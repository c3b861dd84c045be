// The picture a player shares from an end popup, in each language on each phone: the run's best altitude (not
// the height the rider came down to), and a card of its own over the whole strip whose pieces stand apart, so
// nothing of the popup beneath (its Revive buttons) is in it and nothing of the card lies on another piece.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/Bitmap.h"
#include "engine/Canvas.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/Rect.h"
#include "engine/Text.h"
#include "meta/Maintainer.h"
#include "ride/ControllerPlayerSP.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/Texture.h"
#include "scene/CopySpriteOnEnable.h"
#include "scene/GameFixture.h"
#include "support/LanguagesAndPhones.h"

namespace {

class SharePicture : public GameFixture, public ::testing::WithParamInterface<LanguageAndPhone> {
protected:
    static bool Overlap(const engine::Rect& a, const engine::Rect& b) {
        return a.XMin() < b.XMax() && b.XMin() < a.XMax() && a.YMin() < b.YMax() && b.YMin() < a.YMax();
    }
    engine::Rect ScreenRectOf(const char* name) {
        engine::GameObject* object = scene->Find(name);
        EXPECT_TRUE(object) << name;
        return object ? object->GetComponent<engine::RectTransform>()->ScreenRect() : engine::Rect{};
    }
};

TEST_P(SharePicture, ShowsTheRunsBestAltitudeOnACardWhosePiecesStandApart) {
    const auto [language, phone] = GetParam();
    const std::filesystem::path temporary = folder / "tmp";
    engine::DataFolders::SetTemporary(temporary);
    UsePhoneIn(phone.first, phone.second, language);
    BuildDrawn(phone.first, phone.second);
    Seconds(1.0);
    ControllerPlayerSP& rider = *game->player;
    ASSERT_TRUE(Click("PlayButton")) << lastClickFailure;
    // Up from the ramp, then a finger held through the landing: the spin still playing there is a crash.
    for (int i = 0; i < 60 * 10 && !(rider.waypointSystemBypass && !rider.isPeakReached); ++i) Frames(1);
    ASSERT_TRUE(rider.waypointSystemBypass);
    const engine::Vector2 middle{phone.first * 0.5f, phone.second * 0.4f};
    engine::InputInjector inject;
    inject.TouchDown(4, middle);
    for (int i = 0; i < 60 * 8 && !rider.endPopupFail->activeInHierarchy(); ++i) Frames(1);
    inject.TouchUp(4, middle);
    ASSERT_TRUE(rider.endPopupFail->activeInHierarchy()) << "the crash ended the run";
    Seconds(1.0);
    const std::string best = rider.endBestAltitude.back()->GetText();
    ASSERT_NE(best, rider.meterText->GetText()) << "the rider came down below its best";

    ASSERT_TRUE(Click("EndShareButton")) << lastClickFailure;
    Frames(1);
    EXPECT_EQ(game->hub->ssCanvasMeterText->GetText(), best);
    auto strip = engine::Bitmap::LoadFile(temporary / "Vorlo_SS.png");
    ASSERT_TRUE(strip);
    EXPECT_EQ(strip->Width(), phone.first);

    // The card as it stood in the strip.
    game->hub->ssCanvas->gameObject().SetActive(true);
    Frames(1);
    const engine::Rect frame = ScreenRectOf("ScreenshotFrame");
    EXPECT_LE(frame.XMin(), 0.0f);
    EXPECT_GE(frame.XMax(), static_cast<float>(phone.first));
    const engine::Image* backdrop = scene->Find("ScreenshotFrame")->GetComponent<engine::Image>();
    ASSERT_TRUE(backdrop && backdrop->IsActiveAndEnabled());
    EXPECT_EQ(backdrop->color.a, 1.0f) << "opaque: the popup's buttons are not in the picture";
    EXPECT_TRUE(scene->Find("ScreenshotPicture")->GetComponent<engine::Image>()->sprite) << "the run's picture";
    const char* pieces[] = {"ScreenshotLogo", "ScreenshotPicture", "ScreenshotMetersCaption", "ScreenshotMeters"};
    for (size_t i = 0; i < std::size(pieces); ++i) {
        const engine::Rect a = ScreenRectOf(pieces[i]);
        EXPECT_TRUE(frame.Contains({a.XMin(), a.YMin()}) && frame.Contains({a.XMax(), a.YMax()})) << pieces[i];
        for (size_t j = i + 1; j < std::size(pieces); ++j) {
            EXPECT_FALSE(Overlap(a, ScreenRectOf(pieces[j]))) << pieces[i] << " on " << pieces[j];
        }
    }
    game->hub->ssCanvas->gameObject().SetActive(false);
}

INSTANTIATE_TEST_SUITE_P(LanguagesAndPhones, SharePicture, LanguagesAndPhones(), LanguageAndPhoneName);

// The card's picture is the one of the end popup on screen: the first shown source with a picture, taken each
// time the card is switched on; with none, the card shows no picture.
TEST(CopySpriteOnEnable, TakesThePictureOfTheFirstShownSourceEachTimeItIsSwitchedOn) {
    engine::Scene scene;
    scene.Start();
    auto sprite = [](int size) { return engine::Sprite::Create(engine::Texture::Create(size, size)); };
    const auto a = sprite(2), b = sprite(3);
    struct Case {
        const char* what;
        bool firstShown, secondShown;
        bool firstHasPicture;
        std::shared_ptr<engine::Sprite> expected;  // null: no picture shown
    };
    const Case cases[] = {
        {"the first shown", true, true, true, a},
        {"the first hidden", false, true, true, b},
        {"the first shown without a picture", true, true, false, b},
        {"none shown", false, false, true, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::GameObject& first = scene.CreateObject("First");
        engine::GameObject& second = scene.CreateObject("Second");
        auto& firstImage = first.AddComponent<engine::Image>();
        auto& secondImage = second.AddComponent<engine::Image>();
        firstImage.sprite = c.firstHasPicture ? a : nullptr;
        secondImage.sprite = b;
        first.SetActive(c.firstShown);
        second.SetActive(c.secondShown);
        engine::GameObject& card = scene.CreateObject("Card");
        auto& target = card.AddComponent<engine::Image>();
        target.sprite = sprite(4);
        card.SetActive(false);
        auto& copy = card.AddComponent<CopySpriteOnEnable>();
        copy.sources = {&firstImage, &secondImage};
        copy.target = &target;
        card.SetActive(true);
        if (c.expected) {
            EXPECT_EQ(target.sprite, c.expected);
            EXPECT_TRUE(target.IsActiveAndEnabled());
        } else {
            EXPECT_FALSE(target.IsActiveAndEnabled());
        }
        // Switched on again after the popups changed: the picture of then.
        card.SetActive(false);
        first.SetActive(false);
        second.SetActive(true);
        secondImage.sprite = a;
        card.SetActive(true);
        EXPECT_EQ(target.sprite, a);
        EXPECT_TRUE(target.IsActiveAndEnabled());
        for (engine::GameObject* object : {&first, &second, &card}) scene.Destroy(*object);
        scene.Tick(1.0 / 60.0);
    }
}

}  // namespace
