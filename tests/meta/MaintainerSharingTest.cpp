/*
 * Drives the game's hub through real scenes to check the rate-us popup, the share texts and links,
 * the leaderboard, the connectivity check and the screenshots. A test usually sets options and
 * globals first, builds the scene, calls the hub or clicks a button, then lets frames or seconds
 * pass. It then reads the result from the hub's objects, the captured log lines or the files
 * written in the test's folder. Options, globals and services are shared state, so what the hub
 * reads as it starts must be set before Build. The screenshot tests add a headless screen and a
 * two-coloured canvas on top.
 */
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/Bitmap.h"
#include "engine/Canvas.h"
#include "engine/Graphics.h"
#include "engine/Image.h"
#include "engine/RenderSystem.h"
#include "engine/Text.h"
#include "meta/Maintainer.h"
#include "platform/CurlHttpClient.h"
#include "platform/DesktopDeviceFunctions.h"
#include "platform/DesktopOverlays.h"
#include "platform/LeaderboardOverlay.h"
#include "platform/TestHttpServer.h"
#include "scene/GameFixture.h"

namespace {

class MaintainerSharingTest : public GameFixture {
protected:
    // The connectivity tests write a test server's address into the global list, which outlives a
    // test, so the list is put back before the base fixture tears down.
    void TearDown() override {
        Global::netCheckURLs = savedNetCheckURLs;
        GameFixture::TearDown();
    }
    // Copied when the fixture is constructed, before a test body can change the list.
    decltype(Global::netCheckURLs) savedNetCheckURLs = Global::netCheckURLs;
    // Counts log lines, not occurrences: a line holding the fragment twice counts once. A fragment
    // may be just the start of a line, which lets a test match a message whose ending varies.
    int Count(const std::string& fragment) const {
        return static_cast<int>(std::count_if(logLines.begin(), logLines.end(), [&](const LogLine& line) {
            return line.text.find(fragment) != std::string::npos;
        }));
    }
    // Reads the whole file as it stands on disk. If it cannot be opened the result is an empty
    // string, so a missing event shows up as a failed search in the calling test.
    std::string Analytics() const {
        std::ifstream in(folder / "analytics.jsonl");
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    // The scene's rate-us popup: five stars and five parts.
    void MakeRatePopup() {
        ASSERT_NE(game->hub->ratePopup, nullptr);
        ASSERT_EQ(game->hub->rateStars.size(), 5u);
        ASSERT_EQ(game->hub->ratePopupPanels.size(), 5u);
    }
    // The network comes back: fresh game services, set up as the hub set up the first ones.
    void GoOnline() {
        // The offline option is cleared before the fresh services are configured and activated, so
        // that they start under the new setting. The player is not signed in by this; the tests go
        // through OpenLeaderboard for that.
        platform::PlatformOptions::Current().offline = false;
        platform::Services::Install(std::shared_ptr<platform::GameServices>());
        platform::Services::Games().Configure({.savedGames = true});
        platform::Services::Games().Activate();
    }
    // Reads each panel's own switch, in list order, whatever the state of the popup above it. The
    // page can therefore be checked while the popup is hidden.
    std::vector<bool> PanelsShown() const {
        std::vector<bool> shown;
        for (auto* panel : game->hub->ratePopupPanels) shown.push_back(panel->activeSelf());
        return shown;
    }
    // A star counts as lit only when its colour equals white exactly; any other colour reads as
    // dark.
    std::vector<bool> StarsWhite() const {
        std::vector<bool> white;
        for (auto* star : game->hub->rateStars) white.push_back(star->color == engine::Color::White());
        return white;
    }
};

// Panels 0, 2 and 4 make up the first page, panels 1 and 3 the second. One or two stars close the
// popup at once, three to five light the stars and turn the page about a second later.
TEST_F(MaintainerSharingTest, EachStarCountEitherClosesThePopupOrLeadsToItsSecondPage) {
    for (int stars = 1; stars <= 5; ++stars) {
        Build();
        MakeRatePopup();
        Maintainer& hub = *game->hub;
        hub.RateUs();
        ASSERT_TRUE(hub.ratePopup->activeSelf()) << stars;
        EXPECT_EQ(PanelsShown(), (std::vector<bool>{true, false, true, false, true}));
        EXPECT_EQ(StarsWhite(), std::vector<bool>(5, false));
        Seconds(0.5);  // the popup has scaled in
        ASSERT_TRUE(Click("RateStar" + std::to_string(stars))) << lastClickFailure;
        if (stars < 3) {
            EXPECT_FALSE(hub.ratePopup->activeSelf()) << stars;
            // Longer than the delay of the page turn checked below, so a turn wrongly started by a
            // low rating would have happened before the popup is offered again.
            Seconds(1.5);
            hub.RateUs();  // nothing was stored: it is offered again
            EXPECT_TRUE(hub.ratePopup->activeSelf()) << stars;
            EXPECT_EQ(PanelsShown(), (std::vector<bool>{true, false, true, false, true})) << stars;
        } else {
            std::vector<bool> expected(5, false);
            // Lights every star up to the clicked one: for 3 the expected row is true, true, true,
            // false, false.
            std::fill(expected.begin(), expected.begin() + stars, true);
            EXPECT_EQ(StarsWhite(), expected) << stars;
            // Together with the next wait this brackets the page turn: not yet after 0.85 s and
            // the click's two frames, done 0.2 s later.
            Seconds(0.85);  // the click took two frames
            EXPECT_EQ(PanelsShown(), (std::vector<bool>{true, false, true, false, true})) << stars << " too early";
            Seconds(0.2);
            EXPECT_EQ(PanelsShown(), (std::vector<bool>{false, true, false, true, false})) << stars;
            EXPECT_TRUE(hub.ratePopup->activeSelf());
            // Closed on its second page and offered again, it starts over: dark stars, the first page.
            ASSERT_TRUE(Click("RateUsCloseButton")) << lastClickFailure;
            hub.RateUs();
            EXPECT_EQ(PanelsShown(), (std::vector<bool>{true, false, true, false, true})) << stars << " reopened";
            EXPECT_EQ(StarsWhite(), std::vector<bool>(5, false)) << stars << " reopened";
        }
        // Neither choosing stars nor closing the popup counts as having gone to the store, which
        // is what would stop later offers.
        EXPECT_EQ(Global::rateUsClicked(), 0);
        // The next round builds its own scene, so no star colour, page or pending turn carries
        // over from this one.
        scene.reset();
        game.reset();
    }
}

TEST_F(MaintainerSharingTest, GoingToTheStoreFromThePopupSendsTheRateEventAndTheyNeverMeetAgain) {
    Build();
    MakeRatePopup();
    Maintainer& hub = *game->hub;
    Seconds(0.5);  // the app-events service has initialised
    hub.RateUs();
    EXPECT_EQ(Count("#Maintainer: Showing Rate Us Popup"), 1);
    hub.RateUs();  // already open
    EXPECT_EQ(Count("#Maintainer: Showing Rate Us Popup"), 1);
    Seconds(0.5);
    ASSERT_TRUE(Click("RateStar5")) << lastClickFailure;
    // Lets the page turn, since the button to the store is clicked on the second page.
    Seconds(1.1);
    ASSERT_TRUE(Click("RateNowButton")) << lastClickFailure;
    EXPECT_FALSE(hub.ratePopup->activeSelf());
    EXPECT_EQ(Global::rateUsClicked(), 1);
    EXPECT_NE(Analytics().find("\"name\":\"fb_mobile_rate\",\"value\":null"), std::string::npos) << Analytics();
    // The store page of the game itself (the log names it without its query).
    auto* device = dynamic_cast<platform::DesktopDeviceFunctions*>(&platform::Services::Device());
    // The last opened address is kept by the desktop implementation alone, so the test needs that
    // concrete type behind the service.
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(device->LastOpened(), platform::PlatformOptions::Current().webStoreAddress + "com.Quarvel.VorloGame");
    EXPECT_EQ(Count("would open https://play.google.com/store/apps/details"), 1);
    // The stored click now blocks the offer: the popup stays hidden and the log count stays at the
    // one showing from before.
    hub.RateUs();
    EXPECT_FALSE(hub.ratePopup->activeSelf());
    EXPECT_EQ(Count("#Maintainer: Showing Rate Us Popup"), 1);
}

TEST_F(MaintainerSharingTest, ASecondPageDueWhenThePopupClosesNeverTurnsItsPage) {
    Build();
    MakeRatePopup();
    Maintainer& hub = *game->hub;
    const std::vector<bool> firstPage{true, false, true, false, true};
    hub.RateUs();
    Seconds(0.5);  // the popup has scaled in
    ASSERT_TRUE(Click("RateStar4")) << lastClickFailure;
    // Clicked straight after the star, with no wait in between, so the page turn is still due when
    // the popup closes.
    ASSERT_TRUE(Click("RateUsCloseButton")) << lastClickFailure;  // before the second page
    EXPECT_FALSE(hub.ratePopup->activeSelf());
    Seconds(1.5);  // nothing still due turns the hidden popup's page
    EXPECT_EQ(PanelsShown(), firstPage);
    // Closed some other way (the popup switched off from outside), a reopening still starts on the first page.
    hub.RateUsStar(4);
    // Switching the object off directly bypasses the close button, so whatever that button's
    // handler cancels is not cancelled here. The reopening itself has to deal with the turn still
    // due from the star.
    hub.ratePopup->SetActive(false);
    hub.RateUs();
    // The turn due from the star would fall within this wait, now with the popup visible again.
    Seconds(1.5);
    EXPECT_EQ(PanelsShown(), firstPage);
}

TEST_F(MaintainerSharingTest, TheSharedTextsCarryTheGamesPageOfTheClientLanguage) {
    Build();
    const auto& options = platform::PlatformOptions::Current();
    struct Case {
        const char* language;
        // A reference into the options, which outlive the loop, so no address is copied.
        const std::string& page;
    };
    // Turkish has a page of its own; Spanish stands for the other languages and is expected to get
    // the English page.
    for (const Case& c : {Case{"tr", options.gamePageAddressTr}, Case{"en", options.gamePageAddressEn},
                          Case{"es", options.gamePageAddressEn}}) {
        Global::SetClientLanguage(c.language);
        // Follows the change of client language, so that the texts are looked up anew for it.
        Language::ResetForTests();
        std::string text = Maintainer::ScreenshotShareText();
        EXPECT_EQ(text.find("[url]"), std::string::npos) << c.language;
        EXPECT_NE(text.find(c.page), std::string::npos) << c.language << ": " << text;
        // Rebuilds the expected text by swapping the five characters of the placeholder for the
        // page, which proves that the rest is untouched. A language text without the placeholder
        // makes replace throw, and so fails the test.
        EXPECT_EQ(text, [&] {
            std::string expected = Language::Get("ss_share_text");
            expected.replace(expected.find("[url]"), 5, c.page);
            return expected;
        }()) << c.language;
    }
    // The loop left the client language at Spanish, so the app's share text is compared in that
    // language.
    logLines.clear();
    game->hub->ShareApp();
    EXPECT_EQ(Count("#DesktopShareSheet: shared text: " + Language::Get("app_share")), 1);
    EXPECT_EQ(Count("shared file"), 0);  // the text and nothing else
}

TEST_F(MaintainerSharingTest, TheLinksOpenTheStoreAndTheMakersPagesInTheClientLanguage) {
    // Set before the scene is built. The language becomes a folder in the two web site addresses,
    // while the store address carries none.
    Global::SetClientLanguage("es");
    Build();
    auto& device = static_cast<platform::DesktopDeviceFunctions&>(platform::Services::Device());
    const auto& options = platform::PlatformOptions::Current();
    game->hub->OpenURLPrivacyPolicy();
    EXPECT_EQ(device.LastOpened(), options.webSiteAddress + "es/privacy-policy");
    game->hub->OpenURLTermsOfUse();
    EXPECT_EQ(device.LastOpened(), options.webSiteAddress + "es/terms-of-services");
    game->hub->OpenStore();
    EXPECT_EQ(device.LastOpened(), options.webStoreAddress + "com.Quarvel.VorloGame");
}

TEST_F(MaintainerSharingTest, TheStripHeightRoundsHalvesToEvenTwice) {
    // The expected height is the scaled frame, rounded, less 2 pixels. Halves go to the even
    // neighbour: 401 x 0.5 is 200.5, which becomes 200 and gives 198, while 403 x 0.5 is 201.5,
    // which becomes 202 and gives 200. The 2 are pixels and not canvas units: 400 x 2.5 gives 1000
    // - 2 = 998, not 398 x 2.5 = 995.
    struct Case {
        float frame;
        float scale;
        int height;
    };
    // 1080, 720 and 1440 pixels wide screens scale a 1080-unit canvas by 1, 2/3 and 4/3.
    for (const Case& c : {Case{400.0f, 2.5f, 998}, Case{400.0f, 1.0f, 398}, Case{400.0f, 720.0f / 1080.0f, 265},
                          Case{400.0f, 1440.0f / 1080.0f, 531}, Case{400.5f, 1.0f, 398}, Case{401.5f, 1.0f, 400},
                          Case{403.0f, 0.5f, 200}, Case{401.0f, 0.5f, 198}, Case{2.0f, 1.0f, 0}}) {
        EXPECT_EQ(Maintainer::StripHeight(c.frame, c.scale), c.height) << c.frame << " x " << c.scale;
    }
}

TEST_F(MaintainerSharingTest, SigningInFromTheLeaderboardButtonStoresTheAccountNameInCapitals) {
    platform::PlatformOptions::Current().accountName = "Kaya Rider";
    platform::PlatformOptions::Current().offline = true;  // the start-up sign-in fails
    // The account name and the offline option are set first, so that the services made after the
    // reset start with them.
    platform::Services::Reset();
    Global::SetUsername("kaya");
    Build();
    Seconds(1.0);
    // Without this the leaderboard button would find a signed-in player and the failing sign-in
    // would go untested.
    ASSERT_FALSE(platform::Services::Games().IsSignedIn());
    game->hub->OpenLeaderboard();
    Seconds(1.0);
    EXPECT_FALSE(platform::Services::Overlays().leaderboard->Visible());  // a failed sign-in changes nothing
    EXPECT_EQ(Global::username(), "kaya");

    GoOnline();
    game->hub->OpenLeaderboard();
    EXPECT_FALSE(platform::Services::Overlays().leaderboard->Visible());  // the sign-in answers later
    Seconds(1.0);
    // The stored name was "kaya", so this value can only come from the account and not from
    // putting the old name in capitals.
    EXPECT_EQ(Global::username(), "KAYA RIDER");
    EXPECT_TRUE(platform::Services::Overlays().leaderboard->Visible());
    EXPECT_EQ(platform::Services::Overlays().leaderboard->LeaderboardId(), platform::PlatformOptions::Current().leaderboardId);
}

TEST_F(MaintainerSharingTest, ATrophyTotalIsReportedOnlyWhileSignedIn) {
    platform::PlatformOptions::Current().offline = true;
    platform::Services::Reset();
    Build();
    Seconds(1.0);
    logLines.clear();
    // Signed out, a new total leaves no report in the log at all, not even a failed one.
    Global::SetTotalTrophy(120);
    Seconds(1.0);
    EXPECT_EQ(Count("UpdateScoreboard"), 0);

    GoOnline();
    game->hub->OpenLeaderboard();  // signs in
    Seconds(1.0);
    Global::SetTotalTrophy(340);
    Seconds(0.1);
    EXPECT_EQ(Count("UpdateScoreboard"), 0);  // the report answers after 0.2 s
    Seconds(0.3);
    // By now 0.4 s have passed since the total changed. The fragment has to match the logged line
    // letter for letter, spelling included.
    EXPECT_EQ(Count("#Maintainer: UpdateScoreboard with te following value: 340, success?: True"), 1);
    std::ifstream in(folder / "leaderboard.json");
    std::string board{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    EXPECT_NE(board.find("340"), std::string::npos) << board;
}

TEST_F(MaintainerSharingTest, TheConnectivityCheckCountsOnlyAnAnswerWithoutAnErrorStatus) {
    // The routes sit on both sides of the limit: 399 is the last status that counts as reachable
    // and 400 the first that does not. The last case below asks a port where no server listens, so
    // no status comes back at all.
    platformtest::TestHttpServer server;
    server.Route("/last-good", 399, "");
    server.Route("/first-error", 400, "");
    Build();
    struct Case {
        std::string url;
        bool reachable;
    };
    const Case cases[] = {{server.Url("/ok"), true},
                          {server.Url("/last-good"), true},
                          {server.Url("/first-error"), false},
                          {server.Url("/missing"), false},
                          {"http://127.0.0.1:" + std::to_string(platformtest::TestHttpServer::UnusedPort()) + "/", false}};
    for (const Case& c : cases) {
        // The check is pointed at the case's address through the first entry of the list; TearDown
        // restores the list.
        Global::netCheckURLs[0] = c.url;
        // Empty until the callback runs, which keeps "no answer yet" apart from the answer "not
        // reachable".
        std::optional<bool> answer;
        game->hub->CheckInternetConnection([&](bool reachable) { answer = reachable; });
        EXPECT_FALSE(answer.has_value());  // never inside the call
        // The request runs in real time while frames advance game time, so each empty frame is
        // followed by a short sleep. 600 rounds of 5 ms give the answer at least 3 seconds.
        for (int i = 0; i < 600 && !answer; ++i) {
            Frames(1);
            if (!answer) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        ASSERT_TRUE(answer.has_value()) << c.url;
        EXPECT_EQ(*answer, c.reachable) << c.url;
    }
}

// An HTTP client that counts the answers it has handed back (on the main thread) through the real one.
class CountingHttp : public platform::HttpClient {
public:
    explicit CountingHttp(std::shared_ptr<platform::HttpClient> real) : real(std::move(real)) {}
    void Get(const std::string& url, Completion onComplete) override {
        // The real completion runs before the count goes up, so a count of 1 means that the hub's
        // handler has already finished. The lambda keeps a bare pointer to this object, which must
        // therefore outlive its requests; the test holds a shared pointer to it while it waits.
        real->Get(url, [this, onComplete = std::move(onComplete)](platform::HttpResult result) {
            onComplete(std::move(result));
            ++delivered;
        });
    }
    void Shutdown() override { real->Shutdown(); }
    int delivered = 0;

private:
    std::shared_ptr<platform::HttpClient> real;
};

// The answer comes back after the hub is gone (the frames run until it has, however long a busy machine takes):
// it reaches nobody.
TEST_F(MaintainerSharingTest, AConnectivityAnswerAfterTheHubIsGoneCallsNothing) {
    platformtest::TestHttpServer server;
    Build();
    auto http = std::make_shared<CountingHttp>(
        std::make_shared<platform::CurlHttpClient>(platform::PlatformOptions::Current()));
    // Installed before the check starts, so that the request passes through the counter.
    platform::Services::Install(http);
    Global::netCheckURLs[0] = server.Url("/ok");
    bool called = false;
    game->hub->CheckInternetConnection([&](bool) { called = true; });
    // Destroyed right after the request and before a frame can deliver the answer. The test does
    // not use the hub from here on.
    scene->Destroy(game->hub->gameObject());
    // A limit in real time that keeps a lost answer from hanging the test.
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (http->delivered == 0 && std::chrono::steady_clock::now() < limit) {
        Frames(1);
        if (http->delivered == 0) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // Without a delivered answer the last check would hold trivially, as a callback is also not
    // called when nothing came back.
    ASSERT_EQ(http->delivered, 1) << "the answer came back";
    EXPECT_EQ(server.Requests(), 1);
    EXPECT_FALSE(called);
}

// The screenshots on a real headless screen: a canvas whose lower half is red and upper half blue.
class MaintainerScreenshotTest : public MaintainerSharingTest {
protected:
    // Builds the scene for a screen of the given size. The device profile is changed before Build,
    // so the canvases are laid out for that size, and the renderer is made after it because it
    // needs the scene's ui. May be called several times in a test, once the previous scene is
    // gone.
    void BuildDrawn(int width, int height) {
        // Starts from the current profile, so only the screen size differs.
        engine::Device::Profile profile = engine::Device::Get();
        profile.screenWidth = width;
        profile.screenHeight = height;
        engine::Device::Configure(profile);
        Global::ResetForTests();
        renderer.reset();  // it lets go of the screen it drew
        graphics = engine::Graphics::CreateHeadless(width, height);
        ASSERT_TRUE(graphics);
        // Replacing the graphics destroyed the previous screen, so the current pointer has to be
        // set to the new one.
        engine::Graphics::SetCurrent(graphics.get());
        engine::DataFolders::SetTemporary(folder / "tmp");
        Build();
        renderer = std::make_unique<engine::RenderSystem>(*graphics, ui.get());
        // The scene gets a bare pointer while the fixture keeps ownership, so the scene must be
        // destroyed before the renderer.
        scene->AddSystem(renderer.get());
        engine::GameObject& canvas = scene->CreateObject("ShotCanvas");
        canvas.AddComponent<engine::RectTransform>();
        // The order 500 puts the coloured halves over the game's own canvases, and the overlay's
        // 600 below puts it over the halves.
        canvas.AddComponent<engine::Canvas>().sortingOrder = 500;
        for (bool top : {false, true}) {
            auto& half = scene->CreateObject(top ? "Top" : "Bottom", &canvas);
            auto& rect = half.AddComponent<engine::RectTransform>();
            // The bottom half spans 0 to 0.5 of the height and the top half 0.5 to 1. With a size
            // delta of zero each fills its anchors exactly, so the colours meet in the middle of
            // the screen.
            rect.SetAnchors({0.0f, top ? 0.5f : 0.0f}, {1.0f, top ? 1.0f : 0.5f});
            rect.SetSizeDelta({0.0f, 0.0f});
            half.AddComponent<engine::Image>().color = top ? engine::Color{0, 0, 1, 1} : engine::Color{1, 0, 0, 1};
        }
        engine::GameObject& overlay = scene->CreateObject("ShotOverlay");
        overlay.AddComponent<engine::RectTransform>();
        game->hub->ssCanvas = &overlay.AddComponent<engine::Canvas>();
        game->hub->ssCanvas->sortingOrder = 600;
        auto& frame = scene->CreateObject("ShotFrame", &overlay);
        game->hub->ssCanvasImage = &frame.AddComponent<engine::RectTransform>();
        // The height of 400 units is what the strip's height is worked out from.
        game->hub->ssCanvasImage->SetSizeDelta({600.0f, 400.0f});
        // Hidden at the start, so the tests can tell when a screenshot shows the overlay and when
        // it goes again.
        overlay.SetActive(false);
    }
    // The order follows who points at whom: the scene holds a pointer to the renderer, and the
    // renderer a reference to the graphics, so each goes before what it uses.
    void TearDown() override {
        engine::Graphics::SetCurrent(nullptr);
        scene.reset();
        renderer.reset();
        graphics.reset();
        MaintainerSharingTest::TearDown();
    }
    // Declared before the renderer, so that it is also destroyed after it.
    std::unique_ptr<engine::Graphics> graphics;
    std::unique_ptr<engine::RenderSystem> renderer;
};

TEST_F(MaintainerScreenshotTest, TheFullScreenshotIsTheWholeScreenUnderTheProductsName) {
    BuildDrawn(720, 1280);
    game->hub->ShareScreenshotFull();
    // The call just asks for the picture; it is taken and shared when the next frame has been
    // drawn.
    EXPECT_EQ(Count("SS File Path"), 0);  // once the frame is drawn
    Frames(1);
    std::filesystem::path path = folder / "tmp" / "Vorlo_SS.png";
    EXPECT_EQ(Count("#Maintainer: SS File Path: " + path.string()), 1);
    auto image = engine::Bitmap::LoadFile(path);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->Width(), 720);
    EXPECT_EQ(image->Height(), 1280);
    EXPECT_EQ(Count("#DesktopShareSheet: shared file: " + path.string()), 1);
    EXPECT_EQ(Count("#DesktopShareSheet: shared text: " + Maintainer::ScreenshotShareText()), 1);
}

// A picture that cannot be taken or written is logged with its reason and shares nothing; the strip's overlay goes
// again all the same.
TEST_F(MaintainerScreenshotTest, APictureNotTakenOrNotWrittenIsLoggedAndSharesNothing) {
    enum class Fault { NothingDrawn, NoFrame, FolderIsAFile };
    struct Case { Fault fault; bool strip; const char* reason; };
    // A missing frame is tried with the strip alone, as that is the picture measured by it. An
    // empty reason matches any ending of the log line, since the wording of a failed write is not
    // fixed here.
    for (const Case& c : {Case{Fault::NothingDrawn, false, "nothing is drawn"}, Case{Fault::NothingDrawn, true, "nothing is drawn"},
                          Case{Fault::NoFrame, true, "the strip has no height"}, Case{Fault::FolderIsAFile, false, ""},
                          Case{Fault::FolderIsAFile, true, ""}}) {
        SCOPED_TRACE(std::to_string(static_cast<int>(c.fault)) + (c.strip ? " strip" : " full"));
        BuildDrawn(720, 1280);
        if (c.fault == Fault::NothingDrawn) engine::Graphics::SetCurrent(nullptr);
        if (c.fault == Fault::NoFrame) game->hub->ssCanvasImage = nullptr;
        if (c.fault == Fault::FolderIsAFile) {
            // A plain file now stands where the temporary folder should be, so no picture can be
            // created inside it. The next BuildDrawn points the folder back to "tmp".
            std::ofstream(folder / "taken") << "a file, not a folder";
            engine::DataFolders::SetTemporary(folder / "taken");
        }
        logLines.clear();
        if (c.strip) game->hub->ShareScreenshot(false);
        else game->hub->ShareScreenshotFull();
        Frames(1);
        EXPECT_EQ(Count("#Maintainer: Screenshot not written: " + std::string(c.reason)), 1);
        EXPECT_EQ(Count("#DesktopShareSheet"), 0);
        EXPECT_EQ(Count("SS File Path"), 0);
        // For the strip the overlay was shown by the call and must be hidden again despite the
        // failure; for the full picture it stays as it was.
        EXPECT_FALSE(game->hub->ssCanvas->gameObject().activeSelf());
        // Puts the screen back for the cases that removed it, before the scene is taken down.
        engine::Graphics::SetCurrent(graphics.get());
        scene.reset();
        game.reset();
    }
}

// Without its overlay canvas (nor the overlay's meter) the strip is taken at the canvas's own scale: a frame of
// N units is N - 2 pixels high, down to a single row; a frame of 2 units leaves no strip to take.
TEST_F(MaintainerScreenshotTest, AStripWithoutItsOverlayCanvasIsTakenUnscaled) {
    struct Case { float frame; int strip; };
    for (const Case& c : {Case{400.0f, 398}, Case{3.0f, 1}, Case{2.0f, 0}}) {
        SCOPED_TRACE(c.frame);
        BuildDrawn(720, 1280);
        game->hub->ssCanvasImage->SetSizeDelta({600.0f, c.frame});
        // Layout needs the overlay active for a frame. After it is hidden again the frame keeps
        // the measured height, which the hub still reads through ssCanvasImage.
        game->hub->ssCanvas->gameObject().SetActive(true);  // the frame is laid out as the overlay shows it
        Frames(1);
        game->hub->ssCanvas->gameObject().SetActive(false);
        game->hub->ssCanvas = nullptr;
        game->hub->ssCanvasMeterText = nullptr;
        logLines.clear();
        game->hub->ShareScreenshot(false);
        Frames(1);
        const std::filesystem::path path = folder / "tmp" / "Vorlo_SS.png";
        if (c.strip > 0) {
            auto image = engine::Bitmap::LoadFile(path);
            ASSERT_TRUE(image);
            // The screen is 720 pixels wide, so a scaled frame of 400 units would give 265 rows;
            // 398 shows that no scale was applied.
            EXPECT_EQ(image->Height(), c.strip);
            EXPECT_EQ(Count("#DesktopShareSheet: shared file: " + path.string()), 1);
        } else {
            EXPECT_EQ(Count("#Maintainer: Screenshot not written: the strip has no height"), 1);
            EXPECT_EQ(Count("#DesktopShareSheet"), 0);
        }
        scene.reset();
        game.reset();
        // Keeps a picture of one case from being taken for that of the next. Removing a file that
        // does not exist is no error.
        std::filesystem::remove(path);
    }
}

// The overlay's meter shows the distance of the meter on screen, not of one hidden or missing.
TEST_F(MaintainerScreenshotTest, TheStripsMeterCopiesTheShownMeterOnly) {
    BuildDrawn(720, 1280);
    engine::Text& shown = scene->CreateObject("ShownMeter").AddComponent<engine::Text>();
    shown.SetText("123 m");
    engine::Text& hidden = scene->CreateObject("HiddenMeter").AddComponent<engine::Text>();
    hidden.SetText("9 m");
    hidden.gameObject().SetActive(false);
    // The empty entry comes first and the hidden meter last, so neither stopping at the first
    // entry nor taking the last one would pass.
    game->hub->spMeterText = {nullptr, &shown, &hidden};
    engine::GameObject& overlayMeter = scene->CreateObject("OverlayMeter", &game->hub->ssCanvas->gameObject());
    game->hub->ssCanvasMeterText = &overlayMeter.AddComponent<engine::Text>();
    game->hub->ShareScreenshot(true);
    EXPECT_EQ(game->hub->ssCanvasMeterText->text, "123 m");
    // Lets the requested picture finish while the scene still stands.
    Frames(1);
}

TEST_F(MaintainerScreenshotTest, TheStripIsCentredAsHighAsTheOverlaysFrameAndTheOverlayGoesAgain) {
    struct Case {
        int width, height, strip;
    };
    // The canvas scales 1080 units to the width: 400 units are 400 x width / 1080 pixels.
    for (const Case& c : {Case{1080, 1920, 398}, Case{720, 1280, 265}, Case{1080, 2340, 398}}) {
        BuildDrawn(c.width, c.height);
        engine::Text& meter = scene->CreateObject("Meter").AddComponent<engine::Text>();
        meter.SetText("123 m");
        game->hub->spMeterText = {&meter};
        engine::GameObject& overlayMeter = scene->CreateObject("OverlayMeter", &game->hub->ssCanvas->gameObject());
        game->hub->ssCanvasMeterText = &overlayMeter.AddComponent<engine::Text>();
        game->hub->ShareScreenshot(true);
        // The overlay is shown and its meter filled inside the call, so that both are in the frame
        // about to be drawn.
        EXPECT_TRUE(game->hub->ssCanvas->gameObject().activeSelf());
        EXPECT_EQ(game->hub->ssCanvasMeterText->text, "123 m");
        EXPECT_TRUE(overlayMeter.activeSelf());
        Frames(1);
        EXPECT_FALSE(game->hub->ssCanvas->gameObject().activeSelf());
        auto image = engine::Bitmap::LoadFile(folder / "tmp" / "Vorlo_SS.png");
        ASSERT_TRUE(image) << c.width << "x" << c.height;
        EXPECT_EQ(image->Width(), c.width);
        // For 720 pixels: 400 x 720 / 1080 is 266.67, rounded to 267, less 2 gives 265. The third
        // size differs from the first in height alone and expects the same strip.
        EXPECT_EQ(image->Height(), c.strip) << c.width << "x" << c.height;
        // Centred: as much red below the middle as blue above it.
        int blueRows = 0;
        // Samples one column in the middle and reads the blue channel, which is full in the upper
        // half and zero in the lower one.
        for (int y = 0; y < image->Height(); ++y) blueRows += image->PixelAt(c.width / 2, y)[2] > 200 ? 1 : 0;
        // The tolerance of one row covers odd heights: of 265 rows either 132 or 133 may be blue.
        EXPECT_NEAR(blueRows, c.strip / 2, 1) << c.width << "x" << c.height;
        // Unlike the full screenshot, the strip does not log its file path.
        EXPECT_EQ(Count("SS File Path"), 0);
        // The argument decides whether the overlay's meter is shown: switched on by the call
        // before, it is off after this one.
        game->hub->ShareScreenshot(false);
        EXPECT_FALSE(overlayMeter.activeSelf());
        Frames(1);
        scene.reset();
        game.reset();
    }
}

}  // namespace
