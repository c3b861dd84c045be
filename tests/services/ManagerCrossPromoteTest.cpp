#include <string>
#include <vector>

#include "platform/DesktopDeviceFunctions.h"
#include "services/CrossPromoteFixture.h"

namespace {

class ManagerCrossPromoteTest : public CrossPromoteFixture {
protected:
    // Two videos, each body naming its file, and three pictures on the server.
    void ServeFiveFiles() {
        for (const char* name : {"/v/a.mp4", "/v/b.mp4"}) server.Route(name, 200, std::string("body of ") + name);
        for (const char* name : {"/p/a.png", "/p/b.png", "/p/c.png"}) server.Route(name, 200, TinyPng());
    }
    std::string FiveFilesText() const {
        return CrossPromoteText({{server.Url("/v/a.mp4"), "GameA"}, {server.Url("/v/b.mp4"), "GameB"}},
                                {{server.Url("/p/a.png"), "GameA"}, {server.Url("/p/b.png"), "GameB"},
                                 {server.Url("/p/c.png"), "GameC"}});
    }
    auto& Device() { return static_cast<platform::DesktopDeviceFunctions&>(platform::Services::Device()); }
};

TEST_F(ManagerCrossPromoteTest, EveryPromotedGameIsCachedAndThePromotionShowsWhenTheLastFileIsIn) {
    ServeFiveFiles();
    Build();
    remote->SetRcCrossPromote(FiveFilesText());
    EXPECT_FALSE(Shown());
    ASSERT_TRUE(RunUntil([&] { return Shown(); })) << "checkCount " << promote->checkCount;
    EXPECT_EQ(promote->checkCount, 5);
    EXPECT_EQ(CachedText("GameA.mp4"), "body of /v/a.mp4");
    EXPECT_EQ(CachedText("GameB.mp4"), "body of /v/b.mp4");
    EXPECT_EQ(CachedText("GameA.png"), TinyPng());
    EXPECT_EQ(CachedText("GameC.png"), TinyPng());
    EXPECT_EQ(CacheFiles(), (std::vector<std::string>{"GameA.mp4", "GameA.png", "GameB.mp4", "GameB.png", "GameC.png"}));
    EXPECT_EQ(Logged("#ManagerCrossPromote: Video Downloaded: GameA"), 1);
    EXPECT_EQ(Logged("#ManagerCrossPromote: Video Downloaded: GameB"), 1);
    EXPECT_EQ(Logged("#ManagerCrossPromote: Photo Downloaded: GameC"), 1);
    EXPECT_EQ(EntryIds(), (std::vector<std::string>{"GameA", "GameB", "GameC"}));
    EXPECT_EQ(player->url(), "file://" + (UtilScript::CacheFolder() / "GameA.mp4").string());

    // A later text refills the lists but the screen stays as it is, and nothing is fetched again.
    const int requests = server.Requests();
    remote->SetRcCrossPromote(CrossPromoteText({{server.Url("/v/b.mp4"), "GameB"}}, {}));
    RunFor(0.2);
    EXPECT_EQ(promote->vidIds, std::vector<std::string>{"GameB"});
    EXPECT_TRUE(promote->picIds.empty());
    EXPECT_EQ(EntryIds().size(), 3u);
    EXPECT_EQ(server.Requests(), requests);
}

TEST_F(ManagerCrossPromoteTest, WithEveryFileCachedThePromotionShowsDuringSetupWithoutARequest) {
    for (const char* name : {"GameA.mp4", "GameA.png", "GameB.png"}) {
        UtilScript::CacheCreate(name, std::vector<uint8_t>{'x'});
    }
    Build();
    remote->SetRcCrossPromote(CrossPromoteText({{server.Url("/v/a.mp4"), "GameA"}},
                                               {{server.Url("/p/a.png"), "GameA"}, {server.Url("/p/b.png"), "GameB"}}));
    EXPECT_TRUE(Shown());
    EXPECT_EQ(EntryIds(), (std::vector<std::string>{"GameA", "GameB"}));
    RunFor(0.2);
    EXPECT_EQ(server.Requests(), 0);
}

TEST_F(ManagerCrossPromoteTest, OneFailingDownloadKeepsThePromotionHiddenForThisRun) {
    ServeFiveFiles();
    server.Route("/p/b.png", 500, "server trouble");
    Build();
    remote->SetRcCrossPromote(FiveFilesText());
    ASSERT_TRUE(RunUntil([&] { return promote->checkCount == 4; }));
    RunFor(0.3);
    EXPECT_FALSE(Shown());
    EXPECT_FALSE(Cached("GameB.png"));
    EXPECT_TRUE(Cached("GameA.png"));
    EXPECT_EQ(Logged("Photo Downloaded: GameB"), 0);
    EXPECT_EQ(server.RequestsFor("/p/b.png"), 1);  // not retried
    EXPECT_TRUE(EntryIds().empty());
}

TEST_F(ManagerCrossPromoteTest, AnIdMarkedForAFreshDownloadReplacesItsCachedFileAndDropsTheMark) {
    UtilScript::CacheCreate("GameA.mp4", std::vector<uint8_t>{'o', 'l', 'd'});
    const std::string oldPicture = TinyPng();
    UtilScript::CacheCreate("GameA.png", std::vector<uint8_t>(oldPicture.begin(), oldPicture.end()));
    server.Route("/v/a.mp4", 200, "new video");
    Build();
    remote->SetRcCrossPromote(CrossPromoteText({{server.Url("/v/a.mp4"), "Game!A!"}}, {{server.Url("/p/a.png"), "GameA"}}));
    EXPECT_FALSE(Cached("GameA.mp4"));  // deleted before the cache is consulted
    EXPECT_EQ(promote->vidIds, std::vector<std::string>{"GameA"});
    ASSERT_TRUE(RunUntil([&] { return Shown(); }));
    EXPECT_EQ(CachedText("GameA.mp4"), "new video");
    EXPECT_EQ(CachedText("GameA.png"), oldPicture);  // unmarked: the cached picture stays
    EXPECT_EQ(server.RequestsFor("/v/a.mp4"), 1);
    EXPECT_EQ(server.RequestsFor("/p/a.png"), 0);
    promote->OpenCrossPromote();
    EXPECT_EQ(Device().LastOpened(), platform::PlatformOptions::Current().webStoreAddress + "com.Quarvel.GameA");
}

TEST_F(ManagerCrossPromoteTest, AnIdThatIsNotAPlainNameIsRefusedBeforeAnyUse) {
    server.Route("/p/ok.png", 200, TinyPng());
    const std::vector<std::string> unsafe = {"../evil", "sub/evil", "..", ".", "", "https://evil.example/x",
                                             "back\\slash", "sp ace", "semi;colon", "!", "nul\x01", "Ünicode"};
    std::vector<std::pair<std::string, std::string>> pictures;
    for (size_t i = 0; i < unsafe.size(); ++i) pictures.push_back({server.Url("/p/bad" + std::to_string(i)), unsafe[i]});
    pictures.push_back({server.Url("/p/ok.png"), "Ok.Game_2-b"});
    // A file the "../evil" id would have deleted were it used as a path.
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "evil.png") << "outside the cache";
    Build();
    remote->SetRcCrossPromote(CrossPromoteText({}, pictures));
    ASSERT_TRUE(RunUntil([&] { return Shown(); }));
    EXPECT_EQ(EntryIds(), std::vector<std::string>{"Ok.Game_2-b"});
    EXPECT_EQ(server.Requests(), 1);  // none for a refused id
    EXPECT_EQ(CacheFiles(), std::vector<std::string>{"Ok.Game_2-b.png"});
    EXPECT_TRUE(std::filesystem::exists(folder / "evil.png"));
    EXPECT_EQ(LoggedErrors("#ManagerCrossPromote: Refused the unsafe id"), static_cast<int>(unsafe.size()));

    for (const std::string& id : {std::string("../evil"), std::string("x&y=z"), std::string("a/b")}) {
        ManagerCrossPromote::OpenGame(id);
        EXPECT_EQ(Device().LastOpened(), "") << id;
    }
    EXPECT_EQ(LoggedErrors("Refused to open a game with the unsafe id"), 3);
}

TEST_F(ManagerCrossPromoteTest, AStalledOrOversizedDownloadNeverLeavesAFileInTheCache) {
    server.Route("/p/ok.png", 200, "fine");
    Build();
    remote->SetRcCrossPromote(CrossPromoteText(
        {{server.Url("/slow"), "Stalled"}, {server.Url("/stream/200000"), "Endless"}},
        {{server.Url("/size/100000"), "Huge"}, {server.Url("/p/ok.png"), "Fine"}}));
    ASSERT_TRUE(RunUntil([&] { return LoggedErrors("#CurlHttpClient:") == 3; }, 15.0));
    RunFor(0.3);
    EXPECT_EQ(CacheFiles(), std::vector<std::string>{"Fine.png"});  // no partial file under any name
    EXPECT_EQ(promote->checkCount, 1);
    EXPECT_FALSE(Shown());
}

TEST_F(ManagerCrossPromoteTest, AnswersThatArriveAfterTheComponentIsGoneDoNothing) {
    server.Route("/p/a.png", 200, std::string(50000, 'p'));
    Build();
    remote->SetRcCrossPromote(CrossPromoteText({}, {{server.Url("/p/a.png"), "GameA"}}));
    scene->Destroy(promote->gameObject());
    RunFor(0.5);
    EXPECT_EQ(server.RequestsFor("/p/a.png"), 1);
    EXPECT_EQ(Logged("Photo Downloaded"), 0);
    EXPECT_TRUE(CacheFiles().empty());
}

TEST_F(ManagerCrossPromoteTest, AFileTheCacheCannotTakeIsLoggedAndDoesNotCount) {
    server.Route("/p/a.png", 200, "picture");
    std::filesystem::create_directories(folder);
    std::ofstream(UtilScript::CacheFolder()) << "a file where the cache folder should be";
    Build();
    remote->SetRcCrossPromote(CrossPromoteText({}, {{server.Url("/p/a.png"), "GameA"}}));
    ASSERT_TRUE(RunUntil([&] { return LoggedErrors("#ManagerCrossPromote: Could not write GameA.png to the cache") == 1; }));
    RunFor(0.2);
    EXPECT_EQ(promote->checkCount, 0);
    EXPECT_FALSE(Shown());
}

TEST_F(ManagerCrossPromoteTest, AnInstalledGameStartsAndAMissingOneOpensItsStorePage) {
    platform::PlatformOptions::Current().installedPackages = {"com.Quarvel.Installed"};
    platform::Services::Reset();
    Build();
    promote->OpenCrossPromote();  // no video yet: nothing to open
    EXPECT_EQ(Device().LastOpened(), "");
    EXPECT_EQ(Logged("starting app"), 0);
    ManagerCrossPromote::OpenGame("Installed");
    EXPECT_EQ(Logged("starting app com.Quarvel.Installed"), 1);
    EXPECT_EQ(Device().LastOpened(), "");
    ManagerCrossPromote::OpenGame("Missing");
    EXPECT_EQ(Device().LastOpened(), platform::PlatformOptions::Current().webStoreAddress + "com.Quarvel.Missing");
    ItemMoreGame& entry = scene->CreateObject("Entry").AddComponent<ItemMoreGame>();
    entry.Set(nullptr, "Other");
    entry.OpenMoreGames();
    EXPECT_EQ(Device().LastOpened(), platform::PlatformOptions::Current().webStoreAddress + "com.Quarvel.Other");
}

TEST_F(ManagerCrossPromoteTest, TheVideosLoopInOrderAndAClipThatDoesNotDecodeIsSkipped) {
    const std::string shortClip = MakeClip(folder / "clips", "short.mp4", 0.3);
    if (shortClip.empty()) GTEST_SKIP() << "ffmpeg could not make the test clips (scripts/setup installs it)";
    server.Route("/v/1.mp4", 200, shortClip);
    server.Route("/v/2.mp4", 200, "this is not a video");
    server.Route("/v/3.mp4", 200, shortClip);
    server.Route("/p/1.png", 200, TinyPng());
    Build();
    remote->SetRcCrossPromote(CrossPromoteText(
        {{server.Url("/v/1.mp4"), "One"}, {server.Url("/v/2.mp4"), "Two"}, {server.Url("/v/3.mp4"), "Three"}},
        {{server.Url("/p/1.png"), "One"}}));
    ASSERT_TRUE(RunUntil([&] { return Shown(); }));
    ASSERT_NE(content->children().front()->GetComponent<engine::Image>()->sprite, nullptr);  // the cached picture

    // The clips that start, in order: the one that does not decode is tried and passed over.
    auto clipName = [&] {
        std::string url = player->url();
        return url.substr(url.rfind('/') + 1);
    };
    std::vector<std::string> started{clipName()};
    ASSERT_TRUE(RunUntil([&] {
        if (player->isPlaying() && clipName() != started.back()) started.push_back(clipName());
        return started.size() >= 6;
    }, 20.0));
    EXPECT_EQ(started, (std::vector<std::string>{"One.mp4", "Two.mp4", "Three.mp4", "One.mp4", "Two.mp4", "Three.mp4"}));
    EXPECT_EQ(LoggedErrors("No promotional video could be played"), 0);
    // Tapping the video while the third one plays opens the third game.
    ASSERT_TRUE(RunUntil([&] { return promote->gameIndex == 2 && player->isPlaying(); }, 10.0));
    promote->OpenCrossPromote();
    EXPECT_EQ(Device().LastOpened(), platform::PlatformOptions::Current().webStoreAddress + "com.Quarvel.Three");
}

TEST_F(ManagerCrossPromoteTest, WhenNoClipDecodesTheLoopGivesUpInsteadOfSpinning) {
    server.Route("/v/1.mp4", 200, "garbage one");
    server.Route("/v/2.mp4", 200, "garbage two");
    Build();
    remote->SetRcCrossPromote(CrossPromoteText({{server.Url("/v/1.mp4"), "One"}, {server.Url("/v/2.mp4"), "Two"}}, {}));
    ASSERT_TRUE(RunUntil([&] { return Shown(); }));
    ASSERT_TRUE(RunUntil([&] { return LoggedErrors("No promotional video could be played") == 1; }));
    RunFor(0.3);
    EXPECT_EQ(LoggedErrors("No promotional video could be played"), 1);
    EXPECT_EQ(LoggedErrors("#VideoPlayer: cannot play"), 2);
    EXPECT_FALSE(player->isPlaying());
}

}  // namespace
