/*
 * Exercises the analytics reporter end to end: events and screen names go in through
 * ManagerAnalytics or SceneSender, and what the desktop services wrote to analytics.jsonl is read
 * back and compared. Steps that the tests follow in the log rather than in a record, such as
 * initialisation or a failed start, are counted in the captured log lines. Order matters: platform
 * options are set before Build(), and simulated time must then pass so that the dependency check
 * can finish before events are accepted.
 */
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "meta/Maintainer.h"
#include "scene/GameFixture.h"
#include "services/ManagerAnalytics.h"
#include "services/SceneSender.h"
#include "state/Consent.h"

namespace {

class ManagerAnalyticsTest : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        Consent::Set(Consent::Answer::Yes);  // the product analytics collects only with the player's yes
    }
    // The records of analytics.jsonl, without their time.
    std::vector<nlohmann::json> Records() const {
        std::vector<nlohmann::json> records;
        std::ifstream in(folder / "analytics.jsonl");
        // One JSON object per line. A file that was never written fails the first getline and
        // gives an empty list, while a malformed line makes parse throw and so fails the test.
        for (std::string line; std::getline(in, line);) {
            auto record = nlohmann::json::parse(line);
            record.erase("time");
            records.push_back(record);
        }
        return records;
    }
    // Reads the file afresh on each call, so the result is a snapshot in written order; call it
    // again after logging more.
    std::vector<nlohmann::json> RecordsNamed(const std::string& name) const {
        std::vector<nlohmann::json> found;
        for (auto& record : Records()) {
            if (record["name"] == name) found.push_back(record);
        }
        return found;
    }
    std::vector<std::string> ScreensReported() const {
        std::vector<std::string> screens;
        for (auto& record : Records()) {
            // The conversion to a string throws if screen_class is absent or not text, so a
            // malformed screen record cannot pass unnoticed.
            if (record["name"] == "screen_view") screens.push_back(record["parameters"]["screen_class"]);
        }
        return screens;
    }
    ManagerAnalytics& Analytics() { return *game->hub->managerAnalytics; }
    int LogCount(const std::string& text) const {
        int count = 0;
        // Adds one for each line whose whole text is equal; a line that merely contains the text
        // does not count.
        for (const auto& line : logLines) count += line.text == text;
        return count;
    }
};

TEST(AnalyticsNameRule, SpacesGoColonsAndHyphensBecomeUnderscoresAndLettersLowerCase) {
    struct Case {
        const char* name;
        const char* expected;
    };
    // "Main Menu: Shop-1" loses its spaces to become "MainMenu:Shop-1", then the colon and the
    // hyphen turn into underscores and the letters are lowered: "mainmenu_shop_1". Only the space
    // is dropped, so a tab survives, and lowering covers accented, Greek and Cyrillic letters too.
    for (const Case& c : {Case{"Main Menu: Shop-1", "mainmenu_shop_1"}, Case{"Level Up: 5-A", "levelup_5_a"},
                          Case{"Settings Panel", "settingspanel"}, Case{"  a - b : c  ", "a_b_c"},
                          Case{"ALREADY_lower", "already_lower"}, Case{"İSTANBUL Şehir", "istanbulşehir"},
                          Case{"ÇAĞRI Ünal", "çağriünal"}, Case{"ÉTÉ ESPAÑA", "étéespaña"}, Case{"ΩΜΕΓΑ", "ωμεγα"},
                          Case{"МЕНЮ", "меню"}, Case{"", ""}, Case{"tab\there", "tab\there"}}) {
        EXPECT_EQ(ManagerAnalytics::AnalyticsName(c.name), c.expected) << c.name;
    }
}

TEST_F(ManagerAnalyticsTest, EventsBeforeTheDependencyCheckAreDroppedNotQueued) {
    Build();
    // No time has passed since Build(), so the dependency check is still open for these three
    // calls.
    Analytics().LogEvent("early");
    Analytics().LogEvent("Early Two", "k", "v");
    Analytics().SceneChanged("early_screen");
    Seconds(1.0);
    ASSERT_TRUE(Analytics().analyticsReady);
    EXPECT_EQ(Analytics().dependencyStatus, platform::ProductAnalytics::DependencyStatus::Available);
    EXPECT_TRUE(RecordsNamed("early").empty());
    // The form with a parameter would have recorded the name by the naming rule, hence "earlytwo".
    EXPECT_TRUE(RecordsNamed("earlytwo").empty());
    // Start-up may report screens of its own, so only the early name is ruled out, not every
    // screen.
    for (const auto& screen : ScreensReported()) EXPECT_NE(screen, "early_screen");
    EXPECT_EQ(RecordsNamed("login").size(), 1u);
    EXPECT_EQ(RecordsNamed("fb_mobile_activate_app").size(), 1u);
}

TEST_F(ManagerAnalyticsTest, BothEventFormsReachAllThreeServices) {
    Build();
    Seconds(1.0);
    Analytics().LogEvent("Level Up: 5-A", "map", "3");
    // Without a parameter the name is passed on untouched, whereas the form above sends it through
    // the naming rule.
    Analytics().LogEvent("Kept Name: As-Is");
    Analytics().LogEvent("");
    Analytics().LogEvent("", "k", "v");

    auto withParameter = RecordsNamed("levelup_5_a");
    // Stops here on a wrong count, because the checks below index the first three records.
    ASSERT_EQ(withParameter.size(), 3u);
    const nlohmann::json map = {{"map", "3"}};
    EXPECT_EQ(withParameter[0]["service"], "productAnalytics");
    EXPECT_EQ(withParameter[0]["parameters"], map);
    EXPECT_EQ(withParameter[1]["service"], "engineAnalytics");
    EXPECT_EQ(withParameter[1]["parameters"], map);
    EXPECT_EQ(withParameter[1]["version"], 1);
    EXPECT_EQ(withParameter[1]["prefix"], "");
    EXPECT_EQ(withParameter[2]["service"], "appEvents");
    EXPECT_EQ(withParameter[2]["value"], 0);
    EXPECT_EQ(withParameter[2]["parameters"], map);

    auto plain = RecordsNamed("Kept Name: As-Is");
    ASSERT_EQ(plain.size(), 3u);
    EXPECT_EQ(plain[0]["service"], "productAnalytics");
    EXPECT_EQ(plain[1]["service"], "engineAnalytics");
    EXPECT_EQ(plain[2]["service"], "appEvents");
    // A lookup on a mutable record yields null for a missing key as well, so this holds whether
    // the value is null or left out. The form with a parameter sends 0 instead.
    EXPECT_TRUE(plain[2]["value"].is_null());
    for (const auto& record : plain) EXPECT_TRUE(record["parameters"].empty()) << record;
    EXPECT_TRUE(RecordsNamed("").empty());
}

// The first reporter initialises the app-events service and reports the activation once; a reporter created
// later (the service already initialised) only tells it the app is active again.
TEST_F(ManagerAnalyticsTest, TheServicesStartOnceAndALaterReporterOnlyActivatesTheApp) {
    Build();
    Seconds(1.0);
    EXPECT_EQ(LogCount("#DesktopAppEvents: initialised"), 1);
    EXPECT_EQ(LogCount("#DesktopAppEvents: app activated"), 1);
    EXPECT_EQ(RecordsNamed("fb_mobile_activate_app").size(), 1u);
    EXPECT_EQ(LogCount("#DesktopEngineAnalytics: on"), 1);
    EXPECT_EQ(LogCount("#DesktopEngineAnalytics: device statistics on"), 1);

    scene->CreateObject("LaterAnalytics").AddComponent<ManagerAnalytics>();
    Seconds(1.0);
    EXPECT_EQ(LogCount("#DesktopAppEvents: initialised"), 1);
    // The count runs from the start of the test: one activation from the first reporter and one
    // from the later one, while the activation event itself stays at a single record.
    EXPECT_EQ(LogCount("#DesktopAppEvents: app activated"), 2);
    EXPECT_EQ(RecordsNamed("fb_mobile_activate_app").size(), 1u);
}

TEST_F(ManagerAnalyticsTest, AnAppEventsServiceThatFailsToStartIsLoggedAndNeverActivated) {
    // Must be set before Build(), since the service is started from there on.
    platform::PlatformOptions::Current().analyticsFail = true;
    Build();
    Seconds(1.0);
    int failures = 0;
    for (const auto& line : logLines) {
        failures += line.level == engine::LogLevel::Error &&
                    line.text == "#ManagerAnalytics: Failed to initialise the app-events service";
    }
    EXPECT_EQ(failures, 1);
    EXPECT_EQ(LogCount("#DesktopAppEvents: app activated"), 0);
    // These two zeros show that the reporter made no attempt at all, rather than one the service
    // turned away.
    EXPECT_EQ(LogCount("#DesktopAppEvents: ActivateApp before initialisation ignored"), 0);
    EXPECT_EQ(LogCount("#DesktopAppEvents: not initialised; event dropped: fb_mobile_activate_app"), 0);
}

TEST_F(ManagerAnalyticsTest, AFailedDependencyCheckSilencesEveryEventAndScreen) {
    platform::PlatformOptions::Current().analyticsDependencyStatus = "UnavailableMissing";
    Build();
    Seconds(1.0);
    EXPECT_FALSE(Analytics().analyticsReady);
    EXPECT_EQ(Analytics().dependencyStatus, platform::ProductAnalytics::DependencyStatus::UnavailableMissing);
    bool logged = false;
    for (const auto& line : logLines) {
        logged = logged || (line.level == engine::LogLevel::Error &&
                            line.text.rfind("#ManagerAnalytics: ", 0) == 0 &&
                            line.text.find("UnavailableMissing") != std::string::npos);
    }
    EXPECT_TRUE(logged);
    Analytics().LogEvent("late");
    Analytics().SceneChanged("late_screen");
    EXPECT_TRUE(RecordsNamed("late").empty());
    EXPECT_TRUE(ScreensReported().empty());
}

TEST_F(ManagerAnalyticsTest, AScreenReportsItselfOnEveryShowingUnderItsRuleName) {
    Build();
    Seconds(1.0);
    auto& named = scene->CreateObject("Settings Panel");
    // Hidden before the sender is added, so that the first showing is the one in the loop below.
    named.SetActive(false);
    // No sceneName is set here, so the object's own name is reported: "Settings Panel" becomes
    // "settingspanel".
    named.AddComponent<SceneSender>().analyticsManager = &Analytics();
    auto& given = scene->CreateObject("Whatever");
    given.SetActive(false);
    auto& givenSender = given.AddComponent<SceneSender>();
    givenSender.analyticsManager = &Analytics();
    givenSender.sceneName = "Main Menu: Shop-1";
    auto& orphan = scene->CreateObject("Orphan Screen");
    orphan.SetActive(false);
    orphan.AddComponent<SceneSender>();  // the hub has no analytics reporter to give

    // Screens already reported during start-up are left out of the comparison.
    auto before = ScreensReported().size();
    for (int i = 0; i < 2; ++i) {
        named.SetActive(true);
        named.SetActive(false);
        given.SetActive(true);
        given.SetActive(false);
        orphan.SetActive(true);
        orphan.SetActive(false);
    }
    auto screens = ScreensReported();
    // Two rounds of two senders give four reports; the orphan's two showings add none.
    ASSERT_EQ(screens.size(), before + 4);
    EXPECT_EQ(std::vector<std::string>(screens.begin() + static_cast<long>(before), screens.end()),
              (std::vector<std::string>{"settingspanel", "mainmenu_shop_1", "settingspanel", "mainmenu_shop_1"}));
    auto reports = RecordsNamed("screen_view");
    // The rule name travels in screen_class, while screen_name carries the value from the platform
    // options.
    EXPECT_EQ(reports.back()["parameters"]["screen_name"], platform::PlatformOptions::Current().analyticsScreenClass);
}

}  // namespace
