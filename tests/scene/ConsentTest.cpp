// The privacy prompt: asked once at the first start, over everything; until a yes, adverts are requested
// non-personalised and product analytics collects nothing; the menu's switch changes the answer; the stored
// answer and --consent skip the prompt.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Rect.h"
#include "engine/RectTransform.h"
#include "engine/Text.h"
#include "engine/MainThreadQueue.h"
#include "platform/ProductAnalytics.h"
#include "scene/GameFixture.h"
#include "meta/Maintainer.h"
#include "services/ManagerAds.h"
#include "services/ManagerAnalytics.h"
#include "state/Consent.h"
#include "state/SecuredPrefs.h"
#include "support/CommandRun.h"

namespace {

// Product analytics that answers its check at once and records what the game switches and sends.
class RecordingProductAnalytics : public platform::ProductAnalytics {
public:
    void CheckAndFixDependencies(std::function<void(DependencyStatus)> onResult) override {
        // The result is posted to the main-thread queue, not handed over inside the call. So there
        // is a stretch after Build in which the check is still open, and
        // AnAnswerBeforeTheAnalyticsCheckAppliesWhenTheCheckReports relies on it.
        engine::MainThreadQueue::Main().Post([onResult] { onResult(DependencyStatus::Available); });
    }
    void SetAnalyticsCollectionEnabled(bool value) override { switches.push_back(value); }
    void LogEvent(const std::string& name) override { Record(name); }
    void LogEvent(const std::string& name, const std::string&, const std::string&) override { Record(name); }
    void SetCurrentScreen(const std::string& screenName, const std::string&) override { Record(screenName); }
    // The last switch decides. Before the first switch nothing counts as collecting, so an event
    // sent too early is dropped.
    bool Collecting() const { return !switches.empty() && switches.back(); }
    // Drops the name unless collection is on at that moment, so the order of switching and sending
    // shows in the result. Tests also call it directly to probe the current state.
    void Record(const std::string& name) {
        if (Collecting()) collected.push_back(name);
    }
    // Holds each call in order, not just the latest value: an empty list means never told, {false}
    // means switched off once.
    std::vector<bool> switches;
    std::vector<std::string> collected;
};

// Builds the game with the recording analytics installed and the log captured. A test sets the
// stored answer first, then calls Build, then lets time pass so that the posted analytics check
// can report.
class ConsentTest : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        engine::Log::SetSink([this](engine::LogLevel, const std::string& line) { lines.push_back(line); });
        analytics = std::make_shared<RecordingProductAnalytics>();
        // Installed before a test calls Build. The fixture keeps its own pointer to read the
        // recording from.
        platform::Services::Install(analytics);
        Consent::Set(Consent::Answer::Unanswered);
    }
    bool PromptShown() const { return game->consentPopup->activeInHierarchy(); }
    bool SwitchOn() const { return game->consentSwitchOn->activeSelf(); }
    // The personalisation of the most recent advert request the network saw ("" when none).
    std::string LastRequest() const {
        const std::string prefix = "#DesktopAdvertising: ";
        // Walks from the newest line back, so the first match is the latest request.
        for (auto it = lines.rbegin(); it != lines.rend(); ++it) {
            // Calling rfind with position 0 matches only at the start of the line, so it is a
            // starts-with test.
            if (it->rfind(prefix, 0) != 0 || it->find(" request for ") == std::string::npos) continue;
            // Takes what follows the last colon and space: a line ending in ": personalised" gives
            // "personalised". The prefix itself holds ": ", so the search cannot come up empty
            // here.
            return it->substr(it->rfind(": ") + 2);
        }
        return "";
    }
    std::string RequestNow() {
        // The log is read straight after the call, so the request has to write its line before
        // returning; otherwise an older request's line would be the one found.
        game->ads->RequestInterstitial();
        return LastRequest();
    }
    // Grows through the whole test, across several Builds; nothing here clears it.
    std::vector<std::string> lines;
    std::shared_ptr<RecordingProductAnalytics> analytics;
};

TEST_F(ConsentTest, TheFirstStartAsksOverEverythingAndNothingIsPersonalisedUntilAnswered) {
    Build();
    Seconds(1.0);
    EXPECT_TRUE(PromptShown());
    EXPECT_EQ(LastRequest(), "non-personalised");  // the banner, asked for while the prompt waits
    // Exactly one switch, to off: collection is turned off outright rather than left at whatever
    // it was.
    EXPECT_EQ(analytics->switches, std::vector<bool>{false});
    EXPECT_TRUE(analytics->collected.empty()) << "the log-in event is not collected";

    // The prompt takes every press: the menu behind it does not start a run nor switch the music.
    Click("PlayButton");
    // The results of both clicks are left unchecked; what counts is that the rider, the music
    // setting and the answer stay as they were.
    Click("MusicButton");
    Seconds(0.5);
    EXPECT_FALSE(game->rider->activeSelf());
    EXPECT_EQ(Global::music(), 1);
    EXPECT_TRUE(PromptShown());
    EXPECT_EQ(Consent::Get(), Consent::Answer::Unanswered);
    // Unanswered is kept as the absence of the key, which SetUp's Consent::Set has to bring about.
    EXPECT_FALSE(SecuredPrefs::HasKey(Consent::key)) << "an answer taken back leaves no stored answer";
}

TEST_F(ConsentTest, EachAnswerIsStoredAppliedAndShownOnTheSwitch) {
    struct Case {
        const char* button;
        Consent::Answer answer;
        const char* request;
        bool collecting;
    };
    const Case cases[] = {
        {"ConsentYesButton", Consent::Answer::Yes, "personalised", true},
        {"ConsentNoButton", Consent::Answer::No, "non-personalised", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        // Both cases share the stored answer and the recorder. Without this reset the second case
        // would start with the first one's answer and no prompt to click.
        Consent::Set(Consent::Answer::Unanswered);
        analytics->switches.clear();
        Build();
        Seconds(1.0);
        ASSERT_TRUE(Click(c.button));
        EXPECT_FALSE(PromptShown());
        EXPECT_EQ(Consent::Get(), c.answer);
        // Lines from the earlier case are still in the list, but each answer is given in one case
        // only, so its line must occur exactly once.
        EXPECT_EQ(std::count(lines.begin(), lines.end(),
                             std::string("#Consent: Personalised adverts and analytics: ") + Consent::Name(c.answer)),
                  1);
        EXPECT_EQ(SwitchOn(), c.collecting);
        EXPECT_EQ(RequestNow(), c.request);
        EXPECT_EQ(analytics->Collecting(), c.collecting);
        // The prompt is gone for good; the run starts from the menu.
        ASSERT_TRUE(Click("PlayButton"));
        EXPECT_TRUE(game->rider->activeSelf());
        // A second Build with the answer left in place stands for the next start: the prompt stays
        // away from the first moment and the switch already shows the answer.
        Build();
        EXPECT_FALSE(PromptShown());
        EXPECT_EQ(SwitchOn(), c.collecting);
    }
}

TEST_F(ConsentTest, TheSwitchChangesTheAnswerBothWays) {
    // Answered before Build, so no prompt lies over the settings button.
    Consent::Set(Consent::Answer::No);
    Build();
    Seconds(1.0);
    EXPECT_FALSE(PromptShown());
    EXPECT_FALSE(SwitchOn());
    EXPECT_FALSE(analytics->Collecting());
    // Collection is off here, so this name must be missing from the final list.
    analytics->Record("before");

    ASSERT_TRUE(Click("SettingsButton"));  // the switch is on the settings screen
    Seconds(0.5);
    ASSERT_TRUE(Click("ConsentSwitch"));
    EXPECT_EQ(Consent::Get(), Consent::Answer::Yes);
    EXPECT_TRUE(SwitchOn());
    EXPECT_TRUE(analytics->Collecting());
    EXPECT_EQ(RequestNow(), "personalised");
    analytics->Record("while yes");

    ASSERT_TRUE(Click("ConsentSwitch"));
    EXPECT_EQ(Consent::Get(), Consent::Answer::No);
    EXPECT_FALSE(SwitchOn());
    EXPECT_FALSE(analytics->Collecting());
    EXPECT_EQ(RequestNow(), "non-personalised");
    analytics->Record("after");
    // Of the three names only the middle one was recorded while collection was on. The exact match
    // also means the game sent no event of its own between the two switch clicks.
    EXPECT_EQ(analytics->collected, std::vector<std::string>{"while yes"});
}

TEST_F(ConsentTest, AnAnswerBeforeTheAnalyticsCheckAppliesWhenTheCheckReports) {
    Build();  // the check answers on the next run of the main-thread queue
    ASSERT_TRUE(PromptShown());
    Consent::Set(Consent::Answer::Yes);
    game->hub->managerAnalytics->ApplyConsent();  // not ready yet: nothing to switch
    EXPECT_TRUE(analytics->switches.empty());
    Seconds(0.5);
    // One switch, made with the answer that holds when the check reports, not with the one from
    // Build.
    EXPECT_EQ(analytics->switches, std::vector<bool>{true});
    // The log-in event is kept only if it is sent after the switch to on, as the recorder drops it
    // otherwise.
    EXPECT_EQ(analytics->collected, std::vector<std::string>{platform::ProductAnalytics::eventLogin});
}

// Every text of the prompt and the switch shows its language's text, and nothing overlaps: the panel holds
// the title, the message and both buttons one under the other; the switch row holds its label and switch.
TEST_F(ConsentTest, ThePromptAndTheSwitchShowTheirTextsInEachLanguageWithoutOverlap) {
    auto rect = [this](const char* name) {
        engine::GameObject* object = scene->Find(name);
        EXPECT_NE(object, nullptr) << name;
        // A missing object has already failed the expectation above; the empty rectangle lets the
        // remaining checks run instead of following a null pointer.
        return object ? object->GetComponent<engine::RectTransform>()->ScreenRect() : engine::Rect{};
    };
    // Shared edges count as inside.
    auto inside = [](const engine::Rect& inner, const engine::Rect& outer) {
        return inner.XMin() >= outer.XMin() && inner.XMax() <= outer.XMax() && inner.YMin() >= outer.YMin() &&
               inner.YMax() <= outer.YMax();
    };
    // One gap, on either axis, is enough. Touching counts as apart: spans 0 to 10 and 10 to 20 do
    // not overlap.
    auto apart = [](const engine::Rect& a, const engine::Rect& b) {
        return a.XMax() <= b.XMin() || b.XMax() <= a.XMin() || a.YMax() <= b.YMin() || b.YMax() <= a.YMin();
    };
    for (const char* language : {"en", "tr", "es"}) {
        SCOPED_TRACE(language);
        Global::SetClientLanguage(language);
        Language::ResetForTests();
        Consent::Set(Consent::Answer::Unanswered);
        Build();
        Frames(2);
        const std::pair<const char*, const char*> texts[] = {
            {"ConsentTitle", "consent_title"},     {"ConsentText", "consent_text"},
            {"ConsentYesButtonLabel", "consent_yes"}, {"ConsentNoButtonLabel", "consent_no"},
        };
        for (const auto& [object, key] : texts) {
            engine::GameObject* found = scene->Find(object);
            ASSERT_NE(found, nullptr) << object;
            EXPECT_EQ(found->GetComponent<engine::Text>()->GetText(), Language::Get(key)) << object;
            // If the lookup gave back the key itself, the comparison above could pass with the raw
            // key on screen.
            EXPECT_NE(Language::Get(key), key);
        }
        const engine::Rect panel = rect("ConsentPanel");
        EXPECT_TRUE(inside(panel, rect("MenuScreen")));
        const std::vector<engine::Rect> stack = {rect("ConsentTitle"), rect("ConsentText"), rect("ConsentYesButton"),
                                                 rect("ConsentNoButton")};
        for (size_t i = 0; i < stack.size(); ++i) {
            EXPECT_TRUE(inside(stack[i], panel)) << i;
            // Starting at i + 1 compares each pair once: six pairs for the four rectangles.
            for (size_t j = i + 1; j < stack.size(); ++j) EXPECT_TRUE(apart(stack[i], stack[j])) << i << " " << j;
        }
        // Answering no clears the prompt off the menu and leaves the switch off, so the single
        // click further down turns it on.
        ASSERT_TRUE(Click("ConsentNoButton"));
        ASSERT_TRUE(Click("SettingsButton"));  // the switch is on the settings screen
        Seconds(0.5);
        EXPECT_EQ(scene->Find("ConsentLabel")->GetComponent<engine::Text>()->GetText(), Language::Get("consent_setting"));
        ASSERT_TRUE(Click("ConsentSwitch"));  // the "on" face shows
        Frames(1);
        const engine::Rect row = rect("ConsentRow");
        EXPECT_TRUE(inside(row, rect("SettingsPanel")));
        EXPECT_TRUE(inside(rect("ConsentLabel"), row));
        EXPECT_TRUE(inside(rect("ConsentSwitch"), row));
        EXPECT_TRUE(inside(rect("ConsentSwitchOn"), rect("ConsentSwitch")));
        EXPECT_TRUE(apart(rect("ConsentLabel"), rect("ConsentSwitch")));
        EXPECT_TRUE(apart(row, rect("UsernameRow")));  // its neighbours on the settings screen
        EXPECT_TRUE(apart(row, rect("PrivacyButton")));
    }
}

TEST(ConsentAnswer, OnlyYesOrNoIsAnAnswer) {
    // The match is exact: capitals and a trailing space are refused, and so is "unanswered",
    // although Name produces that word.
    const std::pair<const char*, std::optional<Consent::Answer>> cases[] = {
        {"yes", Consent::Answer::Yes}, {"no", Consent::Answer::No}, {"Yes", std::nullopt},
        {"", std::nullopt},           {"unanswered", std::nullopt}, {"no ", std::nullopt},
    };
    for (const auto& [text, answer] : cases) EXPECT_EQ(Consent::Parse(text), answer) << text;
    EXPECT_STREQ(Consent::Name(Consent::Answer::Yes), "yes");
    EXPECT_STREQ(Consent::Name(Consent::Answer::No), "no");
    EXPECT_STREQ(Consent::Name(Consent::Answer::Unanswered), "unanswered");
}

// --consent answers the prompt for scripts: it is stored, and a bad value is a command-line error.
class ConsentFlag : public ::testing::Test {
protected:
    void SetUp() override {
        // Skipping here leaves the test body out, but TearDown still runs, with an empty folder
        // path.
        if (!std::filesystem::exists(std::filesystem::path(VORLO_BIN_DIR) / "vorlo")) GTEST_SKIP() << "not built";
        // The process id keeps test processes running side by side out of each other's data; a
        // leftover folder with the same id is removed first.
        folder = std::filesystem::temp_directory_path() / ("vorlo-consent-" + std::to_string(getpid()));
        std::filesystem::remove_all(folder);
    }
    void TearDown() override {
        std::error_code ec;
        // The error_code form does not throw on a file system error, so a failed clean-up does not
        // fail the test.
        std::filesystem::remove_all(folder, ec);
    }
    static int Run(const std::string& command, std::string* out = nullptr) {
        // Error output is thrown away, so out receives standard output alone and Stored can be
        // compared exactly.
        CommandResult result = RunCommand(command + " 2>/dev/null");
        if (out) *out += result.out;
        return result.exitCode;
    }
    std::string Stored() {
        std::string out;
        // Read by a separate program after the game has exited, so the answer must have reached
        // the data folder. The printed value ends in a newline.
        Run(std::string(VORLO_BIN_DIR) + "/vorlo-prefs --data-dir '" + folder.string() + "' get consent", &out);
        return out;
    }
    std::filesystem::path folder;
};

TEST_F(ConsentFlag, AnswersThePromptForScripts) {
    const std::string game = std::string(VORLO_BIN_DIR) + "/vorlo --headless --frames 30 --data-dir '" +
                             folder.string() + "' ";
    std::string out;
    EXPECT_EQ(Run(game + "--consent yes", &out), 0);
    EXPECT_NE(out.find("#DesktopAdvertising: banner request for"), std::string::npos) << out;
    // The colon and space matter: ": non-personalised" does not contain ": personalised", though
    // the bare word would match both.
    EXPECT_NE(out.find(": personalised"), std::string::npos);
    EXPECT_EQ(Stored(), "yes\n");
    // All runs share one data folder, so this one starts with yes stored and has to replace it.
    EXPECT_EQ(Run(game + "--consent no"), 0);
    EXPECT_EQ(Stored(), "no\n");
    EXPECT_EQ(Run(game + "--consent maybe"), 2);
    // The refused value leaves the earlier answer untouched.
    EXPECT_EQ(Stored(), "no\n");
}

}  // namespace
