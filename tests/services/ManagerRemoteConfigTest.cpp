/*
 * Checks how configuration texts reach the ad values in Global and the lists of the cross
 * promotion. A text comes from a direct setter call, from a file or an address read at start, or
 * from the built-in text that applies after eight game seconds if no remote text did. A text that
 * cannot be used is logged and leaves the earlier values in place. Files, routes and the address
 * must be ready before Build(), while the built-in text is set after it.
 */
#include <fstream>
#include <string>
#include <vector>

#include "services/CrossPromoteFixture.h"
#include "state/Global.h"

namespace {

class ManagerRemoteConfigTest : public CrossPromoteFixture {
protected:
    // Call before Build(), which reads the file. An earlier file is overwritten, and the stream
    // closes at the end of the statement, so the text is on disk by then.
    void WriteRemoteFile(const std::string& text) {
        std::filesystem::create_directories(folder);
        std::ofstream(folder / ManagerRemoteConfig::fileName) << text;
    }
};

TEST_F(ManagerRemoteConfigTest, TheAdRangesAreRoundedHalvesToEven) {
    Build();
    struct Case {
        const char* text;
        int sceneOpen, spGame;
    };
    // Halves go to the even neighbour: 2.5 gives 2 and 1.5 gives 2, while 3.5 and 4.5 both give 4.
    // 2.5000001 gives 2 as well, because the nearest float is exactly 2.5.
    for (const Case& c : {Case{R"({"sc": 3, "sp": 0})", 3, 0}, Case{R"({"sc": 2.5, "sp": 1.5})", 2, 2},
                          Case{R"({"sc": 3.5, "sp": 4.5, "other": true})", 4, 4}, Case{R"({"sp": 2.49, "sc": 7.51})", 8, 2},
                          Case{R"({"sc": -0.5, "sp": 2.5000001})", 0, 2}}) {
        remote->SetRcAdsRanges(c.text);
        EXPECT_EQ(Global::adPerSceneOpen, c.sceneOpen) << c.text;
        EXPECT_EQ(Global::adPerSPGame, c.spGame) << c.text;
        // The text is kept as it came, with keys the game does not use.
        EXPECT_EQ(ManagerRemoteConfig::rcAdsRanges(), c.text);
    }
    EXPECT_EQ(Logged("#ManagerRemoteConfig: Remote Config Retrieved. Key rcAdsRanges"), 5);
}

TEST_F(ManagerRemoteConfigTest, ABrokenAdRangesTextIsLoggedAndLeavesTheOldValues) {
    Build();
    // 4 and 3 differ from the starting values 5 and 2, so a fall back to those would be noticed.
    const std::string good = R"({"sc": 4, "sp": 3})";
    remote->SetRcAdsRanges(good);
    // Both numbers are required and must be JSON numbers. 1e30 is a number but does not fit an
    // int, and the last text lacks its closing brace.
    for (const char* text : {"", "not json", "[4, 3]", R"({"sc": "4", "sp": 3})", R"({"sc": 4})", R"({"sp": 3})",
                             R"({"sc": 4, "sp": null})", R"({"sc": 1e30, "sp": 3})", R"({"sc": 4, "sp": 3)"}) {
        remote->SetRcAdsRanges(text);
        EXPECT_EQ(Global::adPerSceneOpen, 4) << text;
        EXPECT_EQ(Global::adPerSPGame, 3) << text;
        EXPECT_EQ(ManagerRemoteConfig::rcAdsRanges(), good) << text;
    }
    EXPECT_EQ(LoggedErrors("#ManagerRemoteConfig: rcAdsRanges ignored"), 9);
}

TEST_F(ManagerRemoteConfigTest, TheCrossPromotionListsPairEachUrlWithItsPlatformId) {
    Build();
    auto url = [&](const char* path) { return nlohmann::json(server.Url(path)); };
    // Ids are listed by platform: these tests take the "and" list, and the "ios" list beside it is
    // ignored, as is the unknown key "extra".
    const std::string text =
        nlohmann::json{{"vids", {{"urls", {url("/v1"), url("/v2")}}, {"ids", {{"and", {"V1", "V2", "V3"}}, {"ios", {"X"}}}}}},
                       {"pics", {{"urls", {url("/p1"), url("/p2"), url("/p3")}}, {"ids", {{"and", {"P1", "P2", "P3"}}}}}},
                       {"extra", 1}}
            .dump();
    remote->SetRcCrossPromote(text);
    EXPECT_EQ(promote->vidUrls, (std::vector<std::string>{server.Url("/v1"), server.Url("/v2")}));
    EXPECT_EQ(promote->vidIds, (std::vector<std::string>{"V1", "V2"}));  // more ids than urls: the first ones
    EXPECT_EQ(promote->picUrls, (std::vector<std::string>{server.Url("/p1"), server.Url("/p2"), server.Url("/p3")}));
    EXPECT_EQ(promote->picIds, (std::vector<std::string>{"P1", "P2", "P3"}));
    // Taking the lists also starts the promotion's setup. Tests that set this flag beforehand use
    // it to keep the setup from running.
    EXPECT_TRUE(promote->hasSetup);
    EXPECT_EQ(ManagerRemoteConfig::rcCrossPromote(), text);
    EXPECT_EQ(Logged("#ManagerRemoteConfig: Remote Config Retrieved. Key rcCrossPromote"), 1);
}

TEST_F(ManagerRemoteConfigTest, ABrokenCrossPromotionTextIsLoggedAndChangesNothing) {
    Build();
    const std::string good = CrossPromoteText({{"http://127.0.0.1:9/v1", "V1"}}, {{"http://127.0.0.1:9/p1", "P1"}});
    promote->hasSetup = true;  // no downloads here
    remote->SetRcCrossPromote(good);
    // Both "vids" and "pics" are required, each with a list of texts as addresses and an "and"
    // list of ids. Surplus ids are fine, but two addresses with one id are refused, since the
    // second would have no game.
    const std::vector<std::string> broken = {
        "", "nope", "[]",
        R"({"pics": {"urls": [], "ids": {"and": []}}})",
        R"({"vids": {"urls": [], "ids": {"and": []}}})",
        R"({"vids": {"urls": ["u"], "ids": {"ios": ["i"]}}, "pics": {"urls": [], "ids": {"and": []}}})",
        R"({"vids": {"urls": ["u", "w"], "ids": {"and": ["i"]}}, "pics": {"urls": [], "ids": {"and": []}}})",
        R"({"vids": {"ids": {"and": []}}, "pics": {"urls": [], "ids": {"and": []}}})",
        R"({"vids": {"urls": [3], "ids": {"and": ["i"]}}, "pics": {"urls": [], "ids": {"and": []}}})",
        R"({"vids": {"urls": ["u"], "ids": {"and": [7]}}, "pics": {"urls": [], "ids": {"and": []}}})",
        R"({"vids": {"urls": "u", "ids": {"and": "i"}}, "pics": {"urls": [], "ids": {"and": []}}})",
        R"({"vids": [], "pics": {"urls": [], "ids": {"and": []}}})",
    };
    for (const std::string& text : broken) {
        remote->SetRcCrossPromote(text);
        EXPECT_EQ(promote->vidIds, std::vector<std::string>{"V1"}) << text;
        EXPECT_EQ(promote->vidUrls, std::vector<std::string>{"http://127.0.0.1:9/v1"}) << text;
        // Many of these texts have valid but empty pictures, so this shows that a fault in the
        // videos keeps the pictures from being applied too.
        EXPECT_EQ(promote->picIds, std::vector<std::string>{"P1"}) << text;
        EXPECT_EQ(ManagerRemoteConfig::rcCrossPromote(), good) << text;
    }
    EXPECT_EQ(LoggedErrors("#ManagerRemoteConfig: rcCrossPromote ignored"), static_cast<int>(broken.size()));
}

TEST_F(ManagerRemoteConfigTest, ATextNestedTooDeepOrTooLargeIsRefusedWithItsReason) {
    // nested(2) gives "[[0]]".
    auto nested = [](size_t levels) { return std::string(levels, '[') + "0" + std::string(levels, ']'); };
    Build();
    // 64 levels are taken (a number in the innermost array is not a level), 65 are not.
    remote->SetRcAdsRanges(R"({"sc": 4, "sp": 3, "deep": )" + nested(63) + "}");
    EXPECT_EQ(Global::adPerSceneOpen, 4);
    // One array more makes 65 levels, so the whole text is refused and the 6 and 1 in it are not
    // applied.
    remote->SetRcAdsRanges(R"({"sc": 6, "sp": 1, "deep": )" + nested(64) + "}");
    EXPECT_EQ(Global::adPerSceneOpen, 4);
    EXPECT_EQ(Global::adPerSPGame, 3);
    EXPECT_EQ(LoggedErrors("rcAdsRanges ignored: expects an object with the numbers \"sc\" and \"sp\"; the text is "
                           "nested deeper than 64 levels"),
              1);
    promote->hasSetup = true;  // no downloads here
    remote->SetRcCrossPromote(R"({"vids": )" + nested(100) + "}");
    EXPECT_EQ(LoggedErrors("rcCrossPromote ignored: the text is nested deeper than 64 levels"), 1);
    // No text was accepted for this key in this test, so it still has its empty starting value.
    EXPECT_TRUE(ManagerRemoteConfig::rcCrossPromote().empty());

    // A member given as an object was written back as a text level by level: half a million levels overflowed the
    // stack.
    EXPECT_FALSE(remote->ApplyRemoteDocument(R"({"rcCrossPromote": {"vids": )" + nested(500000) + "}}"));
    // The JSON itself is valid; the two megabytes of spaces before it break the size limit.
    EXPECT_FALSE(remote->ApplyRemoteDocument(std::string(2 << 20, ' ') + R"({"rcAdsRanges": {"sc": 1, "sp": 1}})"));
    EXPECT_EQ(LoggedErrors("Remote configuration ignored: the text is nested deeper than 64 levels"), 1);
    EXPECT_EQ(LoggedErrors("Remote configuration ignored: the text is larger than 1048576 bytes"), 1);
    EXPECT_EQ(Global::adPerSceneOpen, 4);
    EXPECT_TRUE(ManagerRemoteConfig::rcCrossPromote().empty());
    const std::string fits = R"({"rcAdsRanges": {"sc": 7, "sp": 1}})";
    // The limit includes its last byte, and leading spaces are legal JSON, so this text is read
    // and applied.
    EXPECT_TRUE(remote->ApplyRemoteDocument(std::string((1 << 20) - fits.size(), ' ') + fits));  // exactly 1 MiB
    EXPECT_EQ(Global::adPerSceneOpen, 7);
}

TEST_F(ManagerRemoteConfigTest, ARemoteFileOverAMegabyteIsNotRead) {
    // The spaces alone are one byte over the limit, so a valid text is refused for its size only.
    WriteRemoteFile(R"({"rcAdsRanges": {"sc": 1, "sp": 1}})" + std::string((1 << 20) + 1, ' '));
    Build();
    // 5 is the value before any configuration, so the 1 in the file was not applied.
    EXPECT_EQ(Global::adPerSceneOpen, 5);
    EXPECT_EQ(LoggedErrors("#ManagerRemoteConfig: Remote configuration not read: "), 1);
    EXPECT_EQ(LoggedErrors("remote_config.json is larger than 1048576 bytes"), 1);
    EXPECT_EQ(Logged("Remote configuration read from"), 0);
}

TEST_F(ManagerRemoteConfigTest, TheBuiltInTextAppliesEightGameSecondsAfterStart) {
    Build();
    // Can be set after Build(), because the text is read when the delay ends and not at start.
    remote->crossPromoteHardCode = CrossPromoteText({{"http://127.0.0.1:9/v1", "Built"}}, {});
    promote->hasSetup = true;
    Seconds(7.9);
    EXPECT_EQ(Logged("HardCodeDelayed"), 0);
    EXPECT_TRUE(promote->vidIds.empty());
    // 7.9 and 0.2 seconds make 8.1, just past the delay.
    Seconds(0.2);
    EXPECT_EQ(Logged("#ManagerRemoteConfig: HardCodeDelayed"), 1);
    EXPECT_EQ(promote->vidIds, std::vector<std::string>{"Built"});
    // The built-in text applies once and does not repeat every eight seconds.
    Seconds(10.0);
    EXPECT_EQ(Logged("HardCodeDelayed"), 1);
}

TEST_F(ManagerRemoteConfigTest, TheRemoteFileAppliesAtStartAndStopsTheBuiltInText) {
    // The values as JSON texts and as the objects themselves.
    WriteRemoteFile(nlohmann::json{{"rcAdsRanges", R"({"sc": 6, "sp": 1})"},
                                   {"rcCrossPromote", nlohmann::json::parse(CrossPromoteText({{server.Url("/v"), "FromFile"}}, {}))},
                                   {"somethingElse", 3}}
                        .dump());
    Build();
    // If the delay still fired, this text would replace the list from the file, and the last check
    // would catch it.
    remote->crossPromoteHardCode = CrossPromoteText({{"http://127.0.0.1:9/v1", "Built"}}, {});
    // No game time has passed, so the file was applied within Build().
    EXPECT_EQ(Global::adPerSceneOpen, 6);
    EXPECT_EQ(Global::adPerSPGame, 1);
    EXPECT_EQ(promote->vidIds, std::vector<std::string>{"FromFile"});
    Seconds(9.0);
    EXPECT_EQ(Logged("HardCodeDelayed"), 0);
    EXPECT_EQ(promote->vidIds, std::vector<std::string>{"FromFile"});
}

TEST_F(ManagerRemoteConfigTest, ABrokenRemoteFileIsLoggedAndTheBuiltInTextStillApplies) {
    // In turn: text that does not parse, an array instead of an object, values of the wrong kind
    // under both keys, and a cross promotion object with wrong content.
    for (const std::string& text : {std::string("{ broken"), std::string("[1, 2]"),
                                    std::string(R"({"rcAdsRanges": 5, "rcCrossPromote": "{}"})"),
                                    std::string(R"({"rcCrossPromote": {"vids": 1}})")}) {
        // The ad values are global and outlive a scene, so each round has to start from the
        // defaults again.
        Global::ResetForTests();
        WriteRemoteFile(text);
        Build();
        remote->crossPromoteHardCode = CrossPromoteText({{"http://127.0.0.1:9/v1", "Built"}}, {});
        promote->hasSetup = true;
        EXPECT_EQ(Global::adPerSceneOpen, 5) << text;
        EXPECT_EQ(Global::adPerSPGame, 2) << text;
        EXPECT_TRUE(promote->vidIds.empty()) << text;
        Seconds(8.1);
        EXPECT_EQ(promote->vidIds, std::vector<std::string>{"Built"}) << text;
        // Ends this round's game before the next Build().
        scene.reset();
    }
    // The log is not cleared between the rounds, so this is the total for the four texts.
    EXPECT_EQ(LoggedErrors("#ManagerRemoteConfig: "), 4);
}

TEST_F(ManagerRemoteConfigTest, TheRemoteAddressIsFetchedAtStartAndItsValuesApply) {
    // Here the ad ranges are an object and the cross promotion is a text; both forms are accepted
    // from an address too.
    server.Route("/config.json", 200,
                 nlohmann::json{{"rcAdsRanges", {{"sc", 9}, {"sp", 0}}},
                                {"rcCrossPromote", CrossPromoteText({}, {{server.Url("/p/a.png"), "Served"}})}}
                     .dump());
    server.Route("/p/a.png", 200, TinyPng());
    WriteRemoteFile(R"({"rcAdsRanges": {"sc": 1, "sp": 1}})");  // the address wins over the file
    platform::PlatformOptions::Current().remoteConfigUrl = server.Url("/config.json");
    Build();
    remote->crossPromoteHardCode = CrossPromoteText({{"http://127.0.0.1:9/v1", "Built"}}, {});
    // Showing takes two downloads in a row, first the configuration and then the picture it names,
    // so the values below must have been applied by now.
    ASSERT_TRUE(RunUntil([&] { return Shown(); }));
    EXPECT_EQ(Global::adPerSceneOpen, 9);
    EXPECT_EQ(Global::adPerSPGame, 0);
    EXPECT_EQ(EntryIds(), std::vector<std::string>{"Served"});
    Seconds(9.0);
    EXPECT_EQ(Logged("HardCodeDelayed"), 0);
}

TEST_F(ManagerRemoteConfigTest, ARemoteAddressThatFailsOrServesABrokenTextLeavesTheBuiltInValues) {
    // "/missing" has no route and fails as a request; this one is delivered but has a text where a
    // number belongs.
    server.Route("/broken.json", 200, R"({"rcAdsRanges": {"sc": "many"}})");
    for (const std::string& path : {std::string("/missing"), std::string("/broken.json")}) {
        Global::ResetForTests();
        platform::PlatformOptions::Current().remoteConfigUrl = server.Url(path);
        Build();
        remote->crossPromoteHardCode = CrossPromoteText({{"http://127.0.0.1:9/v1", "Built"}}, {});
        promote->hasSetup = true;
        // The request is counted before its answer is handled, so waiting for the error as well
        // makes sure that the answer was processed.
        ASSERT_TRUE(RunUntil([&] { return server.RequestsFor(path) == 1 && LoggedErrors("#ManagerRemoteConfig: ") > 0; }))
            << path;
        EXPECT_EQ(Global::adPerSceneOpen, 5) << path;
        EXPECT_EQ(Global::adPerSPGame, 2) << path;
        Seconds(8.1);
        EXPECT_EQ(promote->vidIds, std::vector<std::string>{"Built"}) << path;
        scene.reset();
        // Without this, the error from the first round would satisfy the wait of the second one
        // too early.
        lines.clear();
    }
}

}  // namespace
