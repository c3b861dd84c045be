/*
 * Drives the remote configuration component through its ways in: the two setters called directly,
 * a whole document, a file in the game's folder, and an address fetched over HTTP. The results are
 * read from the global ad counts, the promotion's four lists, the stored texts and the log. A file
 * or address must be set up before the scene is built, since both are picked up at start, while
 * the built-in promotion text is set just after it and falls due eight game seconds in. Several
 * tests let that moment pass to see whether an earlier text cancelled it.
 */
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "services/CrossPromoteFixture.h"
#include "state/Global.h"

namespace {

class ManagerRemoteConfigTest : public CrossPromoteFixture {
protected:
    // Must run before Build, since the file is looked for at start. The stream is a temporary, so
    // the text is flushed and the file closed by the end of that statement.
    void WriteRemoteFile(const std::string& text) {
        std::filesystem::create_directories(folder);
        std::ofstream(folder / ManagerRemoteConfig::fileName) << text;
    }
};

// A tie goes to the even neighbour: 2.5 gives 2, while 1.5 gives 2 and 3.5 gives 4. Plain rounding
// up of halves would turn 2.5 into 3 and 4.5 into 5. Just past the tie, 2.5000001 still gives 2,
// as single precision cannot tell it from 2.5.
TEST_F(ManagerRemoteConfigTest, TheAdRangesAreRoundedHalvesToEven) {
    Build();
    struct Case {
        const char* text;
        int sceneOpen, spGame;
    };
    for (const Case& c : {Case{R"({"sc": 3, "sp": 0})", 3, 0}, Case{R"({"sc": 2.5, "sp": 1.5})", 2, 2},
                          Case{R"({"sc": 3.5, "sp": 4.5, "other": true})", 4, 4}, Case{R"({"sp": 2.49, "sc": 7.51})", 8, 2},
                          Case{R"({"sc": -0.5, "sp": 2.5000001})", 0, 2}}) {
        remote->SetRcAdsRanges(c.text);
        EXPECT_EQ(Global::adPerSceneOpen, c.sceneOpen) << c.text;
        EXPECT_EQ(Global::adPerSPGame, c.spGame) << c.text;
        EXPECT_EQ(ManagerRemoteConfig::rcAdsRanges(), c.text);
    }
    // One line for each of the five texts, so a repeated or skipped log entry fails here.
    EXPECT_EQ(Logged("#ManagerRemoteConfig: Remote Config Retrieved. Key rcAdsRanges"), 5);
}

// Each number applies in turn: a missing "sc" (or one of another type) leaves both, a missing "sp" only the
// second. The text is stored whatever it holds; only what the JSON reader refuses is logged.
TEST_F(ManagerRemoteConfigTest, AnAdRangesTextAppliesUpToItsFirstMissingOrMistypedNumber) {
    Build();
    struct Case {
        const char* text;
        int sceneOpen, spGame;
        bool logged;
    };
    // A 4 or 3 in the expected columns means that number was left alone. The large values sit at
    // the edges of single precision: 2147483520 is 2^31 - 128, the largest such value below 2^31,
    // and -2147483904 is the first one below the int minimum.
    const std::vector<Case> cases = {
        {R"({"sc": 3})", 3, 3, false},
        {R"({"sc": 6, "sp": "1"})", 6, 3, false},
        {R"({"sc": 7, "sp": true})", 7, 3, false},
        {R"({"sc": 8, "sp": null})", 8, 3, false},
        {R"({"sc": 9, "sp": 1e30})", 9, 3, false},
        {R"({"sp": 1})", 4, 3, false},
        {R"({"sc": "2", "sp": 1})", 4, 3, false},
        {R"({"sc": false, "sp": 1})", 4, 3, false},
        {R"({"sc": 1e30, "sp": 1})", 4, 3, false},
        // The int range as single precision reads it: its lowest value is one, 2147483647 reads as 2^31 and is not.
        {R"({"sc": -2147483648, "sp": 1})", std::numeric_limits<int>::min(), 1, false},
        {R"({"sc": -2147483904, "sp": 1})", 4, 3, false},
        {R"({"sc": 5, "sp": 2147483520})", 5, 2147483520, false},
        {R"({"sc": 5, "sp": 2147483647})", 5, 3, false},
        {R"({"sc": 2147483647, "sp": 1})", 4, 3, false},
        {"[4, 3]", 4, 3, false},
        {"", 4, 3, true},
        {"not json", 4, 3, true},
        {R"({"sc": 2, "sp": 1)", 4, 3, true},
    };
    // A running total, because the log is not cleared between cases; the bool of each case adds 0
    // or 1 to it.
    int logged = 0;
    for (const Case& c : cases) {
        // Puts both counts back to known values before each case, so a number that was not applied
        // shows as 4 or 3 and not as a leftover of the case before.
        remote->SetRcAdsRanges(R"({"sc": 4, "sp": 3})");
        remote->SetRcAdsRanges(c.text);
        EXPECT_EQ(Global::adPerSceneOpen, c.sceneOpen) << c.text;
        EXPECT_EQ(Global::adPerSPGame, c.spGame) << c.text;
        EXPECT_EQ(ManagerRemoteConfig::rcAdsRanges(), c.text);
        logged += c.logged;
        EXPECT_EQ(LoggedErrors("#ManagerRemoteConfig: rcAdsRanges not applied: the text "), logged) << c.text;
    }
}

TEST_F(ManagerRemoteConfigTest, TheCrossPromotionListsPairEachUrlWithItsPlatformId) {
    Build();
    auto url = [&](const char* path) { return nlohmann::json(server.Url(path)); };
    const std::string text =
        nlohmann::json{{"vids", {{"urls", {url("/v1"), url("/v2")}}, {"ids", {{"and", {"V1", "V2", "V3"}}, {"ios", {"X"}}}}}},
                       {"pics", {{"urls", {url("/p1"), url("/p2"), url("/p3")}}, {"ids", {{"and", {"P1", "P2", "P3"}}}}}},
                       {"extra", 1}}
            .dump();
    remote->SetRcCrossPromote(text);
    EXPECT_EQ(promote->vidUrls, (std::vector<std::string>{server.Url("/v1"), server.Url("/v2")}));
    // V3 has no url to pair with and is dropped. The "ios" id X does not appear either, as the ids
    // here come from "and".
    EXPECT_EQ(promote->vidIds, (std::vector<std::string>{"V1", "V2"}));  // more ids than urls: the first ones
    EXPECT_EQ(promote->picUrls, (std::vector<std::string>{server.Url("/p1"), server.Url("/p2"), server.Url("/p3")}));
    EXPECT_EQ(promote->picIds, (std::vector<std::string>{"P1", "P2", "P3"}));
    EXPECT_TRUE(promote->hasSetup);
    EXPECT_EQ(ManagerRemoteConfig::rcCrossPromote(), text);
    EXPECT_EQ(Logged("#ManagerRemoteConfig: Remote Config Retrieved. Key rcCrossPromote"), 1);
}

// Without both lists and their "ids" objects nothing changes; otherwise the four lists are emptied and refilled
// pair by pair up to the first pair that cannot be completed, and only a whole text starts the downloads. The
// text is stored in every case.
TEST_F(ManagerRemoteConfigTest, ACrossPromotionTextKeepsThePairsBeforeItsFirstIncompleteOne) {
    using Pairs = std::vector<std::string>;
    struct Case {
        std::string text;
        Pairs vidUrls, vidIds, picUrls, picIds;
        bool setup;
    };
    // A marker in all four lists: still there afterwards means untouched, gone means the lists
    // were emptied.
    const Pairs old = {"old"};
    const std::string okPics = R"("pics": {"urls": ["p1"], "ids": {"and": ["P1"]}})";
    // With urls u and w but only the id U, the pair u/U is kept, w finds no id and the filling
    // stops there. The picture lists come after the videos, so they stay empty even though their
    // own text is whole. In the last row there are no urls, so no pair needs the missing "and" and
    // the text counts as whole.
    const std::vector<Case> cases = {
        // nothing changes
        {"", old, old, old, old, false},
        {"nope", old, old, old, old, false},
        {"[]", old, old, old, old, false},
        {R"({"pics": {"urls": [], "ids": {"and": []}}})", old, old, old, old, false},
        {R"({"vids": {"urls": [], "ids": {"and": []}}})", old, old, old, old, false},
        {R"({"vids": [], "pics": {"urls": [], "ids": {"and": []}}})", old, old, old, old, false},
        {R"({"vids": {"urls": ["u"]}, )" + okPics + "}", old, old, old, old, false},
        {R"({"vids": {"urls": ["u"], "ids": {"and": ["V"]}}, "pics": {"urls": ["p"], "ids": []}})", old, old, old,
         old, false},
        // emptied, then the complete pairs before the first incomplete one
        {R"({"vids": {"urls": ["u"], "ids": {"ios": ["i"]}}, )" + okPics + "}", {}, {}, {}, {}, false},
        {R"({"vids": {"urls": ["u", "w"], "ids": {"and": ["U"]}}, )" + okPics + "}", {"u"}, {"U"}, {}, {}, false},
        {R"({"vids": {"ids": {"and": ["U"]}}, )" + okPics + "}", {}, {}, {}, {}, false},
        {R"({"vids": {"urls": "u", "ids": {"and": ["U"]}}, )" + okPics + "}", {}, {}, {}, {}, false},
        {R"({"vids": {"urls": ["u", 3], "ids": {"and": ["U", "W"]}}, )" + okPics + "}", {"u"}, {"U"}, {}, {}, false},
        {R"({"vids": {"urls": ["u", "w"], "ids": {"and": ["U", 7]}}, )" + okPics + "}", {"u"}, {"U"}, {}, {}, false},
        {R"({"vids": {"urls": ["u"], "ids": {"and": "U"}}, )" + okPics + "}", {}, {}, {}, {}, false},
        {R"({"vids": {"urls": ["u"], "ids": {"and": ["U"]}}, "pics": {"urls": ["p1", "p2"], "ids": {"and": ["P1"]}}})",
         {"u"}, {"U"}, {"p1"}, {"P1"}, false},
        // whole
        {R"({"vids": {"urls": ["u"], "ids": {"and": ["U", "X"]}}, )" + okPics + "}", {"u"}, {"U"}, {"p1"}, {"P1"}, true},
        {R"({"vids": {"urls": [], "ids": {}}, "pics": {"urls": [], "ids": {}}})", {}, {}, {}, {}, true},
    };
    for (const Case& c : cases) {
        // A new scene for each case starts the eight seconds of the built-in text afresh.
        Build();
        promote->hasSetup = true;  // no downloads: Setup is seen through the cancelled built-in text
        promote->vidUrls = promote->vidIds = promote->picUrls = promote->picIds = old;
        // Its id B occurs in none of the cases, so finding it later proves that the built-in text
        // was applied.
        remote->crossPromoteHardCode = R"({"vids": {"urls": ["built"], "ids": {"and": ["B"]}}, "pics": {"urls": [], "ids": {"and": []}}})";
        remote->SetRcCrossPromote(c.text);
        EXPECT_EQ(ManagerRemoteConfig::rcCrossPromote(), c.text);
        EXPECT_EQ(promote->vidUrls, c.vidUrls) << c.text;
        EXPECT_EQ(promote->vidIds, c.vidIds) << c.text;
        EXPECT_EQ(promote->picUrls, c.picUrls) << c.text;
        EXPECT_EQ(promote->picIds, c.picIds) << c.text;
        // A whole text also stops the built-in one; an incomplete one leaves it due.
        Seconds(8.5);
        // Both sides are bools: with setup false the id list must have become B by now, and with
        // setup true it must not.
        EXPECT_EQ(promote->vidIds == Pairs{"B"}, !c.setup) << c.text;
    }
}

// Setup runs for a whole text only: a text whose "and" array is missing leaves the promotion hidden, and a
// whole one after it starts the downloads.
TEST_F(ManagerRemoteConfigTest, AnIncompleteCrossPromotionTextDoesNotStartTheDownloads) {
    Build();
    remote->SetRcCrossPromote(R"({"vids": {"urls": ["http://127.0.0.1:9/v"], "ids": {"ios": ["V"]}}, "pics": {"urls": [], "ids": {}}})");
    EXPECT_FALSE(promote->hasSetup);
    EXPECT_TRUE(promote->vidUrls.empty());
    // The same component takes a second text after a failed one, so the first failure does not
    // block it.
    remote->SetRcCrossPromote(CrossPromoteText({{"http://127.0.0.1:9/v", "V"}}, {}));
    EXPECT_TRUE(promote->hasSetup);
    EXPECT_EQ(promote->vidIds, std::vector<std::string>{"V"});
}

// A document tells whether it was taken: an object whose two values are texts or objects (or absent).
TEST_F(ManagerRemoteConfigTest, ADocumentTellsWhetherItWasTaken) {
    Build();
    struct Case {
        const char* text;
        bool taken;
    };
    // The texts run in order on one component: the second sets the count to 7 and the third to 8.
    // The last carries a valid 9 but is refused for its array, which is why the count must still
    // be 8 after the loop.
    for (const Case& c : {Case{"{}", true}, Case{R"({"rcAdsRanges": "{\"sc\": 7}", "other": 1})", true},
                          Case{R"({"rcAdsRanges": {"sc": 8}})", true}, Case{"[1]", false}, Case{"nope", false},
                          Case{R"({"rcAdsRanges": 5})", false}, Case{R"({"rcCrossPromote": true})", false},
                          Case{R"({"rcAdsRanges": {"sc": 9}, "rcCrossPromote": [1]})", false}}) {
        EXPECT_EQ(remote->ApplyRemoteDocument(c.text), c.taken) << c.text;
    }
    EXPECT_EQ(Global::adPerSceneOpen, 8);  // a refused document applies none of its values
}

// Without a cross-promotion manager to fill, a whole text is kept and still stops the built-in one.
TEST_F(ManagerRemoteConfigTest, AWholeTextWithNoPromotionToFillStillStopsTheBuiltInText) {
    Build();
    // Cleared after Build, so the promotion object still exists and can be checked, but the
    // component has no way to reach it.
    remote->crossPromote = nullptr;
    const std::string text = CrossPromoteText({{"http://127.0.0.1:9/v", "V"}}, {});
    remote->SetRcCrossPromote(text);
    EXPECT_EQ(ManagerRemoteConfig::rcCrossPromote(), text);
    // Runs past the eighth second, when the built-in text would have been logged.
    Seconds(9.0);
    EXPECT_EQ(Logged("HardCodeDelayed"), 0);
    EXPECT_FALSE(promote->hasSetup);
}

TEST_F(ManagerRemoteConfigTest, ATextNestedTooDeepOrTooLargeIsRefusedWithItsReason) {
    // Wraps a 0 in the given number of arrays: nested(2) is "[[0]]".
    auto nested = [](size_t levels) { return std::string(levels, '[') + "0" + std::string(levels, ']'); };
    Build();
    // 64 levels are taken (a number in the innermost array is not a level), 65 are not.
    remote->SetRcAdsRanges(R"({"sc": 4, "sp": 3, "deep": )" + nested(63) + "}");
    // The surrounding object is a level of its own, so 63 arrays make 64 levels and the text
    // applies; the next text has 64 arrays, 65 levels, and neither of its numbers may get through.
    EXPECT_EQ(Global::adPerSceneOpen, 4);
    remote->SetRcAdsRanges(R"({"sc": 6, "sp": 1, "deep": )" + nested(64) + "}");
    EXPECT_EQ(Global::adPerSceneOpen, 4);
    EXPECT_EQ(Global::adPerSPGame, 3);
    EXPECT_EQ(LoggedErrors("rcAdsRanges not applied: the text is nested deeper than 64 levels"), 1);
    promote->hasSetup = true;  // no downloads here
    promote->vidIds = {"kept"};
    // The object and 100 arrays make 101 levels. The text is refused, yet it is still stored, as
    // the check on the stored text below shows.
    const std::string deep = R"({"vids": )" + nested(100) + "}";
    remote->SetRcCrossPromote(deep);
    EXPECT_EQ(LoggedErrors("rcCrossPromote not applied: the text is nested deeper than 64 levels"), 1);
    EXPECT_EQ(ManagerRemoteConfig::rcCrossPromote(), deep);
    EXPECT_EQ(promote->vidIds, std::vector<std::string>{"kept"});

    // A member given as an object was written back as a text level by level: half a million levels overflowed the
    // stack.
    EXPECT_FALSE(remote->ApplyRemoteDocument(R"({"rcCrossPromote": {"vids": )" + nested(500000) + "}}"));
    // The 2 MiB of leading spaces are harmless JSON, so the refusal comes from the size alone; its
    // small object would otherwise set the counts to 1.
    EXPECT_FALSE(remote->ApplyRemoteDocument(std::string(2 << 20, ' ') + R"({"rcAdsRanges": {"sc": 1, "sp": 1}})"));
    EXPECT_EQ(LoggedErrors("Remote configuration ignored: the text is nested deeper than 64 levels"), 1);
    EXPECT_EQ(LoggedErrors("Remote configuration ignored: the text is larger than 1048576 bytes"), 1);
    EXPECT_EQ(Global::adPerSceneOpen, 4);
    // A refused document must not replace the text stored earlier either.
    EXPECT_EQ(ManagerRemoteConfig::rcCrossPromote(), deep);
    const std::string fits = R"({"rcAdsRanges": {"sc": 7, "sp": 1}})";
    // Padding of 1048576 minus the document's own length brings the total to the limit itself,
    // which is still accepted.
    EXPECT_TRUE(remote->ApplyRemoteDocument(std::string((1 << 20) - fits.size(), ' ') + fits));  // exactly 1 MiB
    EXPECT_EQ(Global::adPerSceneOpen, 7);
}

TEST_F(ManagerRemoteConfigTest, ARemoteFileOverAMegabyteIsNotRead) {
    // The object is valid and the spaces after it alone exceed the limit by one byte, so a count
    // of 1 would mean the file was read after all.
    WriteRemoteFile(R"({"rcAdsRanges": {"sc": 1, "sp": 1}})" + std::string((1 << 20) + 1, ' '));
    Build();
    // 5 is the count a fresh scene starts with in these tests.
    EXPECT_EQ(Global::adPerSceneOpen, 5);
    EXPECT_EQ(LoggedErrors("#ManagerRemoteConfig: Remote configuration not read: "), 1);
    EXPECT_EQ(LoggedErrors("remote_config.json is too large"), 1);
    EXPECT_EQ(Logged("Remote configuration read from"), 0);
}

TEST_F(ManagerRemoteConfigTest, TheBuiltInTextAppliesEightGameSecondsAfterStart) {
    Build();
    remote->crossPromoteHardCode = CrossPromoteText({{"http://127.0.0.1:9/v1", "Built"}}, {});
    // Marks the setup as done so that applying the text starts no downloads; its effect is then
    // read from the id list.
    promote->hasSetup = true;
    Seconds(7.9);
    EXPECT_EQ(Logged("HardCodeDelayed"), 0);
    EXPECT_TRUE(promote->vidIds.empty());
    // Brings the clock to 8.1 seconds, just past the due time; at 7.9 nothing had happened yet.
    Seconds(0.2);
    EXPECT_EQ(Logged("#ManagerRemoteConfig: HardCodeDelayed"), 1);
    EXPECT_EQ(promote->vidIds, std::vector<std::string>{"Built"});
    // Ten further seconds show that the text is applied once and does not repeat.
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
    // Set after the file was applied. Its id differs from the file's, so a delayed call that was
    // not cancelled would show up in the list.
    remote->crossPromoteHardCode = CrossPromoteText({{"http://127.0.0.1:9/v1", "Built"}}, {});
    EXPECT_EQ(Global::adPerSceneOpen, 6);
    EXPECT_EQ(Global::adPerSPGame, 1);
    EXPECT_EQ(promote->vidIds, std::vector<std::string>{"FromFile"});
    EXPECT_EQ(Logged("#ManagerRemoteConfig: Remote configuration read from " +
                     (folder / ManagerRemoteConfig::fileName).string()), 1);
    Seconds(9.0);
    EXPECT_EQ(Logged("HardCodeDelayed"), 0);
    EXPECT_EQ(promote->vidIds, std::vector<std::string>{"FromFile"});
}

TEST_F(ManagerRemoteConfigTest, ABrokenRemoteFileIsLoggedAndTheBuiltInTextStillApplies) {
    // The third text is refused as a whole for its number 5, although its other value is
    // acceptable. The fourth is accepted but has no "pics", so it changes no list and leaves the
    // built-in text due.
    for (const std::string& text : {std::string("{ broken"), std::string("[1, 2]"),
                                    std::string(R"({"rcAdsRanges": 5, "rcCrossPromote": "{}"})"),
                                    std::string(R"({"rcCrossPromote": {"vids": 1}})")}) {  // (stored, not logged)
        // The counts are global and outlive a scene, so they return to their starting values
        // before each text.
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
        scene.reset();
    }
    // Counted over the four rounds together: one error for each of the first three texts and none
    // for the fourth.
    EXPECT_EQ(LoggedErrors("#ManagerRemoteConfig: "), 3);
}

TEST_F(ManagerRemoteConfigTest, TheRemoteAddressIsFetchedAtStartAndItsValuesApply) {
    // The two values come in both accepted forms, an object for the ad counts and a text for the
    // promotion. The served 9 and 0 differ from the file's 1 and 1, so the counts tell which
    // source was used.
    server.Route("/config.json", 200,
                 nlohmann::json{{"rcAdsRanges", {{"sc", 9}, {"sp", 0}}},
                                {"rcCrossPromote", CrossPromoteText({}, {{server.Url("/p/a.png"), "Served"}})}}
                     .dump());
    server.Route("/p/a.png", 200, TinyPng());
    WriteRemoteFile(R"({"rcAdsRanges": {"sc": 1, "sp": 1}})");  // the address wins over the file
    platform::PlatformOptions::Current().remoteConfigUrl = server.Url("/config.json");
    Build();
    remote->crossPromoteHardCode = CrossPromoteText({{"http://127.0.0.1:9/v1", "Built"}}, {});
    // The answer arrives while frames run, so the test waits until the promotion is shown, which
    // also needs the picture to be downloaded.
    ASSERT_TRUE(RunUntil([&] { return Shown(); }));
    EXPECT_EQ(Global::adPerSceneOpen, 9);
    EXPECT_EQ(Global::adPerSPGame, 0);
    EXPECT_EQ(EntryIds(), std::vector<std::string>{"Served"});
    EXPECT_EQ(Logged("#ManagerRemoteConfig: Fetching the remote configuration from " + server.Url("/config.json")), 1);
    EXPECT_EQ(Logged("Remote configuration read from"), 0);  // the file is not read at all
    Seconds(9.0);
    EXPECT_EQ(Logged("HardCodeDelayed"), 0);
}

// The component gone before the server answers: the answer changes nothing and logs nothing.
TEST_F(ManagerRemoteConfigTest, AnAnswerThatArrivesAfterTheComponentIsGoneDoesNothing) {
    server.Route("/late.json", 200, R"({"rcAdsRanges": {"sc": 9, "sp": 9}})");
    platform::PlatformOptions::Current().remoteConfigUrl = server.Url("/late.json");
    Build();
    // Destroyed straight after the build, before any frame has run in which the answer could be
    // handled.
    scene->Destroy(remote->gameObject());
    RunFor(0.5);
    // Proves that the request did go out; without it the silence checked below could simply mean
    // that nothing was fetched.
    EXPECT_EQ(server.RequestsFor("/late.json"), 1);
    EXPECT_EQ(Global::adPerSceneOpen, 5);
    EXPECT_EQ(Logged("Remote Config Retrieved"), 0);
    EXPECT_EQ(LoggedErrors("Remote configuration not fetched"), 0);
}

TEST_F(ManagerRemoteConfigTest, ARemoteAddressThatFailsOrServesABrokenTextLeavesTheBuiltInValues) {
    // The closing brace of the outer object is missing, so the answer arrives with status 200 but
    // cannot be parsed.
    server.Route("/broken.json", 200, R"({"rcAdsRanges": {"sc": 1, "sp": 1})");
    server.Route("/refused.json", 500, R"({"rcAdsRanges": {"sc": 1, "sp": 1}})");  // a whole document, not the answer
    // The first path has no route on the server, the second has a bad body and the third a bad
    // status. All three must end the same way.
    for (const std::string& path : {std::string("/missing"), std::string("/broken.json"), std::string("/refused.json")}) {
        Global::ResetForTests();
        platform::PlatformOptions::Current().remoteConfigUrl = server.Url(path);
        Build();
        remote->crossPromoteHardCode = CrossPromoteText({{"http://127.0.0.1:9/v1", "Built"}}, {});
        promote->hasSetup = true;
        // Waits for the request and for its logged error, as the checks below would pass too early
        // on values that have not yet been touched.
        ASSERT_TRUE(RunUntil([&] { return server.RequestsFor(path) == 1 && LoggedErrors("#ManagerRemoteConfig: ") > 0; }))
            << path;
        EXPECT_EQ(Global::adPerSceneOpen, 5) << path;
        EXPECT_EQ(Global::adPerSPGame, 2) << path;
        Seconds(8.1);
        // A failed fetch does not cancel the built-in text, which still arrives after eight
        // seconds.
        EXPECT_EQ(promote->vidIds, std::vector<std::string>{"Built"}) << path;
        scene.reset();
        // The wait above looks for more than zero errors, so lines left from the previous path
        // would end it too soon.
        lines.clear();
    }
}

}  // namespace
