#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/Button.h"
#include "engine/Device.h"
#include "engine/InputField.h"
#include "engine/SpriteRenderer.h"
#include "engine/Texture.h"
#include "engine/Text.h"
#include "meta/Language.h"
#include "meta/Maintainer.h"
#include "platform/DeviceFunctions.h"
#include "scene/GameFixture.h"
#include "state/SecuredPrefs.h"

namespace {

class MaintainerTest : public GameFixture {
protected:
    std::vector<std::string> lines;  // outlives the scene: teardown still logs
};

TEST_F(MaintainerTest, AFirstLaunchWithoutAnAccountIsCalledUsernameAndAStoredNameIsKept) {
    struct Case { bool offline; const char* account; const char* stored; const char* expected; };
    for (auto c : {Case{true, "Root-Test", "", "username"}, Case{false, "Root-Test", "", "root-test"},
                   Case{false, "ÖZGÜR Ünal", "", "özgür ünal"}, Case{true, "Root-Test", "rider7", "rider7"},
                   Case{false, "Root-Test", "rider7", "rider7"}}) {
        platform::PlatformOptions::Current().offline = c.offline;
        platform::PlatformOptions::Current().accountName = c.account;
        platform::Services::Reset();
        Global::SetUsername(c.stored);
        Global::SetTutorial(0);  // a first launch
        Build();
        int loggedIn = 0, tutorial = 0;
        engine::GameObject& invokers = scene->CreateObject("Invokers");
        game->hub->invokerLoggedInButton = &invokers.AddComponent<engine::Button>();
        game->hub->invokerLoggedInButton->onClick.AddListener([&] { ++loggedIn; });
        game->hub->invokerTutorialButton = &invokers.AddComponent<engine::Button>();
        game->hub->invokerTutorialButton->onClick.AddListener([&] { ++tutorial; });
        Seconds(1.0);  // the sign-in answers after 0.3 s
        EXPECT_EQ(Global::username(), c.expected) << c.offline << " " << c.stored;
        EXPECT_EQ(loggedIn, 1);
        EXPECT_EQ(tutorial, 1);  // the tutorial is not done yet
        EXPECT_EQ(game->hub->usernames.front()->text, c.expected);
        scene.reset();
        game.reset();
    }
    // With the tutorial done the sign-in leads to the menu only.
    Global::SetTutorial(1);
    Build();
    int tutorial = 0;
    game->hub->invokerTutorialButton = &scene->CreateObject("TutorialInvoker").AddComponent<engine::Button>();
    game->hub->invokerTutorialButton->onClick.AddListener([&] { ++tutorial; });
    Seconds(1.0);
    EXPECT_EQ(tutorial, 0);
}

// A scene rebuilt while the sign-in is still running: the old hub's answer arrives after it is destroyed and
// must neither touch it nor act a second time on the new hub (which may sit at the same address).
TEST_F(MaintainerTest, ASignInAnsweredAfterTheHubIsGoneIsHarmless) {
    Build();
    Frames(2);  // the sign-in has started; it answers after 0.3 s
    scene.reset();
    game.reset();
    Build();
    int loggedIn = 0;
    engine::GameObject& invokers = scene->CreateObject("Invokers");
    game->hub->invokerLoggedInButton = &invokers.AddComponent<engine::Button>();
    game->hub->invokerLoggedInButton->onClick.AddListener([&] { ++loggedIn; });
    Seconds(1.0);
    EXPECT_EQ(loggedIn, 1) << "only the new hub's own sign-in acts";
}

// A sign-in asked again (the settings' row) says so in the log and answers the asker, unless the hub is gone by then.
TEST_F(MaintainerTest, ASignInAskedAgainAnswersOnlyWhileTheHubLives) {
    Build();
    Seconds(1.0);  // the start-up sign-in has answered
    logLines.clear();
    game->hub->SignOut();
    EXPECT_EQ(LogTexts(), (std::vector<std::string>{"#Maintainer: Signing Out", "#DesktopGameServices: signed out"}));
    ASSERT_FALSE(platform::Services::Games().IsSignedIn());
    logLines.clear();
    int answers = 0;
    game->hub->SignIn([&answers](bool signedIn) { answers += signedIn ? 1 : 100; });
    EXPECT_EQ(std::count_if(logLines.begin(), logLines.end(),
                            [](const LogLine& line) { return line.text == "#Maintainer: Signing In"; }),
              1);
    Seconds(1.0);
    EXPECT_EQ(answers, 1);

    platform::Services::Games().SignOut();
    game->hub->SignIn([&answers](bool) { ++answers; });
    scene.reset();  // the hub goes before the answer
    game.reset();
    auto& queue = engine::MainThreadQueue::Main();
    queue.RunPending(queue.Now() + 2.0);  // the answer's time has come
    EXPECT_EQ(answers, 1);
}

TEST_F(MaintainerTest, TheUsernameFieldKeepsOnlyLowerCaseLettersAndDigitsUpToFifteen) {
    Build();
    engine::GameObject& fieldObject = scene->CreateObject("UsernameField");
    auto& field = fieldObject.AddComponent<engine::InputField>();
    game->hub->inputUsername = &field;
    field.onValueChanged.AddListener([this](const std::string&) { game->hub->InputUsernameChange(); });
    field.onEndEdit.AddListener([this](const std::string&) { game->hub->OnUsernameInputEnd(); });
    for (const char* key : {"A", "b", "1", "!"}) field.SetText(field.text() + key);
    EXPECT_EQ(field.text(), "ab1");
    field.SetText("abcdefghijklmno");
    field.SetText(field.text() + "p");  // a sixteenth letter goes again
    EXPECT_EQ(field.text(), "abcdefghijklmno");

    Global::SetUsername("stored");
    field.SetText("   ");
    game->hub->OnUsernameInputEnd();  // blank: the error message, the stored name back in the field
    EXPECT_TRUE(game->hub->infoPopup->activeSelf());
    EXPECT_EQ(field.text(), "stored");
    field.SetText("newname");
    game->hub->OnUsernameInputEnd();
    EXPECT_EQ(Global::username(), "newname");
}

// Whatever arrives in one frame (a paste of any length) is filtered in one pass: the field's text changes once,
// to the longest start of the trimmed, lower-case text that passes the username rule.
TEST_F(MaintainerTest, TheUsernameFilterCutsAnyPasteInOnePass) {
    Build();
    engine::GameObject& fieldObject = scene->CreateObject("UsernameField");
    auto& field = fieldObject.AddComponent<engine::InputField>();
    game->hub->inputUsername = &field;
    int changes = 0;
    field.onValueChanged.AddListener([this, &changes](const std::string&) {
        ++changes;
        game->hub->InputUsernameChange();
    });
    struct Case { std::string before, pasted, expected; };
    const std::string fifteen = "abcdefghijklmno";
    for (const Case& c : {Case{"", "Rider7", "rider7"}, Case{"", "  Rider 7  ", "rider"}, Case{"ab", "C!de", "abc"},
                          Case{"", std::string(200, 'Q'), std::string(15, 'q')},
                          Case{"", std::string(50000, 'z'), std::string(15, 'z')},
                          Case{"", "Ab12CD34ef56GH78ij", "ab12cd34ef56gh7"}, Case{"x", "\u00c7ocuk", "x"},
                          Case{"", "\t\u00a0Zed\u3000", "zed"}, Case{"", "ab\xc3", "ab"},
                          Case{"", "7\u0663\u0966!", "7\u0663\u0966"},
                          Case{"", "a\U0001d7ce\U0001d7cf" + fifteen, "a\U0001d7ce\U0001d7cf" + fifteen.substr(0, 10)}}) {
        SCOPED_TRACE(c.pasted.substr(0, 40));
        field.SetTextWithoutNotify(c.before);
        changes = 0;
        field.AppendText(c.pasted);
        EXPECT_EQ(field.text(), c.expected);
        EXPECT_EQ(changes, 1) << "the filter's own cut fires no further change";
        EXPECT_EQ(Maintainer::FilteredUsername(c.before + c.pasted), c.expected);
    }
}

TEST_F(MaintainerTest, VibrationNeedsBothAVibratorAndTheSwitch) {
    struct Case { bool vibrator; int stored; bool vibrates; };
    engine::Log::SetSink([&](engine::LogLevel, const std::string& line) { lines.push_back(line); });
    for (auto c : {Case{false, 1, false}, Case{true, 0, false}, Case{true, 1, true}, Case{true, 2, true}}) {
        platform::PlatformOptions::Current().vibrator = c.vibrator;
        platform::Services::Reset();
        Global::SetVibration(c.stored);
        Build();
        Seconds(1.0);  // the switch is mirrored once the sign-in has answered
        lines.clear();
        game->hub->Vibrate();
        bool vibrated = false;
        for (const auto& line : lines) vibrated = vibrated || line.find("vibrate 100 ms") != std::string::npos;
        EXPECT_EQ(vibrated, c.vibrates) << c.vibrator << " " << c.stored;
        scene.reset();
        game.reset();
    }
    Global::SetVibration(2);
    Build();
    game->hub->SwitchVibrate();
    EXPECT_EQ(Global::vibration(), 0);
    game->hub->SwitchVibrate();
    EXPECT_EQ(Global::vibration(), 1) << "on is stored as 1";
}

}  // namespace

namespace {

TEST_F(MaintainerTest, TheLowMemoryWarningClearsMemoryAndSetsTheQualityOfTheDevice) {
    struct Case { int memoryMB; int quality; int expected; bool changes; };
    for (auto c : {Case{1024, 2, 0, true}, Case{1024, 0, 0, false}, Case{4096, 2, 1, true}, Case{4096, 1, 1, false},
                   Case{4096, 0, 1, true}}) {
        engine::Device::Profile phone;
        phone.systemMemoryMB = c.memoryMB;
        UseDevice(phone);
        Build();
        engine::Device::SetQualityLevel(c.quality);  // wherever the start-up left it
        logLines.clear();
        engine::Device::RaiseLowMemory();  // as the window does on the system's warning
        EXPECT_EQ(engine::Device::QualityLevel(), c.expected) << c.memoryMB << " " << c.quality;
        const auto texts = LogTexts();
        EXPECT_NE(std::find(texts.begin(), texts.end(), "#Maintainer: Low Memory Detected"), texts.end());
        bool qualityLogged = false;
        for (const auto& line : texts) qualityLogged = qualityLogged || line.find("Quality Level") != std::string::npos;
        EXPECT_EQ(qualityLogged, c.changes) << c.memoryMB << " " << c.quality;
        scene.reset();
        game.reset();
        logLines.clear();
        engine::Device::RaiseLowMemory();  // the hub is gone: nobody listens any more
        EXPECT_TRUE(logLines.empty());
    }
}

// A player known from an earlier sign-in waits under the loading popup until the sign-in answers; a new one
// does not. Either way the sign-in is logged as it starts.
TEST_F(MaintainerTest, AKnownPlayerWaitsUnderTheLoadingPopupForTheSignIn) {
    for (const bool known : {false, true}) {
        SCOPED_TRACE(known ? "known" : "new");
        SecuredPrefs::SetString("userID", known ? "player-1" : "");
        logLines.clear();
        Build();
        EXPECT_EQ(game->hub->loadingPopup->activeSelf(), known);
        const std::vector<std::string> logged = LogTexts();
        EXPECT_NE(std::find(logged.begin(), logged.end(), "#Maintainer: Signing In"), logged.end());
        Seconds(1.0);  // the sign-in answers after 0.3 s
        EXPECT_FALSE(game->hub->loadingPopup->activeSelf());
        scene.reset();
        game.reset();
    }
}

// A message shows its own controls: the free spin offered with the no-spins message goes with it.
TEST_F(MaintainerTest, AMessageAfterTheNoSpinsMessageOffersNoFreeSpin) {
    Build();
    game->hub->NoSpinLeft();
    EXPECT_TRUE(game->hub->infoPopupGainSpinButton->activeSelf());
    game->hub->Info("title", "message");
    EXPECT_FALSE(game->hub->infoPopupGainSpinButton->activeSelf());
    EXPECT_EQ(game->hub->infoTitle->text, "title");
    EXPECT_EQ(game->hub->infoMessage->text, "message");
}

// The background follows the map: its picture and the colour under it; a map outside the hub's lists changes
// nothing.
TEST_F(MaintainerTest, TheBackgroundShowsTheMapsPictureAndColourAndIgnoresAMapItHasNot) {
    Build();
    Maintainer& hub = *game->hub;
    ASSERT_NE(hub.bgImage, nullptr);
    ASSERT_NE(hub.bgBottomImage, nullptr);
    ASSERT_GE(hub.bgSprites.size(), 2u);
    ASSERT_EQ(hub.bgBottomColors.size(), hub.bgSprites.size());
    const int last = static_cast<int>(hub.bgSprites.size()) - 1;
    for (int map : {1, 0, last}) {
        hub.SetBackground(map);
        EXPECT_EQ(hub.bgImage->sprite, hub.bgSprites[static_cast<size_t>(map)]) << map;
        EXPECT_EQ(hub.bgBottomImage->color, hub.bgBottomColors[static_cast<size_t>(map)]) << map;
    }
    for (int map : {-1, last + 1, 1000}) {
        hub.SetBackground(map);
        EXPECT_EQ(hub.bgImage->sprite, hub.bgSprites[static_cast<size_t>(last)]) << map;
        EXPECT_EQ(hub.bgBottomImage->color, hub.bgBottomColors[static_cast<size_t>(last)]) << map;
    }
}

// Only the worn skater's poses stay decoded once drawn, whichever skater it is; a pose asked for outside the
// set is refused.
TEST_F(MaintainerTest, OnlyTheWornSkatersPosesStayDecodedAndAPoseOutsideTheSetIsRefused) {
    Build();
    Maintainer& hub = *game->hub;
    using T = Global::SkaterType;
    for (const int id : {0, 10, 5}) {
        SCOPED_TRACE(id);
        Global::SetSkater(id);
        hub.UpdateSkater();
        int kept = 0;
        for (int type = static_cast<int>(T::Original); type <= static_cast<int>(T::Purple); ++type) {
            for (const auto& sprite : hub.SetOf(static_cast<T>(type))) {
                if (!sprite || !sprite->texture) continue;
                const bool worn = static_cast<T>(type) == Maintainer::SkaterTypeOf(id);
                EXPECT_EQ(sprite->texture->keptDecoded, worn) << "type " << type;
                kept += worn ? 1 : 0;
            }
        }
        EXPECT_GT(kept, 0);
    }
    const int poses = static_cast<int>(hub.SetOf(hub.skaterType).size());
    EXPECT_THROW(hub.GetSprite(poses), std::out_of_range);
    EXPECT_THROW(hub.GetSprite(-1), std::out_of_range);
    for (const int id : {-1, 12, 1000}) EXPECT_EQ(Maintainer::SkaterTypeOf(id), T::Original) << id;
}

// Gone, the hub is no longer the game's hub, and a change of language reaches nobody.
TEST_F(MaintainerTest, AHubGoneIsNoLongerTheGamesHub) {
    Build();
    EXPECT_EQ(Maintainer::Instance, game->hub);
    scene.reset();
    game.reset();
    EXPECT_EQ(Maintainer::Instance, nullptr);
    Language::SwitchLanguage("tr");
}

// The coin counters: held on a value, they show it at once and keep it while the coins change, then show the
// coins again when let go; the settings' vibration switch shows the stored setting.
TEST_F(MaintainerTest, AHeldCoinDisplayShowsItsValueAndTheSwitchShowsTheVibration) {
    Build();
    Maintainer& hub = *game->hub;
    Global::SetCoin(500);
    hub.HoldCoinDisplay(120);
    EXPECT_EQ(hub.coins.front()->text, "120");
    Global::SetCoin(900);
    EXPECT_EQ(hub.coins.front()->text, "120");
    hub.ReleaseCoinDisplay();
    EXPECT_EQ(hub.coins.front()->text, "900");
    for (const int stored : {0, 1, 0}) {
        Global::SetVibration(stored);
        hub.UpdateSwitchVibration();
        EXPECT_EQ(hub.vibrationSwitchON->activeSelf(), stored != 0) << stored;
        EXPECT_EQ(hub.vibrationSwitchOFF->activeSelf(), stored == 0) << stored;
    }
}

// The hub sets the device up for play when it is made: sixty frames a second, running on in the background,
// every finger read, the screen kept on.
TEST_F(MaintainerTest, TheHubSetsTheDeviceUpForPlay) {
    engine::Device::SetTargetFrameRate(30);
    engine::Device::SetRunInBackground(false);
    engine::Device::SetMultiTouchEnabled(false);
    engine::Device::SetScreenNeverSleeps(false);
    Build();
    EXPECT_EQ(engine::Device::TargetFrameRate(), 60);
    EXPECT_TRUE(engine::Device::RunInBackground());
    EXPECT_TRUE(engine::Device::MultiTouchEnabled());
    EXPECT_TRUE(engine::Device::ScreenNeverSleeps());
    const auto texts = LogTexts();
    EXPECT_NE(std::find(texts.begin(), texts.end(), "#DesktopGameServices: configured, saved games on"), texts.end());
}

// A hub made over a hidden promotion tile shows the tile's advert label.
TEST_F(MaintainerTest, AHubShowsThePromotionTilesAdvertLabelWhenItIsMade) {
    Build();
    engine::GameObject& holder = scene->CreateObject("LaterHub");
    holder.SetActive(false);
    auto& later = holder.AddComponent<Maintainer>();
    engine::GameObject& label = scene->CreateObject("AdLabel");
    label.SetActive(false);
    later.crossPromoteAdText = &label;
    holder.SetActive(true);  // made now
    EXPECT_TRUE(label.activeSelf());
}

// The gain popup shows the panel of what was gained, and only that one, whatever it showed before.
TEST_F(MaintainerTest, EachGainShowsItsOwnPanelOnly) {
    Build();
    Maintainer& hub = *game->hub;
    enum class Gain { Coin, Spin, RemoveAds };
    struct Case { Gain gain; int64_t coins; const char* shown; };
    const std::vector<Case> cases = {{Gain::Coin, 1250, "1.250"}, {Gain::Spin, 0, "1"},    {Gain::RemoveAds, 0, ""},
                                     {Gain::Spin, 0, "1"},        {Gain::Coin, 200, "200"}, {Gain::RemoveAds, 0, ""},
                                     {Gain::Coin, 200, "200"}};
    for (size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        hub.gainPopup->SetActive(false);
        if (c.gain == Gain::Coin) hub.GainedCoin(c.coins);
        if (c.gain == Gain::Spin) hub.GainedSpin();
        if (c.gain == Gain::RemoveAds) hub.GainedRemoveAds();
        EXPECT_TRUE(hub.gainPopup->activeSelf()) << i;
        EXPECT_EQ(hub.gainPopupCoinPanel->activeSelf(), c.gain == Gain::Coin) << i;
        EXPECT_EQ(hub.gainPopupSpinPanel->activeSelf(), c.gain == Gain::Spin) << i;
        EXPECT_EQ(hub.gainPopupRemoveAdsPanel->activeSelf(), c.gain == Gain::RemoveAds) << i;
        EXPECT_EQ(hub.gainPopupText->text, c.shown) << i;
    }
}

}  // namespace
