// The ride as a player plays it: scripts of presses through the player's input path on the whole game scene,
// headless and seeded. Pause and resume, leaving mid-animation, claims after revives, the floating trick text,
// the free-spin video and the Back key.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/Button.h"
#include "engine/Device.h"
#include "engine/Text.h"
#include "engine/GameObject.h"
#include "engine/RectTransform.h"
#include "engine/InputField.h"
#include "engine/InputScript.h"
#include "engine/InputScriptPlayer.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "meta/LanguageSetterText.h"
#include "meta/Maintainer.h"
#include "meta/SpinWheel.h"
#include "ride/ControllerPlayerSP.h"
#include "platform/DesktopOverlays.h"
#include "scene/GameFixture.h"
#include "scene/PlatformOverlayView.h"
#include "state/Global.h"

namespace {

class RealPlay : public GameFixture {
protected:
    void TearDown() override {
        engine::Device::ClearQuitRequest();
        GameFixture::TearDown();
    }

    ControllerPlayerSP& Rider() { return *game->player; }
    bool Shown(const engine::GameObject* object) const { return object && object->activeInHierarchy(); }
    float TimeScale() { return scene->GetTime().TimeScale(); }

    // Plays `text` as a script (`--script`) through the player's input path until it has run out; `each` runs
    // after every frame.
    void Play(const std::string& text, const std::function<void()>& each = {}) {
        engine::InputScript::Error error;
        auto script = engine::InputScript::Parse(text, error);
        ASSERT_TRUE(script) << error.reason;
        engine::InputScriptPlayer player(std::move(*script), "play.txt", *ui, nullptr);
        engine::Input::Main().AddSource(&player);
        for (int frame = 0; frame < 60 * 60 && !player.Finished(); ++frame) {
            Frames(1);
            if (each) each();
        }
        engine::Input::Main().RemoveSource(&player);
        ASSERT_TRUE(player.Finished());
        ASSERT_FALSE(player.Failed()) << player.Failure();
    }
    // Tricks started while the script plays.
    int TricksDuring(const std::string& text) {
        int started = 0;
        bool playing = Rider().isAnimPlaying;
        Play(text, [&] {
            if (Rider().isAnimPlaying && !playing) ++started;
            playing = Rider().isAnimPlaying;
        });
        return started;
    }
    // Frames until `done` (at most maxSeconds); true when it came.
    bool RunUntil(const std::function<bool()>& done, double maxSeconds = 30.0) {
        for (int frame = 0; frame < maxSeconds * 60; ++frame) {
            Frames(1);
            if (done()) return true;
        }
        return false;
    }
    bool Rising() { return Rider().waypointSystemBypass && !Rider().isPeakReached; }
    bool Crossing() { return !Rider().waypointSystemBypass && Rider().jumpButton->interactable; }

    void StartRun() {
        Play("click PlayButton");
        ASSERT_TRUE(RunUntil([&] { return Crossing(); }, 2.0)) << "the entry leads to the first crossing";
    }
    // A finger held still on the open play area through the rest of the flight: spin after spin, and the one
    // playing at ramp contact crashes the run.
    void CrashFromTheAir() {
        ASSERT_TRUE(RunUntil([&] { return Rising(); }));
        Play("hold 540 960 4");
        ASSERT_TRUE(RunUntil([&] { return Shown(Rider().endPopupFail); }, 6.0)) << "the crash ends the run";
    }
};

// Pause in the air and resume, a jump pressed late in a crossing, a revive paid in coins: none of these
// presses is a tap of the world, so none starts a trick. A tap on the open play area still does.
TEST_F(RealPlay, APressOnAControlIsNeverATrickTap) {
    Build();
    StartRun();
    ASSERT_TRUE(RunUntil([&] { return Rising(); }));
    Frames(6);
    EXPECT_EQ(TricksDuring("click PauseButton\nwait 0.5\nclick ResumeButton\nwait 0.6"), 0) << "resume in the air";
    EXPECT_EQ(TimeScale(), 1.0f);

    ASSERT_TRUE(RunUntil([&] { return Crossing(); }));
    const int crossingFrames = static_cast<int>(Rider().expectedRampTime / 1000.0f * 60.0f);
    Frames(crossingFrames - 8);  // the press ends about 0.1 s before the launch, its tap would fall in the air
    ASSERT_TRUE(Crossing());
    EXPECT_EQ(TricksDuring("click JumpButton\nwait 0.6"), 0) << "a late jump";
    EXPECT_TRUE(Rider().waypointSystemBypass) << "launched meanwhile";
    EXPECT_TRUE(Shown(&Rider().jumpText->gameObject())) << "the jump was rated";

    EXPECT_EQ(TricksDuring("wait 0.1\ntap 540 960\nwait 0.5"), 1) << "a tap on the open play area is a trick";

    CrashFromTheAir();
    const int64_t coins = Global::coin();
    ASSERT_GE(coins, ControllerPlayerSP::revivePrice);
    EXPECT_EQ(TricksDuring("click ReviveCoinButton\nwait 0.6"), 0) << "the coin revive";
    EXPECT_EQ(Global::coin(), coins - ControllerPlayerSP::revivePrice);
    EXPECT_FALSE(Shown(Rider().endPopupFail));
}

// Back to the menu while the crash path or the entry path plays: the run does not end, launch or pay later.
TEST_F(RealPlay, LeavingMidAnimationLeavesNothingToFinishOnTheMenu) {
    Build();
    // Leaving during the entry: no crossing and no launch on the menu.
    bool rode = false;
    Play("click PlayButton\nwait 0.1\nclick PauseButton\nwait 0.1\nclick MenuButton\nwait 2", [&] {
        if (!Shown(game->menuScreen)) return;
        rode = rode || Rider().waypointSystemBypass || Rider().swipeEnabled || Rider().jumpButton->interactable;
    });
    EXPECT_TRUE(Shown(game->menuScreen));
    EXPECT_FALSE(rode) << "the entry went on to a crossing and a launch on the menu";

    // Leaving while the crash path plays: the run does not end on the menu, and its revive takes no coins.
    const int64_t coins = Global::coin();
    StartRun();
    ASSERT_TRUE(RunUntil([&] { return Rising(); }));
    engine::InputInjector().TouchDown(0, {540, 960});  // held still: spins until ramp contact crashes the run
    ASSERT_TRUE(RunUntil([&] { return Rider().hasFallen; }, 6.0)) << "the crash path plays";
    engine::InputInjector().TouchUp(0, {540, 960});
    const int runsCounted = Rider().spGameCount;
    bool endedOnTheMenu = false;
    Play("click PauseButton\nwait 0.2\nclick MenuButton\nwait 2.5", [&] {
        endedOnTheMenu = endedOnTheMenu || Shown(Rider().endPopupFail) || Rider().isFinished;
    });
    EXPECT_TRUE(Shown(game->menuScreen));
    EXPECT_FALSE(endedOnTheMenu) << "the crash path ended the run on the menu";
    EXPECT_EQ(Rider().spGameCount, runsCounted);
    Rider().ReviveCoin();
    EXPECT_EQ(Global::coin(), coins) << "a switched-off run takes no coins";
    EXPECT_FALSE(Rider().gameObject().activeSelf());
}

// Crash, claim, revive with coins, crash again, claim: one spin and every trophy once.
TEST_F(RealPlay, ARevivedRunPaysItsSpinAndItsTrophiesOnce) {
    platform::PlatformOptions::Current().adMode = platform::AdMode::Off;  // no interstitial over the popups
    Build();
    const int spins = Global::spin();
    const int64_t total = Global::totalTrophy();
    StartRun();
    CrashFromTheAir();
    const int64_t firstPart = std::stoll(Rider().trophyText->GetText());
    ASSERT_GT(firstPart, 0) << "the spins before the crash paid";
    Play("click ClaimButton\nwait 0.5");
    EXPECT_EQ(Global::spin(), spins + 1);
    EXPECT_EQ(Global::totalTrophy(), total + firstPart);
    Play("click SpinCloseButton\nwait 0.2\nclick ReviveCoinButton\nwait 0.1\nhold 540 960 3");
    ASSERT_TRUE(RunUntil([&] { return Shown(Rider().endPopupFail); }, 6.0)) << "the revived run crashes again";
    const int64_t wholeRun = std::stoll(Rider().trophyText->GetText());
    ASSERT_GT(wholeRun, firstPart);
    Play("click ClaimButton\nwait 0.5");
    EXPECT_EQ(Global::spin(), spins + 1) << "one spin per run";
    EXPECT_EQ(Global::totalTrophy(), total + wholeRun) << "each trophy counted once";
    EXPECT_TRUE(Shown(Rider().buttonContinue));

    // The next run pays again.
    Play("click ContinueButton");
    StartRun();
    CrashFromTheAir();
    const int64_t nextRun = std::stoll(Rider().trophyText->GetText());
    Play("click ClaimButton\nwait 0.5");
    EXPECT_EQ(Global::spin(), spins + 2);
    EXPECT_EQ(Global::totalTrophy(), total + wholeRun + nextRun);
}

// The floating "+N" of a trick goes with the end of the run: not over the end popup, the menu or the next run.
TEST_F(RealPlay, TheFloatingTrickTextEndsWithTheRun) {
    Build();
    StartRun();
    engine::GameObject* text = Rider().moveTextsLocal;
    ASSERT_TRUE(RunUntil([&] { return Rising(); }));
    Play("tap 540 960\nwait 0.9");
    ASSERT_TRUE(Shown(text)) << "the flip's gain shows";
    Play("click PauseButton\nwait 0.1\nclick MenuButton\nwait 2.5");
    EXPECT_FALSE(Shown(text)) << "over the menu";

    StartRun();
    EXPECT_FALSE(Shown(text)) << "into the next run";
    CrashFromTheAir();
    EXPECT_FALSE(Shown(text)) << "over the end popup";
    Play("wait 2.5");
    EXPECT_FALSE(Shown(text));
}

// Each rated jump and each trick's gain pops its text in again, also while the one before still shows.
TEST_F(RealPlay, EachJumpRatingAndTrickGainPopsInAgain) {
    Build();
    StartRun();
    const engine::Transform& rating = Rider().jumpText->transform();
    for (int crossing = 1; crossing <= 2; ++crossing) {
        SCOPED_TRACE(crossing);
        if (crossing > 1) {
            ASSERT_TRUE(RunUntil([&] { return Rising(); }));
            ASSERT_TRUE(RunUntil([&] { return Crossing(); })) << "landed into the next crossing";
            ASSERT_TRUE(Shown(&Rider().jumpText->gameObject())) << "the first rating, faded out";
        }
        Play("click JumpButton");
        EXPECT_LT(rating.localScale.x, 0.9f) << "the rating pops in";
    }

    // Two flips in one flight: the second gain pops the trick text in again while the first still shows.
    ASSERT_TRUE(RunUntil([&] { return Rising(); }));
    std::vector<float> scaleAtGain;
    std::string trophies = Rider().trophyText->GetText();
    Play("tap 540 960\nwait 1.0\ntap 540 960\nwait 0.9", [&] {
        if (Rider().trophyText->GetText() == trophies) return;
        trophies = Rider().trophyText->GetText();
        ASSERT_TRUE(Shown(Rider().moveTextsLocal));
        scaleAtGain.push_back(Rider().moveTextsLocal->transform().localScale.x);
    });
    ASSERT_EQ(scaleAtGain.size(), 2u);
    EXPECT_LT(scaleAtGain[1], 0.6f) << "the second gain pops in";
}

// No spin left, a free-spin video: the spin arrives with its gain popup, and the message that asked is closed.
TEST_F(RealPlay, TheFreeSpinClosesTheNoSpinsMessage) {
    Build();
    Global::SetSpin(0);
    game->spinWheelPopup->SetActive(true);
    Play("click SpinButton\nwait 0.2");
    ASSERT_TRUE(Shown(game->hub->infoPopup)) << "no spins left";
    Play("click InfoGainSpinButton\nwait 7");
    EXPECT_EQ(Global::spin(), 1);
    EXPECT_TRUE(Shown(game->hub->gainPopup));
    EXPECT_TRUE(Shown(game->hub->gainPopupSpinPanel));
    EXPECT_FALSE(Shown(game->hub->infoPopup)) << "the no-spins message stayed under the gain popup";
    Play("click GainOkButton\nwait 0.1\nclick SpinButton\nwait 0.2");
    EXPECT_TRUE(game->spinWheel->spinning) << "the spin turns the wheel";
}

// A message shows only its own controls. After a free-spin video from the no-spins message (which closed it),
// the settings' empty-username error offers OK alone; a video that cannot be had replaces the no-spins message
// with its error, without the free spin.
class MessageControls : public RealPlay {
protected:
    void FreeSpinVideoThenAMessage(platform::AdMode ads) {
        const bool filled = ads == platform::AdMode::Fill;
        platform::PlatformOptions::Current().adMode = ads;
        Build();
        Global::SetSpin(0);
        engine::GameObject* freeSpin = game->hub->infoPopupGainSpinButton;
        Play("wait 1\nclick WheelButton\nwait 0.5\nclick SpinButton\nwait 0.2");
        ASSERT_TRUE(Shown(freeSpin)) << "the no-spins message offers it";
        Play("click InfoGainSpinButton\nwait 7");
        if (filled) {
            ASSERT_EQ(Global::spin(), 1);
            Play("click GainOkButton\nwait 0.3\nclick SpinCloseButton\nwait 0.5\nclick SettingsButton\nwait 0.5"
                 "\nclick UsernameField");
            while (!game->hub->inputUsername->text().empty()) Play("key backspace");
            Play("key return\nwait 0.3");
            EXPECT_EQ(game->hub->infoMessage->text, Language::Get("invalid_username"));
        } else {
            EXPECT_EQ(game->hub->infoMessage->text, Language::Get("rewarded_fail"));
        }
        ASSERT_TRUE(Shown(game->hub->infoPopup));
        EXPECT_FALSE(Shown(freeSpin)) << "the free spin is not this message's";
        EXPECT_TRUE(Shown(scene->Find("InfoOkButton")));
    }
};

TEST_F(MessageControls, TheUsernameErrorAfterAFreeSpinVideoOffersNoFreeSpin) {
    FreeSpinVideoThenAMessage(platform::AdMode::Fill);
}

TEST_F(MessageControls, TheNoVideoErrorOverTheNoSpinsMessageOffersNoFreeSpin) {
    FreeSpinVideoThenAMessage(platform::AdMode::Fail);
}

// Back (Escape): the ride pauses, the pause screen resumes, a popup closes through its button; a popup without
// one, and the wheel while it turns, keep it.
TEST_F(RealPlay, BackPausesResumesAndClosesThePopupOnTop) {
    platform::PlatformOptions::Current().adMode = platform::AdMode::Off;
    Build();
    StartRun();
    Play("key escape\nwait 0.1");
    EXPECT_TRUE(Shown(game->pauseScreen));
    EXPECT_EQ(TimeScale(), 0.0f);
    Play("key escape\nwait 0.1");
    EXPECT_FALSE(Shown(game->pauseScreen));
    EXPECT_EQ(TimeScale(), 1.0f);

    CrashFromTheAir();
    Play("click ClaimButton\nwait 0.5\nclick SpinButton\nwait 0.2\nkey escape\nwait 0.1");
    EXPECT_TRUE(Shown(game->spinWheelPopup)) << "the wheel keeps Back while it turns";
    EXPECT_FALSE(Shown(game->pauseScreen)) << "and the ride under it does not pause";
    Play("wait 2.6");
    ASSERT_TRUE(Shown(game->hub->gainPopup));
    Play("key escape\nwait 0.1");
    EXPECT_FALSE(Shown(game->hub->gainPopup)) << "the gain popup on top closes first";
    EXPECT_TRUE(Shown(game->spinWheelPopup));
    Play("key escape\nwait 0.1");
    EXPECT_FALSE(Shown(game->spinWheelPopup));
    EXPECT_TRUE(Shown(Rider().endPopupFail));

    game->hub->NoSpinLeft();
    Play("wait 0.1\nkey escape\nwait 0.1");
    EXPECT_FALSE(Shown(game->hub->infoPopup));
    EXPECT_TRUE(Shown(Rider().endPopupFail));
}

// Back on the end popups is their continue: to the menu, the claim made first while it is still due (the run's
// spin and trophies are kept, the wheel waits on the menu). The pause screen's ride and a claimed run alike.
TEST_F(RealPlay, BackOnTheEndPopupsContinuesAndClaimsWhatIsDue) {
    platform::PlatformOptions::Current().adMode = platform::AdMode::Off;
    for (bool claimed : {false, true}) {
        SCOPED_TRACE(claimed ? "claimed" : "not claimed");
        Build();
        Global::SetSpin(0);
        Global::SetTotalTrophy(0);
        StartRun();
        CrashFromTheAir();
        const int64_t trophies = std::stoll(Rider().trophyText->GetText());
        if (claimed) Play("click ClaimButton\nwait 0.5\nclick SpinCloseButton\nwait 0.5");
        Play("key escape\nwait 0.5");
        EXPECT_TRUE(Shown(game->menuScreen));
        EXPECT_FALSE(Shown(Rider().endPopupFail));
        EXPECT_FALSE(Shown(game->spinWheelPopup));
        EXPECT_FALSE(Shown(game->rider));
        EXPECT_EQ(Global::spin(), 1) << "claimed once";
        EXPECT_EQ(Global::totalTrophy(), trophies);
        EXPECT_FALSE(Shown(scene->Find("QuitPopup"))) << "one Back, one answer";
        scene.reset();
        game.reset();
        platform::Services::Reset();
    }
}

// The stand-ins of the outside services answer Back as their close buttons do: the leaderboard closes, a
// test advert closes once it may be closed (an interstitial's countdown), and the screen under either keeps it.
TEST_F(RealPlay, BackClosesTheLeaderboardAndAnAdvertThatMayBeClosed) {
    Build();
    Play("wait 1\nclick LeaderboardButton\nwait 0.3");
    ASSERT_TRUE(Shown(game->overlays->leaderboard));
    Play("key escape\nwait 0.1");
    EXPECT_FALSE(Shown(game->overlays->leaderboard));
    EXPECT_TRUE(Shown(game->menuScreen));
    EXPECT_FALSE(Shown(scene->Find("QuitPopup"))) << "the menu under it did not see the key";

    auto& ads = *platform::Services::Overlays().ads;
    ASSERT_NE(ads.ShowFullScreen(platform::AdPresentation::FullScreenKind::Interstitial, "unit", 2.0, {}), 0);
    Play("wait 0.2\nkey escape\nwait 0.1");
    EXPECT_TRUE(Shown(game->overlays->fullScreen)) << "not closable yet";
    EXPECT_FALSE(Shown(scene->Find("QuitPopup")));
    Play("wait 2.0\nkey escape\nwait 0.1");
    EXPECT_FALSE(Shown(game->overlays->fullScreen));
    EXPECT_EQ(ads.FullScreen(), platform::AdPresentation::FullScreenKind::None);
    EXPECT_FALSE(Shown(scene->Find("QuitPopup")));
}

// On the menu Back asks whether to quit: Back again or "No" stays, "Yes" quits through the hub.
TEST_F(RealPlay, BackOnTheMenuAsksWhetherToQuit) {
    Build();
    Play("wait 1\nkey escape\nwait 0.5");
    ASSERT_TRUE(Shown(scene->Find("QuitPopup")));
    EXPECT_TRUE(Shown(game->menuScreen));
    Play("key escape\nwait 0.3");
    EXPECT_FALSE(Shown(scene->Find("QuitPopup"))) << "Back again stays";
    Play("key escape\nwait 0.5\nclick QuitNoButton\nwait 0.3");
    EXPECT_FALSE(Shown(scene->Find("QuitPopup")));
    EXPECT_FALSE(engine::Device::QuitRequested());
    // A layer that answers to no Back (the loading overlay) keeps it from the menu, quietly.
    game->hub->Loading(true);
    Play("key escape\nwait 0.5");
    EXPECT_FALSE(Shown(scene->Find("QuitPopup")));
    for (const std::string& line : LogTexts()) EXPECT_EQ(line.find("#Engine:"), std::string::npos) << line;
    game->hub->Loading(false);

    Play("key escape\nwait 0.5\nclick QuitYesButton");
    EXPECT_TRUE(engine::Device::QuitRequested());
}

// The full-screen advert's stand-in shows its title, its unit and the whole seconds until it may be closed; a
// press on it is its click, and its close button answers only once it may be closed.
TEST_F(RealPlay, TheFullScreenAdvertStandInCountsDownAndPassesThePressesOn) {
    Build();
    Play("wait 1");
    auto& ads = *platform::Services::Overlays().ads;
    int clicked = 0, closed = 0;
    platform::AdPresentation::FullScreenHandlers handlers;
    handlers.onClicked = [&] { ++clicked; };
    handlers.onClosed = [&] { ++closed; };
    ASSERT_NE(ads.ShowFullScreen(platform::AdPresentation::FullScreenKind::Interstitial, "unit", 2.0, handlers), 0);
    Play("wait 0.2");
    const PlatformOverlayView& view = *game->overlays;
    EXPECT_FALSE(ads.FullScreenTitle().empty());
    EXPECT_EQ(view.fullScreenTitle->text, ads.FullScreenTitle());
    EXPECT_EQ(view.fullScreenUnit->text, "unit");
    EXPECT_EQ(view.fullScreenCountdown->text, "2");
    EXPECT_FALSE(view.fullScreenClose->IsInteractable());
    Play("click AdFullScreen\nwait 1.0");
    EXPECT_EQ(clicked, 1);
    EXPECT_EQ(view.fullScreenCountdown->text, "1");
    Play("wait 1.0");
    EXPECT_EQ(view.fullScreenCountdown->text, "");
    EXPECT_TRUE(view.fullScreenClose->IsInteractable());
    Play("click AdCloseButton\nwait 0.1");
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(Shown(view.fullScreen));
}

// The banner's stand-in: a strip of 320 x 50 dp at the display's density (a 420 dpi phone's when it reports
// none), centred on the bottom edge; a press on it is that banner's click.
TEST_F(RealPlay, TheBannerStandInIsSizedInDpAndPassesItsPressOn) {
    for (const float reported : {0.0f, 320.0f}) {
        SCOPED_TRACE(reported);
        engine::Device::Profile device = engine::Device::Get();
        device.dpi = reported;  // the fixture puts the profile back
        engine::Device::Configure(device);
        Build();
        Play("wait 1");
        auto& ads = *platform::Services::Overlays().ads;
        for (const auto& strip : ads.Banners()) ads.SetBannerVisible(strip.id, false);
        int clicks = 0;
        const int id = ads.AddBanner("strip", platform::BannerAd::Size::Standard(), platform::BannerAd::Position::Bottom,
                                     [&] { ++clicks; });
        ads.SetBannerVisible(id, true);
        Play("wait 0.2");
        ASSERT_TRUE(Shown(game->overlays->banner));
        const float dpi = reported > 0.0f ? reported : 420.0f;
        const auto& rect = *game->overlays->banner->GetComponent<engine::RectTransform>();
        EXPECT_NEAR(rect.Size().x, 320.0f * dpi / 160.0f, 0.5f);
        EXPECT_NEAR(rect.Size().y, 50.0f * dpi / 160.0f, 0.5f);
        EXPECT_NEAR(rect.ScreenRect().y, 0.0f, 0.5f) << "on the bottom edge";
        EXPECT_NEAR(rect.ScreenRect().x + rect.ScreenRect().width / 2.0f,
                    static_cast<float>(engine::Device::Get().screenWidth) / 2.0f, 0.25f)
            << "centred";
        Play("click AdBanner\nwait 0.1");
        EXPECT_EQ(clicks, 1);
        scene.reset();
        game.reset();
        platform::Services::Reset();
    }
}

}  // namespace
