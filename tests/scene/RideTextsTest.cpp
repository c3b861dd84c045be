// The texts that pop up over the ride keep apart: the jump's rating ("Perfect!") and the trophies a trick brings
// ("+3", floating over the rider) are never drawn over each other, nor the rating over the rider, in any language,
// on any phone.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>

#include "engine/Button.h"
#include "engine/Camera.h"
#include "engine/Canvas.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/InputInjector.h"
#include "engine/Rect.h"
#include "engine/Text.h"
#include "engine/SpriteRenderer.h"
#include "engine/TextMesh.h"
#include "engine/Transform.h"
#include "meta/Language.h"
#include "ride/ControllerPlayerSP.h"
#include "scene/GameFixture.h"
#include "state/Global.h"
#include "support/DrawnText.h"
#include "support/LanguagesAndPhones.h"

namespace {

using engine::Rect;

std::string Describe(const Rect& r) {
    std::ostringstream out;
    out << "x " << r.XMin() << ".." << r.XMax() << ", y " << r.YMin() << ".." << r.YMax();
    return out.str();
}
bool Cross(const Rect& a, const Rect& b) {
    return std::min(a.XMax(), b.XMax()) - std::max(a.XMin(), b.XMin()) > 1.0f &&
           std::min(a.YMax(), b.YMax()) - std::max(a.YMin(), b.YMin()) > 1.0f;
}
// A box grown or shrunk about its centre.
Rect Scaled(const Rect& r, float by) {
    const float w = r.width * by, h = r.height * by;
    return {r.x + (r.width - w) * 0.5f, r.y + (r.height - h) * 0.5f, w, h};
}

class RideTextsTest : public GameFixture, public ::testing::WithParamInterface<LanguageAndPhone> {
protected:
    engine::Camera& Camera() { return *scene->Find("Main Camera")->GetComponent<engine::Camera>(); }
    // A box in the world on the screen, in pixels from the bottom-left.
    Rect OnScreen(engine::Vector3 low, engine::Vector3 high) {
        const engine::Vector3 a = Camera().WorldToScreenPoint(low), b = Camera().WorldToScreenPoint(high);
        return {std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y)};
    }
    Rect SpriteOnScreen(const engine::GameObject& object) {
        engine::Vector3 corners[4];
        if (!object.GetComponent<engine::SpriteRenderer>()->WorldCorners(corners)) return {};
        engine::Vector3 low = corners[0], high = corners[0];
        for (const engine::Vector3& c : corners) {
            low = {std::min(low.x, c.x), std::min(low.y, c.y), 0.0f};
            high = {std::max(high.x, c.x), std::max(high.y, c.y), 0.0f};
        }
        return OnScreen(low, high);
    }
    // The floating trophies' letters on the screen, in pixels from the bottom-left, at their size of the moment.
    Rect TrophiesOnScreen(engine::GameObject& label) {
        auto* mesh = label.GetComponent<engine::TextMesh>();
        const engine::Vector2 size = mesh->WorldSize();
        const engine::Vector3 scale = label.transform().LossyScale();
        const engine::Vector3 p = label.transform().Position();
        const float halfW = size.x * 0.5f * scale.x, halfH = size.y * 0.5f * scale.y;
        return OnScreen({p.x - halfW, p.y - halfH, 0.0f}, {p.x + halfW, p.y + halfH, 0.0f});
    }
};

// A scripted ride of well-timed jumps (each rated) and tricks (each bringing trophies), the crashes revived with
// coins: wherever the rider flies, the rating stays clear of the trophies and the rider, even at its swell.
TEST_P(RideTextsTest, TheJumpRatingNeverCrossesTheFloatingTrophies) {
    const auto [language, size] = GetParam();
    const auto [width, height] = size;
    UsePhoneIn(width, height, language);
    Global::SetLevel(12);
    Global::SetCoin(1000);
    Build();
    ASSERT_EQ(Language::currentLanguage(), language);
    ASSERT_TRUE(Click("PlayButton")) << lastClickFailure;
    ControllerPlayerSP& run = *game->player;
    engine::GameObject& rating = *game->gameScreen->FindChild("JumpText");
    engine::Text& ratingText = *rating.GetComponent<engine::Text>();
    engine::GameObject& trophies = *run.moveTextsLocal;
    engine::GameObject& trophyLabel = *trophies.FindChild("MoveTextTrophy");
    const float scale = scene->Find("Canvas")->GetComponent<engine::Canvas>()->scaleFactor();
    engine::Text* helper = game->gameScreen->FindChild("HelperText")->GetComponent<engine::Text>();
    int together = 0, faults = 0, revives = 0, tricks = 0;
    for (int frame = 0; frame < 60 * 60; ++frame) {
        if (run.endPopupFail->activeInHierarchy()) {
            if (revives == 4) break;
            ASSERT_TRUE(Click("ReviveCoinButton")) << lastClickFailure;
            ++revives;
            continue;
        }
        if (run.jumpButton->IsInteractable() && run.jumpSlider1->FillAmount() > 0.8f) {
            ASSERT_TRUE(Click("JumpButton")) << lastClickFailure;
        } else if (run.swipeEnabled && !run.isAnimPlaying && !run.isPeakReached && frame % 5 == 0) {
            engine::InputInjector inject;
            const engine::Vector2 middle{width * 0.5f, height * 0.55f};
            inject.TouchDown(1, middle);
            Frames(1);
            inject.TouchUp(1, middle);
            ++tricks;
        }
        Frames(1);
        const bool ratingShown = rating.activeInHierarchy() && ratingText.color.a > 0.05f;
        if (!ratingShown || !trophies.activeInHierarchy()) continue;
        ++together;
        const Rect letters = Scaled(DrawnTextRect(ratingText, scale), rating.transform().localScale.x);
        const Rect plus = TrophiesOnScreen(trophyLabel);
        if (Cross(letters, plus) && ++faults <= 5) {
            ADD_FAILURE() << "\"" << ratingText.text << "\" (" << Describe(letters) << ") crosses \""
                          << trophyLabel.GetComponent<engine::TextMesh>()->text << "\" (" << Describe(plus)
                          << ") at " << scene->GetTime().time << " s";
        }
        // Over the world, in the part of the screen the HUD band and the control deck leave, clear of the hint.
        const Rect world = Camera().PixelRect(width, height);
        if ((letters.XMin() < world.XMin() || letters.XMax() > world.XMax() || letters.YMin() < world.YMin() ||
             letters.YMax() > world.YMax()) && ++faults <= 5) {
            ADD_FAILURE() << "\"" << ratingText.text << "\" (" << Describe(letters) << ") leaves the world's part ("
                          << Describe(world) << ")";
        }
        const Rect hint = DrawnTextRect(*helper, scale);
        if (!helper->text.empty() && Cross(letters, hint) && ++faults <= 5) {
            ADD_FAILURE() << "\"" << ratingText.text << "\" crosses the hint \"" << helper->text << "\"";
        }
        const Rect rider = SpriteOnScreen(run.gameObject());
        if (Cross(letters, rider) && ++faults <= 5) {
            ADD_FAILURE() << "\"" << ratingText.text << "\" (" << Describe(letters) << ") crosses the rider ("
                          << Describe(rider) << ") at " << scene->GetTime().time << " s";
        }
    }
    EXPECT_GT(tricks, 10);
    EXPECT_GT(together, 20) << "the rating and the trophies were seen together";
    EXPECT_EQ(faults, 0);
}

INSTANTIATE_TEST_SUITE_P(LanguagesAndPhones, RideTextsTest, LanguagesAndPhones(), LanguageAndPhoneName);

}  // namespace
