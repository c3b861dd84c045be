#include <algorithm>
#include <cmath>
#include <map>
#include <array>
#include <string>
#include <vector>

#include "engine/AudioClip.h"
#include "engine/Button.h"
#include "engine/GameObject.h"
#include "engine/Random.h"
#include "engine/Text.h"
#include "engine/Transform.h"
#include "meta/Maintainer.h"
#include "meta/SpinWheel.h"
#include "services/ManagerSound.h"
#include "scene/GameFixture.h"
#include "state/UtilScript.h"

namespace {

class SpinWheelTest : public GameFixture {
protected:
    void OpenWheel() { game->spinWheelPopup->SetActive(true); }
    float WheelAngle() const { return game->spinWheel->wheel->localEulerAngles.z; }
    // Counts the effects played from now on, by clip.
    void ListenToEffects() {
        game->sound->onEffectPlayed = [this](const engine::AudioClip& clip) { ++played[&clip]; };
    }
    int Played(const std::shared_ptr<engine::AudioClip>& clip) { return played[clip.get()]; }
    std::map<const engine::AudioClip*, int> played;
};

TEST_F(SpinWheelTest, WithoutASpinTheWheelOpensTheNoSpinsMessage) {
    Build();
    OpenWheel();
    game->spinWheel->Spin();
    EXPECT_EQ(Global::spin(), 0);
    EXPECT_TRUE(game->hub->infoPopup->activeSelf());
    EXPECT_TRUE(game->hub->infoPopupGainSpinButton->activeSelf());
    EXPECT_FALSE(game->spinWheel->spinning);
}

TEST_F(SpinWheelTest, ATurnEndsInsideThePrizesQuarterAndPaysIt) {
    Build();
    OpenWheel();
    std::array<int, 4> seen{};
    for (int turn = 0; turn < 400; ++turn) {
        Global::SetSpin(1);
        int64_t before = Global::coin();
        const std::string shownBefore = game->hub->coins.front()->text;
        game->spinWheel->Spin();
        EXPECT_EQ(Global::spin(), 0);
        // Stored with the spin at the start; the counters keep the old balance while the wheel turns.
        EXPECT_EQ(Global::coin() - before, SpinWheel::prizes[game->spinWheel->randIndex]);
        Seconds(1.0);
        EXPECT_EQ(game->hub->coins.front()->text, shownBefore);
        int angle = game->spinWheel->angle;
        EXPECT_GE(angle, 1445);
        EXPECT_LE(angle, 1794);
        EXPECT_GE(angle % 90, 5);
        EXPECT_LE(angle % 90, 84);
        EXPECT_EQ((angle - 1440) / 90, game->spinWheel->randIndex);
        Seconds(1.6);
        EXPECT_FLOAT_EQ(WheelAngle(), static_cast<float>(angle));
        int prize = SpinWheel::prizes[game->spinWheel->randIndex];
        EXPECT_EQ(Global::coin() - before, prize);
        EXPECT_EQ(game->hub->gainPopupText->text, UtilScript::FormatAsDotted(prize));
        Seconds(1.0);  // the counters count up to the new balance
        EXPECT_EQ(game->hub->coins.front()->text, UtilScript::FormatAsDotted(Global::coin()));
        ++seen[static_cast<size_t>(game->spinWheel->randIndex)];
    }
    for (int count : seen) EXPECT_NEAR(count, 100, 35);  // each prize about a quarter of the time
}

TEST_F(SpinWheelTest, AtTimeScaleZeroTheWheelStandsStillAndAnnouncesNothing) {
    Build();
    OpenWheel();
    Global::SetSpin(1);
    const std::string shownBefore = game->hub->coins.front()->text;
    game->spinWheel->Spin();
    Seconds(0.5);
    scene->GetTime().SetTimeScale(0.0f);
    Frames(1);  // the turn shows the time it had reached, then stands
    float stopped = WheelAngle();
    Seconds(5.0);
    EXPECT_FLOAT_EQ(WheelAngle(), stopped);
    EXPECT_EQ(game->hub->coins.front()->text, shownBefore);
    EXPECT_FALSE(game->hub->gainPopup->activeSelf());
    EXPECT_TRUE(game->spinWheel->spinning);
    scene->GetTime().SetTimeScale(1.0f);
    Seconds(2.5);
    EXPECT_FALSE(game->spinWheel->spinning);
    EXPECT_TRUE(game->hub->gainPopup->activeSelf());
}

// Each turn draws its prize first and then an angle anywhere in that prize's quarter; a screen switched off
// mid-turn keeps the spin spent and its prize paid (both stored at the start), never pays again, and opens idle.
TEST_F(SpinWheelTest, TheAngleCoversThePrizesWholeQuarterAndEachOpeningStartsIdle) {
    Build();
    OpenWheel();
    // The draws, replayed on a copy of the scene's randomness: the prize index uniform in 0..3, then the angle
    // uniform over 5..84 degrees of its quarter, both ends included, after four full turns.
    std::array<int, 4> prizes{};
    for (int turn = 0; turn < 400; ++turn) {
        Global::SetSpin(1);
        engine::Random replay = scene->GetRandom();
        game->spinWheel->Spin();
        const int index = replay.Range(0, 4);
        const int angle = 1440 + replay.Range(90 * index + 5, 90 * index + 85);
        ASSERT_EQ(game->spinWheel->randIndex, index);
        ASSERT_EQ(game->spinWheel->angle, angle);
        ++prizes[static_cast<size_t>(index)];
        game->spinWheelPopup->SetActive(false);  // the turn ends with the screen
        game->spinWheelPopup->SetActive(true);
    }
    for (int count : prizes) EXPECT_NEAR(count, 100, 35);

    // One turn: two spins leave one, the draw is logged, the buttons rest while it turns.
    Global::SetSpin(2);
    int64_t before = Global::coin();
    logLines.clear();
    game->spinWheel->Spin();
    EXPECT_EQ(Global::spin(), 1);
    before += SpinWheel::prizes[game->spinWheel->randIndex];
    EXPECT_EQ(LogTexts(), (std::vector<std::string>{
                              "#SpinWheel: Index is: " + std::to_string(game->spinWheel->randIndex),
                              "#SpinWheel: Angle Reversed & Last: " + std::to_string(game->spinWheel->angle),
                          }));
    Seconds(1.0);
    EXPECT_FALSE(game->spinWheel->spinButton->interactable);
    EXPECT_FALSE(game->spinWheel->closeButton->interactable);
    EXPECT_GT(WheelAngle(), 0.0f);
    game->spinWheel->Spin();  // pressed again during the turn
    EXPECT_EQ(Global::spin(), 1);

    // Switched off mid-turn: the prize stays paid, the counters show it, nothing more comes; opened again: at
    // rest, usable, at 0.
    game->spinWheelPopup->SetActive(false);
    Seconds(3.0);
    EXPECT_EQ(Global::coin(), before);
    EXPECT_EQ(game->hub->coins.front()->text, UtilScript::FormatAsDotted(before));
    EXPECT_FALSE(game->hub->gainPopup->activeSelf());
    OpenWheel();
    EXPECT_EQ(WheelAngle(), 0.0f);
    EXPECT_TRUE(game->spinWheel->spinButton->interactable);
    EXPECT_TRUE(game->spinWheel->closeButton->interactable);
    EXPECT_FALSE(game->spinWheel->spinning);
    Seconds(3.0);
    EXPECT_EQ(Global::coin(), before);
    EXPECT_EQ(WheelAngle(), 0.0f);
}

// The turn follows the curve frame by frame over 2.5 s of game time, then snaps to the angle and announces the
// prize once.
TEST_F(SpinWheelTest, TheTurnFollowsItsCurveForTwoAndAHalfSecondsThenPays) {
    Build();
    OpenWheel();
    Global::SetSpin(1);
    const int64_t before = Global::coin();
    game->spinWheel->Spin();
    const float angle = static_cast<float>(game->spinWheel->angle);
    EXPECT_EQ(WheelAngle(), 0.0f);
    int paidAt = -1;
    float t = 0.0f;  // the turn's time that the frame shows: the first frame shows the curve at 0
    for (int frame = 1; frame <= 160; ++frame, t += 1.0f / 60.0f) {
        Frames(1);
        if (paidAt < 0 && game->hub->gainPopup->activeSelf()) paidAt = frame;
        if (t < SpinWheel::turnSeconds - 1e-4f) {
            EXPECT_NEAR(WheelAngle(), game->spinWheel->animationCurve.Evaluate(t / SpinWheel::turnSeconds) * angle,
                        1e-3f * angle)
                << "frame " << frame;
            EXPECT_TRUE(game->spinWheel->spinning);
        }
    }
    EXPECT_EQ(paidAt, 152) << "151 frames show the curve up to 2.5 s, the next snaps and announces";
    EXPECT_EQ(WheelAngle(), angle);
    EXPECT_FALSE(game->spinWheel->spinning);
    EXPECT_TRUE(game->spinWheel->spinButton->interactable) << "usable again after the turn";
    EXPECT_TRUE(game->spinWheel->closeButton->interactable);
    EXPECT_EQ(Global::coin() - before, SpinWheel::prizes[game->spinWheel->randIndex]);
    EXPECT_TRUE(game->hub->gainPopup->activeSelf());
    const std::vector<std::string> lines = LogTexts();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "#SpinWheel: Spin Wheel Datas Processed"), 1);

    // With frames of a quarter second (the longest a frame counts) the turn's time reaches 2.5 s exactly: the
    // turn shows the curve from 0 to 2.25 s in ten frames, and the eleventh, at 2.5 s, snaps and pays.
    Global::SetSpin(1);
    scene->Tick(0.25);
    game->hub->gainPopup->SetActive(false);
    game->spinWheel->Spin();
    EXPECT_EQ(WheelAngle(), 0.0f) << "a new turn starts from rest";
    int paidAtQuarter = -1;
    for (int frame = 1; frame <= 12 && paidAtQuarter < 0; ++frame) {
        scene->Tick(0.25);
        if (game->hub->gainPopup->activeSelf()) paidAtQuarter = frame;
    }
    EXPECT_EQ(paidAtQuarter, 11);
}

// With no spin the wheel's two spin buttons look dimmed (still pressable: the press says there is none, with
// the error sound alone) and the menu's count badge hides; a spin brings both back. A turn ticks once for each
// quarter's edge that passes the pointer, and the won quarter lights up under the pointer when it stops.
TEST_F(SpinWheelTest, DimmedWithoutSpinsTicksAsItTurnsAndLightsThePrize) {
    Build();
    ListenToEffects();
    engine::GameObject* badge = scene->Find("WheelSpinBadge");
    ASSERT_NE(badge, nullptr);
    const std::vector<engine::Button*>& spinButtons = game->hub->spinButtons;
    ASSERT_EQ(spinButtons.size(), 2u);
    auto dimmed = [&] {
        for (engine::Button* b : spinButtons) {
            if (b->colors.normalColor.a >= 1.0f) return false;
        }
        return true;
    };
    Seconds(0.5);  // the sign-in has answered: the profile is on screen
    EXPECT_FALSE(badge->activeSelf());
    EXPECT_TRUE(dimmed());
    Global::SetSpin(1);
    EXPECT_TRUE(badge->activeSelf());
    EXPECT_FALSE(dimmed());
    EXPECT_EQ(scene->Find("WheelSpinCount")->GetComponent<engine::Text>()->GetText(), "1");
    Global::SetSpin(0);
    EXPECT_TRUE(dimmed());

    ASSERT_TRUE(Click("WheelButton"));
    Seconds(0.5);
    played.clear();
    ASSERT_TRUE(Click("SpinLabelButton"));
    EXPECT_TRUE(game->hub->infoPopup->activeSelf()) << "the no-spins message";
    EXPECT_EQ(Played(game->sound->clipError), 1);
    EXPECT_EQ(Played(game->sound->clipClick), 0);
    game->hub->infoPopup->SetActive(false);

    Global::SetSpin(1);
    EXPECT_FALSE(dimmed());
    engine::GameObject* glow = game->spinWheel->prizeHighlight;
    ASSERT_NE(glow, nullptr);
    played.clear();
    ASSERT_TRUE(Click("SpinLabelButton"));
    EXPECT_EQ(Played(game->sound->clipClick), 1);
    EXPECT_EQ(Played(game->sound->clipError), 0);
    EXPECT_FALSE(glow->activeSelf()) << "nothing lit while it turns";
    EXPECT_TRUE(dimmed()) << "the last spin is on the wheel";
    Seconds(2.6);
    const int angle = game->spinWheel->angle;
    EXPECT_EQ(Played(game->sound->clipWheelTick), angle / 90) << "one tick for each edge past the pointer";
    ASSERT_TRUE(glow->activeSelf());
    // The lit quarter (the top-right one at rotation 0) turned with the wheel sits under the pointer at the top.
    const int lit = static_cast<int>(std::lround(WheelAngle() + glow->transform().localEulerAngles.z));
    EXPECT_GE(((lit % 360) + 360) % 360, 5);
    EXPECT_LE(((lit % 360) + 360) % 360, 84);
    EXPECT_EQ(static_cast<int>(std::lround(-glow->transform().localEulerAngles.z)), 90 * game->spinWheel->randIndex);

    // The next turn starts unlit.
    game->hub->gainPopup->SetActive(false);
    Global::SetSpin(1);
    ASSERT_TRUE(Click("SpinLabelButton"));
    EXPECT_FALSE(glow->activeSelf()) << "the last prize goes out as the wheel turns again";
    Seconds(2.6);
    EXPECT_TRUE(glow->activeSelf());

    // The next opening starts unlit.
    game->spinWheelPopup->SetActive(false);
    OpenWheel();
    EXPECT_FALSE(glow->activeSelf());
}

}  // namespace
