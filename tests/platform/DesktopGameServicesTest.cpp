/*
 * Checks sign-in, score reports and the local leaderboard of the desktop game services. The calls
 * go in a fixed order: Configure, Activate, Authenticate, then ReportScore or ShowLeaderboard,
 * with the answers coming through callbacks while Advance runs. Scores live in leaderboard.json in
 * the test's folder, which tests prepare beforehand or read back, and what the player sees is read
 * from the leaderboard overlay. Limits on the text itself are tried on LeaderboardStore directly,
 * without a file. Several tests put something unusual in the file's place and check that a refused
 * file is left as it was.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <functional>

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "platform/DesktopGameServices.h"
#include "platform/LeaderboardStore.h"
#include "platform/PlatformTestFixture.h"

namespace platformtest {
namespace {
using platform::DesktopGameServices;

// The tests paste this id unescaped into raw JSON text, so it must hold no character that JSON
// would need escaped.
const std::string board = "CgkIabcdefghijklmn";

class DesktopGameServicesTest : public PlatformTestFixture {
protected:
    // Returns a service that is ready for Authenticate, which fails at once on a service that was
    // not activated. Set the options before calling this.
    std::unique_ptr<DesktopGameServices> Make() {
        auto games = std::make_unique<DesktopGameServices>(options, overlays.leaderboard);
        games->Configure({true});
        games->Activate();
        return games;
    }

    // Signs in and returns the callback's answer once it has come.
    bool SignIn(DesktopGameServices& games) {
        std::optional<bool> answer;
        games.Authenticate([&](bool success) { answer = success; });
        // Longer than the slowest sign-in tried in this suite, 0.3 s times 6.0 or 1.8 s. The
        // callback writes to a local variable, so the answer has to come before this method
        // returns.
        Advance(2.0);
        EXPECT_TRUE(answer);
        return answer.value_or(false);
    }

    // Sends one score and returns its answer. An empty result means that no answer came; it equals
    // neither true nor false, so it fails a comparison with either.
    std::optional<bool> Report(DesktopGameServices& games, long long score) {
        std::optional<bool> answer;
        games.ReportScore(score, board, [&](bool success) { answer = success; });
        EXPECT_FALSE(answer) << "answered inside ReportScore";
        Advance(2.0);
        return answer;
    }

    // parse throws on text that is not JSON, so a half-written file fails the test here.
    nlohmann::json LeaderboardFile() { return nlohmann::json::parse(ReadFile(folder / "leaderboard.json")); }
};

TEST_F(DesktopGameServicesTest, SignInAnswersAfterItsDelayWithTheAccountName) {
    struct Case {
        const char* name;
        bool offline;
        bool slow;
        bool activate;
        bool success;
        double answerAfter;
    };
    // The slow row expects 0.3 s times 6.0, which is 1.8 s. Offline the failure takes the usual
    // 0.3 s, while without activation it comes with no delay.
    const Case cases[] = {
        {"online", false, false, true, true, 0.3},
        {"offline fails", true, false, true, false, 0.3},
        {"slow services", false, true, true, true, 0.3 * 6.0},
        {"not activated fails at once", false, false, false, false, 0.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        options.offline = c.offline;
        options.slowServices = c.slow;
        options.accountName = "Rider42";
        // Built by hand instead of with Make, because one row has to leave out Configure and
        // Activate.
        DesktopGameServices games(options, overlays.leaderboard);
        if (c.activate) {
            games.Configure({true});
            games.Activate();
        }
        std::optional<bool> answer;
        double start = realTime;
        double answeredAt = 0.0;
        games.Authenticate([&](bool success) {
            answer = success;
            answeredAt = realTime;
        });
        Advance(c.answerAfter + 0.1);
        // Both the answer and its time are written by the callback, so without an answer the
        // checks below would mean nothing.
        ASSERT_TRUE(answer);
        EXPECT_EQ(*answer, c.success);
        EXPECT_NEAR(answeredAt - start, c.answerAfter, 0.05);
        EXPECT_EQ(games.IsSignedIn(), c.success);
        EXPECT_EQ(games.DisplayName(), c.success ? "Rider42" : "");
    }
}

TEST_F(DesktopGameServicesTest, EveryWaitingSignInGetsTheAnswerAndSignOutForgetsThePlayer) {
    options.accountName = "rider";
    auto games = Make();
    int answers = 0;
    // Adding a bool counts successes only, so the total also shows that none of the calls failed.
    // This call and the next wait for the same sign-in and both have to be answered.
    games->Authenticate([&](bool success) { answers += success; });
    games->Authenticate([&](bool success) { answers += success; });
    Advance(0.5);
    EXPECT_EQ(answers, 2);
    // A player who is signed in gets the answer within a frame, without the delay of a new
    // sign-in.
    games->Authenticate([&](bool success) { answers += success; });  // already signed in
    Advance(frameSeconds);
    EXPECT_EQ(answers, 3);

    games->SignOut();
    EXPECT_FALSE(games->IsSignedIn());
    EXPECT_EQ(games->DisplayName(), "");
}

TEST_F(DesktopGameServicesTest, DefaultAccountNameIsTheSystemUser) {
    EXPECT_FALSE(DesktopGameServices::SystemAccountName(options).empty());
    options.accountName = "Named";
    EXPECT_EQ(DesktopGameServices::SystemAccountName(options), "Named");
    // An account name is shown and logged: a newline in it must not forge a log line, nor its length freeze
    // the text layout.
    options.accountName = "eve\n#Maintainer: Signing Out\r";
    // The newline and the carriage return are removed, not replaced, so the parts on either side
    // join up.
    EXPECT_EQ(DesktopGameServices::SystemAccountName(options), "eve#Maintainer: Signing Out");
    options.accountName = std::string(100000, 'x');
    EXPECT_EQ(DesktopGameServices::SystemAccountName(options), std::string(32, 'x'));
    options.accountName = "\n\t";
    // Nothing is left once the control characters are gone, so a fixed name steps in and the
    // player is not shown as blank.
    EXPECT_EQ(DesktopGameServices::SystemAccountName(options), "player");
}

TEST_F(DesktopGameServicesTest, ScoresAreKeptInTheLocalLeaderboardFileBestFirst) {
    options.accountName = "me";
    WriteFile(folder / "leaderboard.json",
              R"({"leaderboards":{")" + board + R"(":[{"name":"ana","score":900},{"name":"bo","score":40}]}})");
    auto games = Make();
    ASSERT_TRUE(SignIn(*games));
    EXPECT_EQ(Report(*games, 500), true);
    // The report counts as successful although 120 is below 500 and the stored score stays as it
    // is.
    EXPECT_EQ(Report(*games, 120), true);  // lower: the best stays
    auto file = LeaderboardFile();
    ASSERT_EQ(file["leaderboards"][board].size(), 3u);
    // In the file the new player comes after ana and bo, in the order of arrival. Ranking happens
    // when the board is shown, where 500 puts the same player between 900 and 40.
    EXPECT_EQ(file["leaderboards"][board][2]["name"], "me");
    EXPECT_EQ(file["leaderboards"][board][2]["score"], 500);

    games->ShowLeaderboard(board);
    const auto& overlay = *overlays.leaderboard;
    ASSERT_TRUE(overlay.Visible());
    EXPECT_EQ(overlay.LeaderboardId(), board);
    ASSERT_EQ(overlay.Entries().size(), 3u);
    struct Row { int rank; const char* name; long long score; bool local; };
    // The last field marks the row of the signed-in player, which is found by the account name
    // "me".
    const Row rows[] = {{1, "ana", 900, false}, {2, "me", 500, true}, {3, "bo", 40, false}};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(overlay.Entries()[i].rank, rows[i].rank);
        EXPECT_EQ(overlay.Entries()[i].name, rows[i].name);
        EXPECT_EQ(overlay.Entries()[i].score, rows[i].score);
        EXPECT_EQ(overlay.Entries()[i].localPlayer, rows[i].local);
    }
    overlays.leaderboard->Close();
    EXPECT_FALSE(overlay.Visible());
}

TEST_F(DesktopGameServicesTest, ReportsFailWhileSignedOutOrOffline) {
    auto games = Make();
    EXPECT_EQ(Report(*games, 10), false);  // signed out
    games->ShowLeaderboard(board);
    EXPECT_FALSE(overlays.leaderboard->Visible());

    ASSERT_TRUE(SignIn(*games));
    std::optional<bool> answer;
    // Calls ReportScore directly, because Report would move time on and get the answer before
    // SignOut. Success is decided when the answer is due, so signing out in between turns it into
    // a failure.
    games->ReportScore(10, board, [&](bool success) { answer = success; });
    games->SignOut();  // before the report is answered
    Advance(1.0);
    EXPECT_EQ(answer, false);

    // Offline, the sign-in itself fails; a report then fails as signed out.
    options.offline = true;
    auto offline = Make();
    EXPECT_FALSE(SignIn(*offline));
    EXPECT_EQ(Report(*offline, 10), false);
    // None of the failed reports above may have created the file.
    EXPECT_FALSE(std::filesystem::exists(folder / "leaderboard.json"));
}

TEST_F(DesktopGameServicesTest, MalformedLeaderboardFileStartsEmpty) {
    options.accountName = "me";
    WriteFile(folder / "leaderboard.json", "{not json");
    auto games = Make();
    ASSERT_TRUE(SignIn(*games));
    // A file that cannot be parsed counts as an empty board, and the report replaces it with a new
    // one.
    EXPECT_EQ(Report(*games, 77), true);
    EXPECT_EQ(LeaderboardFile()["leaderboards"][board][0]["score"], 77);
    EXPECT_TRUE(Logged("malformed"));

    // Shown, a malformed file is named too, and a text over the size limit is refused rather than replaced.
    WriteFile(folder / "leaderboard.json", "[broken");
    // The first part of the test has already logged a malformed file, so only lines added from
    // here on may count for the check below.
    const size_t before = LogLines().size();
    games->ShowLeaderboard(board);
    const auto lines = LogLines();
    EXPECT_TRUE(std::any_of(lines.begin() + static_cast<long>(before), lines.end(),
                            [](const std::string& line) { return line.find("is malformed") != std::string::npos; }));
    // The trailing spaces keep the text valid JSON, so its size is the only reason to refuse it.
    // It is longer than maxBytes by the length of the object in front.
    const std::string huge = R"({"leaderboards": {}})" + std::string(platform::LeaderboardStore::maxBytes, ' ');
    // An empty result tells the caller not to write at all. A new text here would replace a file
    // that was too large to read.
    EXPECT_FALSE(platform::LeaderboardStore::WithScore(huge, board, "me", 1));
    EXPECT_TRUE(platform::LeaderboardStore::EntriesOf(huge, board, "me").empty());
}

// leaderboard.json may be edited by hand: whatever stands there, the leaderboard opens at once. What is not a
// plain file within the limits is refused and left alone (no score is written over it); a file that is JSON of
// another shape starts empty.
TEST_F(DesktopGameServicesTest, AHostileLeaderboardFileIsRefusedWithoutHangingOrGrowing) {
    options.accountName = "me";
    const std::filesystem::path file = folder / "leaderboard.json";
    struct Case {
        const char* name;
        std::function<void()> make;
        // For a kept row the old content gives way to a new board holding the reported score. For
        // the others the report fails and the file stays.
        bool kept;  // the report is written
    };
    const std::vector<Case> cases = {
        {"a FIFO", [&] { ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0); }, false},
        {"a link to /dev/zero", [&] { std::filesystem::create_symlink("/dev/zero", file); }, false},
        {"a folder", [&] { std::filesystem::create_directories(file); }, false},
        {"100,000 nested arrays",
         [&] { WriteFile(file, R"({"leaderboards": {"x": )" + std::string(100000, '[') + std::string(100000, ']') + "}}"); },
         false},
        {"over a megabyte", [&] { WriteFile(file, R"({"leaderboards": {}})" + std::string(1 << 20, ' ')); }, false},
        {"not JSON", [&] { WriteFile(file, "{not json"); }, true},
        {"JSON of another shape", [&] { WriteFile(file, R"({"leaderboards": [1, 2]})"); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears what the case before left, be it a folder, a link or a written board. For a link
        // remove_all takes away the link and not the device it points to.
        std::filesystem::remove_all(file);
        c.make();
        auto games = Make();
        ASSERT_TRUE(SignIn(*games));
        games->ShowLeaderboard(board);
        // Refused or malformed, the board still opens, just without rows.
        ASSERT_TRUE(overlays.leaderboard->Visible());
        EXPECT_TRUE(overlays.leaderboard->Entries().empty());
        overlays.leaderboard->Close();
        EXPECT_EQ(Report(*games, 31), c.kept);
        if (c.kept) {
            EXPECT_EQ(LeaderboardFile()["leaderboards"][board][0]["score"], 31);
        } else {
            // A board written for one score would be a regular file of well under 1000 bytes. The
            // refused ones are either no regular file or far larger, the smallest being over
            // 200,000 bytes of brackets, and file_size is asked only when the first test holds.
            EXPECT_FALSE(std::filesystem::is_regular_file(file) && std::filesystem::file_size(file) < 1000)
                << "a refused file is not replaced";
        }
        // The temporary name used for writing must be gone both after a successful report and
        // after a refused one.
        EXPECT_FALSE(std::filesystem::exists(folder / "leaderboard.json.tmp"));
    }
}

// Names are shown as a row holds them: cut after 32 characters, control characters dropped; the player's own
// row is still found.
TEST_F(DesktopGameServicesTest, NamesFromTheFileAreCutToWhatARowShows) {
    options.accountName = "me";
    const std::string longName(5000, 'W');
    // In these nested braces a list whose items are all pairs starting with a string becomes a
    // JSON object, and other lists become arrays. That makes each row an object and the three rows
    // an array under the board's id.
    WriteFile(folder / "leaderboard.json", nlohmann::json{{"leaderboards", {{board, {{{"name", longName}, {"score", 9}},
                                                                                   {{"name", "me"}, {"score", 3}},
                                                                                   {{"name", "a\nb"}, {"score", 1}}}}}}}
                                               .dump());
    auto games = Make();
    ASSERT_TRUE(SignIn(*games));
    games->ShowLeaderboard(board);
    const auto& entries = overlays.leaderboard->Entries();
    ASSERT_EQ(entries.size(), 3u);
    // Of the 5000 characters 32 remain, the same limit that applies to account names.
    EXPECT_EQ(entries[0].name, std::string(32, 'W'));
    EXPECT_FALSE(entries[0].localPlayer);
    EXPECT_EQ(entries[1].name, "me");
    EXPECT_TRUE(entries[1].localPlayer);
    EXPECT_EQ(entries[2].name, "ab");
}

// A file near the size limit is written back compact when the indented text would pass the limit, so the game
// can read what it wrote.
TEST_F(DesktopGameServicesTest, AFileNearTheLimitIsWrittenBackSoItCanBeReadAgain) {
    std::string text = R"({"leaderboards":{")" + board + R"(":[)";
    // Each entry takes 23 bytes with its comma plus the digits of its number, so the last one
    // added and the closing brackets fit into the 100 bytes left free. The text ends just below
    // the limit, too close to take the indentation.
    for (int i = 0; text.size() < platform::LeaderboardStore::maxBytes - 100; ++i) {
        text += std::string(i ? "," : "") + R"({"name":"p)" + std::to_string(i) + R"(","score":1})";
    }
    text += "]}}";
    ASSERT_LE(text.size(), platform::LeaderboardStore::maxBytes);
    const auto written = platform::LeaderboardStore::WithScore(text, board, "me", 5);
    ASSERT_TRUE(written);
    // Indenting thousands of rows would push the text over the limit, and EntriesOf would then
    // refuse it. Reading it back below proves that the written form is one the store accepts.
    EXPECT_LE(written->size(), platform::LeaderboardStore::maxBytes);
    const auto rows = platform::LeaderboardStore::EntriesOf(*written, board, "me");
    ASSERT_FALSE(rows.empty());
    // The score of 5 beats the 1 of the generated players, so the new row comes first.
    EXPECT_TRUE(rows.front().localPlayer);
    // A small file keeps the indented form a reader edits.
    EXPECT_NE(platform::LeaderboardStore::WithScore("", board, "me", 5)->find("\n  "), std::string::npos);
}

// A disk that fills up while the file is written: the report fails, the file is as it was, and no
// leaderboard.json.tmp is left beside it.
TEST_F(DesktopGameServicesTest, AScoreTheDiskCannotTakeLeavesTheFileAsItWas) {
    options.accountName = std::string(30, 'n');
    std::string big = R"({"leaderboards": {")" + board + R"(": [)";
    // 2000 rows of about 30 bytes make some 59,000 bytes, far above the 16 KB that the process may
    // write further down.
    for (int i = 0; i < 2000; ++i) big += std::string(i ? "," : "") + R"({"name": "p)" + std::to_string(i) + R"(", "score": 1})";
    big += "]}}";
    WriteFile(folder / "leaderboard.json", big);
    auto games = Make();
    ASSERT_TRUE(SignIn(*games));
    std::optional<bool> answer;
    {
        // Writing past the file size limit raises SIGXFSZ, which by default ends the process.
        // Ignored, it lets the write fail with an error instead, as it would on a full disk.
        const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit previous{};
        getrlimit(RLIMIT_FSIZE, &previous);
        rlimit limited = previous;
        // Only the soft limit goes down. The hard limit stays, so the process can raise the soft
        // one again afterwards without special rights.
        limited.rlim_cur = 16 * 1024;
        setrlimit(RLIMIT_FSIZE, &limited);
        answer = Report(*games, 5);
        // The limit holds for the whole process, so it is lifted right after the report, before
        // the checks and later tests write files of their own. The signal handler goes back last,
        // once no write can hit the limit.
        setrlimit(RLIMIT_FSIZE, &previous);
        std::signal(SIGXFSZ, previousHandler);
    }
    EXPECT_EQ(answer, false);
    // Compares every byte with what the test wrote, so even a cut or reformatted copy of the old
    // board would be noticed.
    EXPECT_EQ(ReadFile(folder / "leaderboard.json"), big);
    EXPECT_FALSE(std::filesystem::exists(folder / "leaderboard.json.tmp"));
}

}  // namespace
}  // namespace platformtest
