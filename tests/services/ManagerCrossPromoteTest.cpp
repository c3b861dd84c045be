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
    promote->maxVideoBytes = 1;  // a file of exactly its limit is kept
    promote->maxPictureBytes = 1;
    remote->SetRcCrossPromote(CrossPromoteText({{server.Url("/v/a.mp4"), "GameA"}},
                                               {{server.Url("/p/a.png"), "GameA"}, {server.Url("/p/b.png"), "GameB"}}));
    EXPECT_TRUE(Shown());
    EXPECT_EQ(EntryIds(), (std::vector<std::string>{"GameA", "GameB"}));
    RunFor(0.2);
    EXPECT_EQ(server.Requests(), 0);
    EXPECT_EQ(Logged("cached files no longer promoted"), 0);  // nothing removed, nothing said
}

// A cached file is judged by its own kind's limit: a video by the videos', a picture by the pictures'.
TEST_F(ManagerCrossPromoteTest, ACachedFileIsKeptOrRemovedByItsOwnKindsLimit) {
    struct Case {
        std::int64_t videoLimit, pictureLimit;
        std::vector<std::string> kept;
    };
    const Case cases[] = {
        {3, 1, {"A.mp4", "GameA.png"}},  // the 3-byte video fits, the 3-byte picture does not
        {1, 3, {"GameA.png", "GameB.png"}},  // and the other way round
    };
    for (const Case& c : cases) {
        scene.reset();
        std::filesystem::remove_all(UtilScript::CacheFolder());
        UtilScript::CacheCreate("A.mp4", std::vector<uint8_t>{'x', 'y', 'z'});  // a one-letter id
        UtilScript::CacheCreate("GameA.png", std::vector<uint8_t>{'x'});
        UtilScript::CacheCreate("GameB.png", std::vector<uint8_t>{'x', 'y', 'z'});
        Build();
        promote->maxVideoBytes = c.videoLimit;
        promote->maxPictureBytes = c.pictureLimit;
        remote->SetRcCrossPromote(CrossPromoteText({{server.Url("/v/a.mp4"), "A"}},
                                                   {{server.Url("/p/a.png"), "GameA"}, {server.Url("/p/b.png"), "GameB"}}));
        EXPECT_EQ(CacheFiles(), c.kept) << "video limit " << c.videoLimit;
    }
}

TEST_F(ManagerCrossPromoteTest, OneFailingDownloadKeepsThePromotionHiddenForThisRun) {
    ServeFiveFiles();
    // Replaces the good answer that ServeFiveFiles() registered for this path.
    server.Route("/p/b.png", 500, "server trouble");
    Build();
    remote->SetRcCrossPromote(FiveFilesText());
    // Four of the five files arrive. The wait after it gives a retry or a late showing time to
    // turn up before the checks rule them out.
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

// Lists of unequal length (set by hand) pair up to the shorter one; the rest is dropped, never read.
TEST_F(ManagerCrossPromoteTest, ListsOfUnequalLengthPairUpToTheShorter) {
    server.Route("/v0", 200, "v0");
    server.Route("/p0", 200, TinyPng());
    Build();
    promote->videoPlayer = nullptr;
    promote->vidIds = {"V0", "V1", "V2"};
    promote->vidUrls = {server.Url("/v0")};
    promote->picIds = {"P0"};
    promote->picUrls = {server.Url("/p0"), server.Url("/p1"), server.Url("/p2")};
    promote->Setup();
    EXPECT_EQ(promote->vidIds, std::vector<std::string>{"V0"});
    EXPECT_EQ(promote->vidUrls, std::vector<std::string>{server.Url("/v0")});
    EXPECT_EQ(promote->picIds, std::vector<std::string>{"P0"});
    EXPECT_EQ(promote->picUrls, std::vector<std::string>{server.Url("/p0")});
    ASSERT_TRUE(RunUntil([&] { return Shown(); }));
    EXPECT_EQ(server.Requests(), 2);
}

TEST_F(ManagerCrossPromoteTest, AStalledOrOversizedDownloadNeverLeavesAFileInTheCache) {
    server.Route("/p/ok.png", 200, "fine");
    Build();
    remote->SetRcCrossPromote(CrossPromoteText(
        {{server.Url("/slow"), "Stalled"}, {server.Url("/stream/200000"), "Endless"}},
        {{server.Url("/size/100000"), "Huge"}, {server.Url("/p/ok.png"), "Fine"}}));
    // Three of the four downloads fail: one stalls and two are too large. The long limit is for
    // the stalled one, which ends only when the client gives up on it.
    ASSERT_TRUE(RunUntil([&] { return LoggedErrors("#CurlHttpClient:") == 3; }, 15.0));
    RunFor(0.3);
    EXPECT_EQ(CacheFiles(), std::vector<std::string>{"Fine.png"});  // no partial file under any name
    // Only the good file counts, and one of four is not enough to show the promotion.
    EXPECT_EQ(promote->checkCount, 1);
    EXPECT_FALSE(Shown());
}

TEST_F(ManagerCrossPromoteTest, AnswersThatArriveAfterTheComponentIsGoneDoNothing) {
    server.Route("/p/a.png", 200, std::string(50000, 'p'));
    Build();
    remote->SetRcCrossPromote(CrossPromoteText({}, {{server.Url("/p/a.png"), "GameA"}}));
    // Destroyed before the loop runs, so the answer comes back to a component that no longer
    // exists.
    scene->Destroy(promote->gameObject());
    RunFor(0.5);
    // The request did go out, so the empty cache below means that its answer was dropped.
    EXPECT_EQ(server.RequestsFor("/p/a.png"), 1);
    EXPECT_EQ(Logged("Photo Downloaded"), 0);
    EXPECT_TRUE(CacheFiles().empty());
}

TEST_F(ManagerCrossPromoteTest, AFileTheCacheCannotTakeIsLoggedAndDoesNotCount) {
    server.Route("/p/a.png", 200, "picture");
    std::filesystem::create_directories(folder);
    // A plain file at the folder's path makes every write to the cache fail, although the download
    // itself succeeds.
    std::ofstream(UtilScript::CacheFolder()) << "a file where the cache folder should be";
    Build();
    remote->SetRcCrossPromote(CrossPromoteText({}, {{server.Url("/p/a.png"), "GameA"}}));
    ASSERT_TRUE(RunUntil([&] { return LoggedErrors("#ManagerCrossPromote: Could not write GameA.png to the cache") == 1; }));
    RunFor(0.2);
    EXPECT_EQ(promote->checkCount, 0);
    EXPECT_FALSE(Shown());
}

TEST_F(ManagerCrossPromoteTest, AnInstalledGameStartsAndAMissingOneOpensItsStorePage) {
    // Set before the reset and Build(), so the services used here start out with this package
    // installed.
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
    // An entry opens its game by id alone, so a missing picture does not matter here.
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

    // The clips that start, in order: the one that does not decode is tried and passed over, each round again (a
    // clip played to its end starts the count of failures in a row over, so three rounds never give up).
    auto clipName = [&] {
        std::string url = player->url();
        return url.substr(url.rfind('/') + 1);
    };
    std::vector<std::string> started{clipName()};
    ASSERT_TRUE(RunUntil([&] {
        if (player->isPlaying() && clipName() != started.back()) started.push_back(clipName());
        return started.size() >= 9;
    }, 30.0));
    EXPECT_EQ(started, (std::vector<std::string>{"One.mp4", "Two.mp4", "Three.mp4", "One.mp4", "Two.mp4", "Three.mp4",
                                                 "One.mp4", "Two.mp4", "Three.mp4"}));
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
    // The promotion waits for files in the cache and not for clips that play, so it shows even
    // with two broken ones.
    ASSERT_TRUE(RunUntil([&] { return Shown(); }));
    ASSERT_TRUE(RunUntil([&] { return LoggedErrors("No promotional video could be played") == 1; }));
    // A loop that started over would log more errors in this time.
    RunFor(0.3);
    EXPECT_EQ(LoggedErrors("No promotional video could be played"), 1);
    // One error for each of the two clips: both are tried once before the loop gives up.
    EXPECT_EQ(LoggedErrors("#VideoPlayer: cannot play"), 2);
    EXPECT_FALSE(player->isPlaying());
}

// A configuration cannot make the game keep without bound: past the count of each kind the entries are dropped,
// a body over its kind's limit is not kept, and one that would take the cache past its total is not written.
TEST_F(ManagerCrossPromoteTest, DownloadsAreCappedInNumberEachFileAndTheWholeCache) {
    struct Case {
        const char* name;
        int videos, pictures;  // listed
        size_t videoBytes;     // each video's body
        size_t keptVideos, keptPictures;
        size_t cachedVideos, cachedPictures;
        bool shown;
        const char* logged;
    };
    const std::vector<Case> cases = {
        {"within every limit", 2, 1, 1000, 2, 1, 2, 1, true, ""},
        {"too many", 4, 3, 1000, 3, 2, 3, 2, true, "4 promoted videos listed; the first 3 are kept"},
        {"a video over its limit", 2, 1, 5000, 2, 1, 0, 1, false, "#CurlHttpClient:"},
        {"past the cache's total", 3, 1, 3000, 3, 1, 2, 1, false, "would take the promotion files past 8000 bytes"},
        {"exactly the cache's total", 2, 1, 3000, 2, 1, 2, 1, true, ""},  // the total set to what the files take
    };
    const std::string png = TinyPng();
    int round = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ++round;
        std::filesystem::remove_all(UtilScript::CacheFolder());
        Build();
        promote->videoPlayer = nullptr;  // the bodies are not clips: nothing plays them here
        promote->maxVideos = 3;
        promote->maxPictures = 2;
        promote->maxVideoBytes = 4000;
        promote->maxPictureBytes = static_cast<std::int64_t>(png.size() + 100);  // each kind has its own limit
        const bool exact = std::string(c.name) == "exactly the cache's total";
        promote->maxCacheBytes = exact ? static_cast<std::int64_t>(2 * c.videoBytes + png.size()) : 8000;
        const size_t videoBytes = c.videoBytes;
        std::vector<std::pair<std::string, std::string>> videos, pictures;
        for (int i = 0; i < c.videos; ++i) {
            const std::string path = "/" + std::to_string(round) + "/v" + std::to_string(i);
            server.Route(path, 200, std::string(videoBytes, 'v'));
            videos.push_back({server.Url(path), "G" + std::to_string(i)});
        }
        for (int i = 0; i < c.pictures; ++i) {
            const std::string path = "/" + std::to_string(round) + "/p" + std::to_string(i);
            server.Route(path, 200, png);
            pictures.push_back({server.Url(path), "P" + std::to_string(i)});
        }
        remote->SetRcCrossPromote(CrossPromoteText(videos, pictures));
        EXPECT_EQ(promote->vidIds.size(), c.keptVideos);
        EXPECT_EQ(promote->picIds.size(), c.keptPictures);
        auto count = [&](const char* extension) {
            const auto files = CacheFiles();
            return static_cast<size_t>(std::count_if(files.begin(), files.end(), [&](const std::string& name) {
                return name.size() > 4 && name.substr(name.size() - 4) == extension;
            }));
        };
        const size_t wanted = c.cachedVideos + c.cachedPictures;
        RunUntil([&] { return Shown() || (CacheFiles().size() == wanted && LoggedErrors(c.logged) > 0); });
        RunFor(0.2);
        EXPECT_EQ(count(".mp4"), c.cachedVideos);
        EXPECT_EQ(count(".png"), c.cachedPictures);
        EXPECT_EQ(CacheFiles().size(), wanted);
        EXPECT_EQ(Shown(), c.shown);
        EXPECT_EQ(LoggedErrors("promoted videos listed") > 0, c.videos > 3) << "the cut is logged when there is one";
        if (*c.logged) {
            EXPECT_GE(LoggedErrors(c.logged), 1) << c.logged;
        }
        scene.reset();
        lines.clear();
    }
}

// Setup keeps in the cache only what the lists name: files of games no longer promoted and leftovers of
// interrupted writes go; a listed file that does not decode (a picture without a sprite, a clip the player cannot
// play) is removed once found, so the next launch downloads it again.
TEST_F(ManagerCrossPromoteTest, FilesAlreadyCachedCountTowardTheCachesTotal) {
    const std::string png = TinyPng();
    UtilScript::CacheCreate("Old.png", std::vector<uint8_t>(png.begin(), png.end()));
    server.Route("/p/new", 200, png);
    Build();
    promote->maxCacheBytes = static_cast<std::int64_t>(2 * png.size() - 1);
    remote->SetRcCrossPromote(CrossPromoteText({}, {{server.Url("/p/old"), "Old"}, {server.Url("/p/new"), "New"}}));
    ASSERT_TRUE(RunUntil([&] { return LoggedErrors("New.png would take the promotion files past") > 0; }));
    RunFor(0.2);
    EXPECT_FALSE(Cached("New.png"));
    EXPECT_FALSE(Shown());
}

TEST_F(ManagerCrossPromoteTest, TheCacheKeepsOnlyListedFilesThatDecode) {
    const std::string png = TinyPng();
    const std::vector<uint8_t> picture(png.begin(), png.end());
    for (const char* name : {"Old.mp4", "Old.png", "Kept.png", ".Kept.png.partial", "Broken.png", "Bad.mp4"}) {
        UtilScript::CacheCreate(name, std::string_view(name) == "Kept.png" ? picture : std::vector<uint8_t>{'x'});
    }
    Build();
    ASSERT_EQ(CacheFiles().size(), 6u);
    std::filesystem::create_directories(UtilScript::CacheFolder() / "Folder");  // not a file: left alone
    remote->SetRcCrossPromote(CrossPromoteText({{server.Url("/v/bad"), "Bad"}},
                                               {{server.Url("/p/k"), "Kept"}, {server.Url("/p/b"), "Broken"}}));
    ASSERT_TRUE(Shown()) << "every listed file was there";
    EXPECT_EQ(Logged("Removed 3 cached files no longer promoted"), 1);
    ASSERT_TRUE(RunUntil([&] { return !Cached("Bad.mp4"); }));
    EXPECT_EQ(CacheFiles(), (std::vector<std::string>{"Folder", "Kept.png"}));
    EXPECT_EQ(LoggedErrors("Cached Broken.png does not decode"), 1);
    EXPECT_EQ(LoggedErrors("Cached Bad.mp4 does not decode"), 1);
    EXPECT_EQ(server.Requests(), 0);

    // The next launch downloads the two again and shows them.
    server.Route("/v/bad", 200, "a clip");
    server.Route("/p/b", 200, png);
    scene.reset();
    Build();
    remote->SetRcCrossPromote(CrossPromoteText({{server.Url("/v/bad"), "Bad"}},
                                               {{server.Url("/p/k"), "Kept"}, {server.Url("/p/b"), "Broken"}}));
    ASSERT_TRUE(RunUntil([&] { return Shown(); }));
    EXPECT_EQ(server.RequestsFor("/v/bad"), 1);
    EXPECT_EQ(server.RequestsFor("/p/b"), 1);
    EXPECT_EQ(server.RequestsFor("/p/k"), 0);
}

// Where no video plays (a build without video decoding, or no video listed) the tile shows the first promoted
// game's picture and its tap opens that game; where a video plays the tile keeps to the video. A build without
// decoding downloads no video at all (and logs no error for them).
TEST_F(ManagerCrossPromoteTest, WhereNoVideoPlaysTheTileShowsTheFirstPromotedGamesPicture) {
    struct Case {
        const char* name;
        bool playsVideos;
        bool listVideos;
        std::string firstPicture;  // the body of /p/a.png
        bool pictureShown;
        bool withList = true;  // the more-games list is there (it drops a picture that does not decode first)
    };
    const std::string png = TinyPng();
    const Case cases[] = {
        {"no decoding here", false, true, png, true},
        {"no video listed", true, false, png, true},
        {"a video listed that plays", true, true, png, false},
        {"no decoding, a picture that does not decode", false, true, "not a picture", false},
        {"no decoding, no list, a picture that does not decode", false, true, "not a picture", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        scene.reset();
        platform::Services::Reset();
        {
            std::lock_guard lock(logMutex);
            lines.clear();
        }
        for (const std::string& file : CacheFiles()) UtilScript::CacheDelete(file);
        server.Route("/v/a.mp4", 200, "body of /v/a.mp4");
        server.Route("/p/a.png", 200, c.firstPicture);
        server.Route("/p/b.png", 200, png);
        Build();
        engine::GameObject& tile = scene->CreateObject("TilePicture", opening);
        auto& picture = tile.AddComponent<engine::Image>();
        tile.SetActive(false);
        promote->tilePicture = &picture;
        promote->playsVideos = c.playsVideos;
        if (!c.withList) promote->moreGamesItem = nullptr;
        const int videoRequests = server.RequestsFor("/v/a");
        std::vector<std::pair<std::string, std::string>> videos;
        if (c.listVideos) videos.push_back({server.Url("/v/a.mp4"), "GameA"});
        remote->SetRcCrossPromote(
            CrossPromoteText(videos, {{server.Url("/p/a.png"), "GameA"}, {server.Url("/p/b.png"), "GameB"}}));
        ASSERT_TRUE(RunUntil([&] { return Shown(); }));
        EXPECT_EQ(tile.activeSelf(), c.pictureShown);
        EXPECT_EQ(picture.sprite != nullptr, c.pictureShown);
        if (c.withList) {
            EXPECT_EQ(EntryIds(), (std::vector<std::string>{"GameA", "GameB"}));
        }
        if (!c.pictureShown && !c.playsVideos) {
            EXPECT_FALSE(Cached("GameA.png")) << "the picture that does not decode is dropped";
            EXPECT_EQ(LoggedErrors("Cached GameA.png does not decode"), 1);
        }
        if (!c.playsVideos) {
            RunFor(0.2);
            EXPECT_EQ(server.RequestsFor("/v/a"), videoRequests) << "no video is downloaded";
            EXPECT_FALSE(Cached("GameA.mp4"));
            EXPECT_TRUE(player->url().empty());
            EXPECT_EQ(Logged("Videos do not play here: the tile shows the promoted game's picture"), 1);
            EXPECT_EQ(LoggedErrors("video"), 0);
        }
        ASSERT_EQ(Device().LastOpened(), "");
        promote->OpenCrossPromote();
        // The tile opens the game it shows: the picture's where no video plays, else the video's.
        EXPECT_EQ(Device().LastOpened(), platform::PlatformOptions::Current().webStoreAddress + "com.Quarvel.GameA");
        if (!c.playsVideos) {
            // A later text lists a video again: the tile still opens the pictured game only.
            remote->SetRcCrossPromote(CrossPromoteText({{server.Url("/v/a.mp4"), "GameV"}},
                                                       {{server.Url("/p/b.png"), "GameB"}}));
            promote->OpenCrossPromote();
            EXPECT_EQ(Device().LastOpened(), platform::PlatformOptions::Current().webStoreAddress + "com.Quarvel.GameB");
        }
    }
}

}  // namespace
