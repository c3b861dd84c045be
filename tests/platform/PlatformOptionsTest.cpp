#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/PlatformOptions.h"
#include "platform/PlatformTestFixture.h"

namespace platformtest {
namespace {
using platform::AdMode;
using platform::PlatformOptions;

class PlatformOptionsTest : public PlatformTestFixture {};

TEST_F(PlatformOptionsTest, DefaultsMatchTheServicesUsualValues) {
    PlatformOptions defaults;
    EXPECT_EQ(defaults.adMode, AdMode::Fill);
    EXPECT_EQ(defaults.adLoadLatencySeconds, 0.5);
    EXPECT_EQ(defaults.httpConnectTimeoutSeconds, 10.0);
    EXPECT_EQ(defaults.httpTotalTimeoutSeconds, 60.0);
    EXPECT_EQ(defaults.httpMaxBodyBytes, 64ll * 1024 * 1024);
    EXPECT_EQ(defaults.httpMaxRedirects, 5);
    EXPECT_EQ(defaults.signInDelaySeconds, 0.3);
    EXPECT_EQ(defaults.interstitialClosableAfterSeconds, 2.0);
    EXPECT_EQ(defaults.rewardedCountdownSeconds, 5.0);
    // The identifiers have the ad network's and the push service's forms.
    EXPECT_EQ(defaults.adsAppId.size(), 38u);
    EXPECT_EQ(defaults.adsAppId[27], '~');
    for (const auto* unit : {&defaults.bannerUnitId, &defaults.interstitialUnitId, &defaults.rewardedVideoUnitId}) {
        EXPECT_EQ(unit->size(), 38u);
        EXPECT_EQ((*unit)[27], '/');
    }
    EXPECT_EQ(defaults.pushAppId.size(), 36u);
    EXPECT_EQ(defaults.leaderboardId.size(), 18u);
}

TEST_F(PlatformOptionsTest, FlagsAreRecognisedAndCheckedAndLeaveTheOptionsUnchangedOnABadValue) {
    struct Case {
        const char* flag;
        const char* value;
        bool recognised;
        bool error;
        std::function<bool(const PlatformOptions&)> holds;
    };
    const Case cases[] = {
        {"--ads", "fill", true, false, [](const auto& o) { return o.adMode == AdMode::Fill; }},
        {"--ads", "fail", true, false, [](const auto& o) { return o.adMode == AdMode::Fail; }},
        {"--ads", "slow", true, false, [](const auto& o) { return o.adMode == AdMode::Slow; }},
        {"--ads", "off", true, false, [](const auto& o) { return o.adMode == AdMode::Off; }},
        {"--ads", "sometimes", true, true, [](const auto& o) { return o.adMode == AdMode::Fill; }},
        {"--ad-latency", "2.5", true, false, [](const auto& o) { return o.adLoadLatencySeconds == 2.5; }},
        {"--ad-latency", "-1", true, true, [](const auto& o) { return o.adLoadLatencySeconds == 0.5; }},
        {"--ad-latency", "soon", true, true, [](const auto& o) { return o.adLoadLatencySeconds == 0.5; }},
        {"--ad-latency", "1e308", true, true, [](const auto& o) { return o.adLoadLatencySeconds == 0.5; }},
        {"--slow-factor", "1e9", true, true, [](const auto& o) { return o.slowFactor == 6.0; }},
        {"--offline", "", true, false, [](const auto& o) { return o.offline; }},
        {"--slow", "", true, false, [](const auto& o) { return o.slowServices; }},
        {"--slow-factor", "3", true, false, [](const auto& o) { return o.slowFactor == 3.0; }},
        {"--slow-factor", "0.5", true, true, [](const auto& o) { return o.slowFactor == 6.0; }},
        {"--account", "Rider", true, false, [](const auto& o) { return o.accountName == "Rider"; }},
        {"--account", "", true, true, [](const auto& o) { return o.accountName.empty(); }},
        {"--analytics", "fail", true, false, [](const auto& o) { return o.analyticsFail; }},
        {"--analytics", "maybe", true, true, [](const auto& o) { return !o.analyticsFail; }},
        {"--vibrator", "", true, false, [](const auto& o) { return o.vibrator; }},
        {"--installed", "com.Quarvel.Other", true, false,
         [](const auto& o) { return o.installedPackages == std::vector<std::string>{"com.Quarvel.Other"}; }},
        {"--data-dir", "/tmp", false, false, [](const auto& o) { return o.adMode == AdMode::Fill; }},
        {"--ads=fail", "", false, false, [](const auto& o) { return o.adMode == AdMode::Fill; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.flag) + " " + c.value);
        PlatformOptions options;
        std::string error;
        EXPECT_EQ(options.ApplyFlag(c.flag, c.value, error), c.recognised);
        EXPECT_EQ(!error.empty(), c.error) << error;
        EXPECT_TRUE(c.holds(options));
        EXPECT_EQ(PlatformOptions::FlagTakesValue(c.flag),
                  c.recognised && std::string(c.flag) != "--offline" && std::string(c.flag) != "--slow" &&
                      std::string(c.flag) != "--vibrator");
    }
}

TEST_F(PlatformOptionsTest, HelpHasALineForEveryFlag) {
    std::string help;
    for (const auto& line : PlatformOptions::FlagHelp()) help += line + "\n";
    for (const char* flag : {"--ads MODE", "--ad-latency SECONDS", "--offline", "--slow ", "--slow-factor FACTOR",
                             "--account NAME", "--analytics MODE", "--vibrator", "--installed PACKAGE",
                             "--platform-settings FILE"}) {
        EXPECT_NE(help.find(flag), std::string::npos) << flag;
    }
}

TEST_F(PlatformOptionsTest, SettingsTextIsAppliedAllOrNothing) {
    struct Case {
        const char* name;
        const char* json;
        bool ok;
    };
    const Case cases[] = {
        {"every kind of value",
         R"({"adMode":"slow","adLoadLatencySeconds":1.5,"offline":true,"accountName":"Ann","installedPackages":["a.b"],
             "httpMaxBodyBytes":1024,"httpMaxRedirects":3,"analyticsDependencyStatus":"UnavailableMissing"})",
         true},
        {"unknown key", R"({"adMode":"slow","adMood":"fail"})", false},
        {"wrong type", R"({"adMode":"slow","offline":"yes"})", false},
        {"negative time", R"({"adMode":"slow","httpTotalTimeoutSeconds":-5})", false},
        {"zero time-out", R"({"adMode":"slow","httpConnectTimeoutSeconds":0})", false},
        {"unknown status", R"({"adMode":"slow","analyticsDependencyStatus":"Fine"})", false},
        {"not an object", R"(["adMode"])", false},
        {"not JSON", R"({"adMode":)", false},
        {"a store address that is no web address", R"({"adMode":"slow","webStoreAddress":"javascript:void0"})", false},
        {"a web page on a local file", R"({"adMode":"slow","webSiteAddress":"file:///etc/passwd"})", false},
        {"an empty game page", R"({"adMode":"slow","gamePageAddressEn":""})", false},
        {"an intent address", R"({"adMode":"slow","gamePageAddressTr":"intent://x#Intent;end"})", false},
        {"an advert that never closes", R"({"adMode":"slow","interstitialClosableAfterSeconds":1e308})", false},
        {"a wait of more than an hour", R"({"adMode":"slow","rewardedCountdownSeconds":3600.5})", false},
        {"a time-out of a day", R"({"adMode":"slow","httpTotalTimeoutSeconds":86400})", false},
        {"a thousandfold slowness", R"({"adMode":"slow","slowFactor":1000})", false},
        {"a reward past a million", R"({"adMode":"slow","rewardAmount":1e7})", false},
        {"a body limit past a gigabyte", R"({"adMode":"slow","httpMaxBodyBytes":2147483648})", false},
        {"the longest waits", R"({"adMode":"slow","interstitialClosableAfterSeconds":3600,"slowFactor":100})", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PlatformOptions options;
        std::string error;
        EXPECT_EQ(options.ApplyJsonText(c.json, error), c.ok) << error;
        EXPECT_EQ(error.empty(), c.ok);
        if (c.ok && std::string(c.name) == "the longest waits") {
            EXPECT_EQ(options.interstitialClosableAfterSeconds, 3600.0);
            EXPECT_EQ(options.slowFactor, 100.0);
        } else if (c.ok) {
            EXPECT_EQ(options.adMode, AdMode::Slow);
            EXPECT_EQ(options.adLoadLatencySeconds, 1.5);
            EXPECT_TRUE(options.offline);
            EXPECT_EQ(options.accountName, "Ann");
            EXPECT_EQ(options.installedPackages, std::vector<std::string>{"a.b"});
            EXPECT_EQ(options.httpMaxBodyBytes, 1024);
            EXPECT_EQ(options.httpMaxRedirects, 3);
            EXPECT_EQ(options.analyticsDependencyStatus, "UnavailableMissing");
        } else {
            EXPECT_EQ(options.adMode, AdMode::Fill) << "nothing applied";
        }
    }
}

TEST_F(PlatformOptionsTest, FlagsWinOverTheSettingsFileWhateverTheirOrder) {
    auto file = folder / "mine.json";
    WriteFile(file, R"({"adMode":"fail","accountName":"FromFile","vibrator":true})");
    std::string error;
    EXPECT_TRUE(PlatformOptions::ParseFlag("--account", "FromFlag", error));
    EXPECT_TRUE(PlatformOptions::ParseFlag("--platform-settings", file.string(), error));
    EXPECT_TRUE(PlatformOptions::ParseFlag("--ads", "slow", error));
    EXPECT_FALSE(PlatformOptions::ParseFlag("--screen", "720x1280", error));
    EXPECT_TRUE(error.empty()) << error;
    EXPECT_TRUE(PlatformOptions::LoadSettings(error)) << error;
    const PlatformOptions& current = PlatformOptions::Current();
    EXPECT_EQ(current.accountName, "FromFlag");
    EXPECT_EQ(current.adMode, AdMode::Slow);
    EXPECT_TRUE(current.vibrator) << "from the file";

    PlatformOptions own;
    EXPECT_TRUE(own.ApplyFlag("--platform-settings", file.string(), error));
    EXPECT_EQ(own.adMode, AdMode::Fail);
    EXPECT_EQ(own.accountName, "FromFile");
}

TEST_F(PlatformOptionsTest, SettingsFileInThePersistentFolderIsOptionalAndABadOneIsIgnored) {
    std::string error;
    EXPECT_TRUE(PlatformOptions::LoadSettings(error)) << "no file: defaults";
    EXPECT_EQ(PlatformOptions::Current().adMode, AdMode::Fill);

    WriteFile(folder / "platform.json", R"({"adMode":"off"})");
    EXPECT_TRUE(PlatformOptions::LoadSettings(error)) << error;
    EXPECT_EQ(PlatformOptions::Current().adMode, AdMode::Off);

    EXPECT_TRUE(PlatformOptions::ParseFlag("--offline", "", error));
    WriteFile(folder / "platform.json", R"({"adMode":"off","typo":1})");
    EXPECT_FALSE(PlatformOptions::LoadSettings(error));
    EXPECT_NE(error.find("typo"), std::string::npos);
    EXPECT_EQ(PlatformOptions::Current().adMode, AdMode::Fill) << "the bad file is ignored as a whole";
    EXPECT_TRUE(PlatformOptions::Current().offline) << "the flags still apply";
    EXPECT_TRUE(Logged("settings file ignored"));
}

TEST_F(PlatformOptionsTest, MissingOrBadSettingsFileOnTheCommandLineIsAnError) {
    std::string error;
    EXPECT_TRUE(PlatformOptions::ParseFlag("--platform-settings", (folder / "none.json").string(), error));
    EXPECT_FALSE(error.empty());
    error.clear();
    WriteFile(folder / "bad.json", "{");
    EXPECT_TRUE(PlatformOptions::ParseFlag("--platform-settings", (folder / "bad.json").string(), error));
    EXPECT_FALSE(error.empty());
}

}  // namespace
}  // namespace platformtest
