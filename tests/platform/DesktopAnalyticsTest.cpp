/*
 * Checks what the desktop analytics services write to their record log, and when they stay silent.
 * App events, product analytics and engine analytics can share one AnalyticsLog, which adds a JSON
 * line per record, so the order of lines is the order of calls across the services. Product
 * analytics records only after its dependency check and app events only after a successful
 * Initialize; both answer through a callback, which is why the queue has to run between set-up and
 * use. Further tests give the log a path it cannot write to and look at the status and log lines
 * that result.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <functional>

#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/AnalyticsLog.h"
#include "platform/DesktopAppEvents.h"
#include "platform/DesktopEngineAnalytics.h"
#include "platform/DesktopProductAnalytics.h"
#include "platform/PlatformTestFixture.h"

namespace platformtest {
namespace {
using platform::ProductAnalytics;
using Status = ProductAnalytics::DependencyStatus;

class DesktopAnalyticsTest : public PlatformTestFixture {
protected:
    // Reads the whole file back, one JSON value per line. A line that is not valid JSON makes
    // parse throw, which fails the test that asked.
    std::vector<nlohmann::json> Records() {
        std::vector<nlohmann::json> records;
        std::istringstream lines(ReadFile(folder / "analytics.jsonl"));
        for (std::string line; std::getline(lines, line);) records.push_back(nlohmann::json::parse(line));
        return records;
    }

    // The answer comes through the queue, so this runs the queue until the callback has filled
    // status. If no answer comes, the EXPECT marks the test as failed and the returned
    // UnavailableOther is just a fallback, not to be confused with the same status when it was
    // reported.
    Status Check(platform::DesktopProductAnalytics& analytics) {
        std::optional<Status> status;
        analytics.CheckAndFixDependencies([&](Status s) { status = s; });
        EXPECT_TRUE(RunQueueUntil([&] { return status.has_value(); }));
        return status.value_or(Status::UnavailableOther);
    }

    // One log is shared by the services under test, hence the shared pointer. Built without a path
    // it writes to the analytics.jsonl that Records reads.
    std::shared_ptr<platform::AnalyticsLog> log = std::make_shared<platform::AnalyticsLog>();
};

TEST_F(DesktopAnalyticsTest, EveryRecordIsOneJsonLineOfTheAnalyticsFile) {
    platform::DesktopAppEvents desktopAppEvents(options, log);
    platform::AppEvents& appEvents = desktopAppEvents;  // the game calls through the interface
    bool initialised = false;
    // IsInitialized is read inside the callback on purpose: the service has to count as
    // initialised before it calls back, since a game may log its first event right there.
    appEvents.Initialize([&] { initialised = appEvents.IsInitialized(); });
    Advance(frameSeconds);
    ASSERT_TRUE(initialised);
    // Gives no record of its own; the expected list starts with the event after it.
    appEvents.ActivateApp();
    appEvents.LogAppEvent("fb_mobile_level_achieved", 1.0);
    appEvents.LogAppEvent("levelup_5_a", 0.0, {{"map", "3"}});

    platform::DesktopProductAnalytics product(options, log);
    ASSERT_EQ(Check(product), Status::Available);
    product.SetAnalyticsCollectionEnabled(true);
    product.LogEvent(ProductAnalytics::eventLogin);
    product.LogEvent("levelup_5_a", "map", "3");
    // A screen change becomes a record named screen_view, with the two arguments as its
    // parameters.
    product.SetCurrentScreen("MainActivity", "settingspanel");

    platform::DesktopEngineAnalytics desktopEngineAnalytics(log);
    platform::EngineAnalytics& engineAnalytics = desktopEngineAnalytics;
    engineAnalytics.SetEnabled(true);
    engineAnalytics.SetDeviceStatsEnabled(true);
    engineAnalytics.CustomEvent("Level Up: 5-A");
    // The number and the last string are not part of the parameters. They end up as version and
    // prefix of the record, checked at the end through records[6].
    engineAnalytics.SendEvent("levelup_5_a", {{"map", "3"}}, 1, "");

    struct Expected {
        const char* service;
        const char* name;
        nlohmann::json value;
        nlohmann::json parameters;
    };
    // Listed in the order of the calls above. Only app events carry a value; for the others null
    // is expected, and a record without that key would compare equal too, because operator[] on a
    // non-const json object adds a missing key as null.
    const Expected expected[] = {
        {"appEvents", "fb_mobile_level_achieved", 1.0, nlohmann::json::object()},
        {"appEvents", "levelup_5_a", 0.0, {{"map", "3"}}},
        {"productAnalytics", "login", nullptr, nlohmann::json::object()},
        {"productAnalytics", "levelup_5_a", nullptr, {{"map", "3"}}},
        {"productAnalytics", "screen_view", nullptr, {{"screen_name", "MainActivity"}, {"screen_class", "settingspanel"}}},
        {"engineAnalytics", "Level Up: 5-A", nullptr, nlohmann::json::object()},
        {"engineAnalytics", "levelup_5_a", nullptr, {{"map", "3"}}},
    };
    auto records = Records();
    // Stops here on a wrong count, as the loop uses the same index for both lists.
    ASSERT_EQ(records.size(), std::size(expected));
    for (size_t i = 0; i < records.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(records[i]["service"], expected[i].service);
        EXPECT_EQ(records[i]["name"], expected[i].name);
        EXPECT_EQ(records[i]["value"], expected[i].value);
        EXPECT_EQ(records[i]["parameters"], expected[i].parameters);
        ASSERT_TRUE(records[i]["time"].is_string());
        // The form is counted, not the time itself: 10 characters of date, the T, 12 of time with
        // milliseconds and the Z make 24.
        EXPECT_EQ(records[i]["time"].get<std::string>().size(), 24u);  // 2025-01-02T03:04:05.678Z
    }
    EXPECT_EQ(records[6]["version"], 1);
    EXPECT_EQ(records[6]["prefix"], "");
}

TEST_F(DesktopAnalyticsTest, DependencyCheckReportsTheConfiguredStatus) {
    struct Case {
        const char* name;
        bool fail;
        const char* configured;
        Status expected;
    };
    // The configured text names the status to report. In the last row analyticsFail wins over a
    // configured "Available".
    const Case cases[] = {
        {"available", false, "Available", Status::Available},
        {"configured status", false, "UnavailableUpdaterequired", Status::UnavailableUpdaterequired},
        {"analytics set to fail", true, "Available", Status::UnavailableOther},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        options.analyticsFail = c.fail;
        options.analyticsDependencyStatus = c.configured;
        platform::DesktopProductAnalytics product(options, log);
        EXPECT_EQ(Check(product), c.expected);
    }
}

TEST_F(DesktopAnalyticsTest, UnwritableRecordFileMakesTheProductAnalyticsUnavailable) {
    // The parent folder does not exist and the log does not create it. The product analytics
    // learns this during its dependency check and reports UnavailableMissing, although the options
    // ask for no failure.
    auto unwritable = std::make_shared<platform::AnalyticsLog>(folder / "missing-folder" / "analytics.jsonl");
    platform::DesktopProductAnalytics product(options, unwritable);
    EXPECT_EQ(Check(product), Status::UnavailableMissing);
}

// Records go to a plain file only: a FIFO in its place (which would hold the start until something reads it), a
// link to a device or a folder is refused at once, logged once, and the services carry on without records.
TEST_F(DesktopAnalyticsTest, ARecordFileThatIsNotAPlainFileIsRefusedWithoutWaiting) {
    struct Case {
        const char* name;
        std::function<void(const std::filesystem::path&)> make;
    };
    const Case cases[] = {
        {"fifo", [](const std::filesystem::path& f) { ASSERT_EQ(::mkfifo(f.c_str(), 0600), 0); }},
        {"zero", [](const std::filesystem::path& f) { std::filesystem::create_symlink("/dev/zero", f); }},
        {"folder", [](const std::filesystem::path& f) { std::filesystem::create_directories(f); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::filesystem::path file = folder / (std::string(c.name) + ".jsonl");
        c.make(file);
        auto refused = std::make_shared<platform::AnalyticsLog>(file);
        EXPECT_FALSE(refused->Record("test", "first", std::nullopt, {}));
        // The second attempt is refused as well but must not log again, which the count at the end
        // of the test relies on.
        EXPECT_FALSE(refused->Record("test", "second", std::nullopt, {}));
        platform::DesktopProductAnalytics product(options, refused);
        EXPECT_EQ(Check(product), Status::UnavailableMissing);
    }
    // A plain file beside them takes records, stamped with the time now (UTC).
    auto plain = std::make_shared<platform::AnalyticsLog>(folder / "plain.jsonl");
    EXPECT_TRUE(plain->Record("test", "plain", std::nullopt, {}));
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char month[16];
    // Only year and month are compared, such as "2025-01-", so the moments between writing the
    // record and reading the clock do not matter.
    std::strftime(month, sizeof month, "%Y-%m-", &utc);
    const auto record = nlohmann::json::parse(ReadFile(folder / "plain.jsonl"));
    // rfind with start position 0 can match only at the very beginning, so a result of 0 means
    // that the time starts with this month.
    EXPECT_EQ(record["time"].get<std::string>().rfind(month, 0), 0u) << record.dump();
    const auto lines = LogLines();
    // Three refused logs were each used for two records and a dependency check, yet each logs its
    // complaint once, which makes 3 lines in all.
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& line) { return line.find("#AnalyticsLog: cannot write") != std::string::npos; }),
              3);
}

TEST_F(DesktopAnalyticsTest, NothingIsRecordedBeforeTheServiceIsReady) {
    platform::DesktopProductAnalytics product(options, log);
    // Logged before the dependency check, so the event is dropped rather than kept for later. The
    // dropped call leaves the log line that the last expectation looks for.
    product.LogEvent("early");
    EXPECT_EQ(Check(product), Status::Available);
    product.SetAnalyticsCollectionEnabled(false);
    product.LogEvent("collection off");

    // Set before the app events service is built. The product analytics above has already finished
    // its check by then.
    options.analyticsFail = true;
    platform::DesktopAppEvents desktopAppEvents(options, log);
    platform::AppEvents& appEvents = desktopAppEvents;
    bool called = false;
    appEvents.Initialize([&] { called = true; });
    EXPECT_FALSE(called);
    Advance(frameSeconds);
    // The callback comes even when initialising fails, so a waiting game can go on. Success has to
    // be read from IsInitialized.
    EXPECT_TRUE(called);
    EXPECT_FALSE(appEvents.IsInitialized());
    appEvents.LogAppEvent("fb_mobile_rate");

    platform::DesktopEngineAnalytics desktopEngineAnalytics(log);
    platform::EngineAnalytics& engineAnalytics = desktopEngineAnalytics;
    engineAnalytics.SetEnabled(false);
    engineAnalytics.CustomEvent("switched off");

    // One check covers four silent calls: the early event, the one with collection off, the app
    // event after a failed start and the engine event while disabled.
    EXPECT_TRUE(Records().empty());
    EXPECT_TRUE(Logged("before the dependency check"));
}

}  // namespace
}  // namespace platformtest
