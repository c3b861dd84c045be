/*
 * Exercises Global's player profile against the real settings store and a configurable device. The
 * tests work in three directions: reading an empty or hand-filled store, writing and then looking
 * at the raw stored text, and writing while a ProfileListener is registered. Global's state is
 * static and shared, so a registered listener is taken off before it goes out of scope. The first
 * use of Global fixes the device profile, so tests that need a certain phone call UseDevice before
 * touching Global. Where the limits on reading are tested, the text goes in through SecuredPrefs,
 * because Global's setters would correct it on the way.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "StateFixture.h"
#include "engine/Device.h"
#include "engine/SettingsStore.h"
#include "state/Global.h"
#include "state/ProfileListener.h"
#include "state/SecuredPrefs.h"

namespace {
// The default quality, 2, is the level initialisation wants on a phone with enough memory. With it
// no quality line is logged, so that line is expected just for low-memory phones and for the case
// that passes 0.
engine::Device::Profile Phone(int width, int height, int memoryMB, std::string language = "en", int quality = 2) {
    engine::Device::Profile profile;
    profile.screenWidth = width;
    profile.screenHeight = height;
    profile.systemMemoryMB = memoryMB;
    profile.systemLanguage = std::move(language);
    profile.qualityLevel = quality;
    return profile;
}

// Records every refresh the profile setters ask for, with the value the store holds at that moment.
class RecordingListener : public ProfileListener {
public:
    // Kept in call order and compared as a whole, so a missing, extra or repeated refresh fails
    // the test.
    std::vector<std::string> calls;
    // Totals read back as 0 or more, so -1 means that no scoreboard call has arrived.
    int64_t scoreboardTotal = -1;
    DMSkate skates;

    void UpdateSwitchVibration() override { calls.push_back("UpdateSwitchVibration"); }
    void UpdateAdsRemoved() override { calls.push_back("UpdateAdsRemoved"); }
    // The name is read back through Global inside the callback. The recorded text is right only if
    // the setter stores the value before it asks for the refresh; the coin and spin callbacks work
    // the same way.
    void UpdateTextUsername() override { calls.push_back("UpdateTextUsername " + Global::username()); }
    void UpdateTextCoin() override { calls.push_back("UpdateTextCoin " + std::to_string(Global::coin())); }
    // The total comes as an argument here and is not read from Global, so it is kept apart for a
    // test to compare with what the store gives.
    void UpdateScoreboard(int64_t total) override {
        calls.push_back("UpdateScoreboard");
        scoreboardTotal = total;
    }
    void UpdateSkater() override { calls.push_back("UpdateSkater"); }
    void UpdateTextSpin() override { calls.push_back("UpdateTextSpin " + std::to_string(Global::spin())); }
    void SetSkates(const DMSkate& model) override {
        calls.push_back("SetSkates");
        skates = model;
    }
};
}  // namespace

using GlobalTest = StateFixture;

TEST_F(GlobalTest, FreshInstallReadsTheDefaults) {
    // The language part must end after its two letters: "tr-TR" and "tr_TR" give "tr", while "trk"
    // goes on with a letter and gives "en". An empty or one-letter language must fall back to "en"
    // as well.
    struct Case {
        const char* systemLanguage;
        const char* clientLanguage;
    };
    // Turkish in any case and with any region; nothing else that merely starts with its letters.
    for (Case c : {Case{"es", "en"}, Case{"tr", "tr"}, Case{"en", "en"}, Case{"tr-TR", "tr"}, Case{"de", "en"},
                   Case{"TR", "tr"}, Case{"tr_TR", "tr"}, Case{"trk", "en"}, Case{"te", "en"}, Case{"t", "en"},
                   Case{"", "en"}}) {
        SCOPED_TRACE(c.systemLanguage);
        UseDevice(Phone(1080, 1920, 4096, c.systemLanguage));
        EXPECT_EQ(Global::coin(), 500);
        EXPECT_EQ(Global::spin(), 0);
        EXPECT_EQ(Global::level(), 1);
        EXPECT_EQ(Global::music(), 1);
        EXPECT_EQ(Global::sound(), 1);
        EXPECT_EQ(Global::vibration(), 1);
        EXPECT_EQ(Global::tutorial(), 0);
        EXPECT_EQ(Global::rateUsClicked(), 0);
        EXPECT_EQ(Global::adsRemoved(), 0);
        EXPECT_EQ(Global::skater(), 0);
        EXPECT_EQ(Global::totalTrophy(), 0);
        // The default list owns skater 0, which agrees with the default selected skater two lines
        // up: a new player's selection is one they own.
        EXPECT_EQ(Global::skates().items, std::vector<int32_t>{0});
        EXPECT_EQ(Global::username(), "");
        EXPECT_EQ(Global::socialUserID(), "");
        EXPECT_EQ(Global::userID(), "");
        // This default is worked out from the device language at the time of reading and is not
        // stored, which the check for an empty store after the loop confirms.
        EXPECT_EQ(Global::clientLanguage(), c.clientLanguage);
        EXPECT_EQ(Global::platform(), "android");
    }
    // Reading never writes: a fresh install stays empty.
    EXPECT_TRUE(engine::SettingsStore::Current().Keys().empty());
}

TEST_F(GlobalTest, DeviceProfileAndItsLogLines) {
    // One phone and what initialisation must make of it: the final size, the two flags, the
    // quality level left in the engine and the complete log.
    struct Case {
        engine::Device::Profile phone;
        int width, height;
        bool lowMemory, overY;
        int quality;
        std::vector<std::string> log;
    };
    // The cases sit on both sides of each limit. 1256 MB counts as low memory and 1257 does not.
    // 1080 / 2298 is 0.46997, below 0.47 and so tall, while 1080 / 2297 is 0.47018 and is not. The
    // reduced sizes agree with dividing by 1.4 and dropping the fraction: 1080 / 1.4 is 771.4,
    // giving 771, and 1920 / 1.4 is 1371.4, giving 1371.
    const Case cases[] = {
        {Phone(1080, 1920, 1256), 771, 1371, true, false, 1,
         {"#UtilScript: Device Memory: 1256",
          "#Global: Low Memory Device Detected. New Resolution Setting. Width: 771, Height: 1371",
          "#UtilScript: Current Quality Level: 2, Setting to: 1",
          "#Global: Width: 771, Height: 1371, isOverYPhone: False, isLowMemoryDevice: True"}},
        {Phone(1080, 1920, 1257), 1080, 1920, false, false, 2,
         {"#UtilScript: Device Memory: 1257",
          "#Global: Width: 1080, Height: 1920, isOverYPhone: False, isLowMemoryDevice: False"}},
        {Phone(1080, 2298, 4096), 1080, 2298, false, true, 2,
         {"#UtilScript: Device Memory: 4096",
          "#Global: Width: 1080, Height: 2298, isOverYPhone: True, isLowMemoryDevice: False"}},
        {Phone(1080, 2297, 4096), 1080, 2297, false, false, 2,
         {"#UtilScript: Device Memory: 4096",
          "#Global: Width: 1080, Height: 2297, isOverYPhone: False, isLowMemoryDevice: False"}},
        // Exactly the tall-phone ratio (0.47 in single precision) is not tall.
        {Phone(470, 1000, 4096), 470, 1000, false, false, 2,
         {"#UtilScript: Device Memory: 4096",
          "#Global: Width: 470, Height: 1000, isOverYPhone: False, isLowMemoryDevice: False"}},
        {Phone(1080, 2340, 3000, "en", 0), 1080, 2340, false, true, 2,
         {"#UtilScript: Device Memory: 3000", "#UtilScript: Current Quality Level: 0, Setting to: 2",
          "#Global: Width: 1080, Height: 2340, isOverYPhone: True, isLowMemoryDevice: False"}},
        // The tall-phone test sees the reduced size: 1080 x 2340 becomes 771 x 1671.
        {Phone(1080, 2340, 512), 771, 1671, true, true, 1,
         {"#UtilScript: Device Memory: 512",
          "#Global: Low Memory Device Detected. New Resolution Setting. Width: 771, Height: 1671",
          "#UtilScript: Current Quality Level: 2, Setting to: 1",
          "#Global: Width: 771, Height: 1671, isOverYPhone: True, isLowMemoryDevice: True"}},
    };
    for (const Case& c : cases) {
        // The last log line sums up size and flags, so it serves as the name of the case in a
        // failure message.
        SCOPED_TRACE(c.log.back());
        UseDevice(c.phone);
        // Clearing comes after UseDevice and before the first use of Global, so the log compared
        // below holds what initialisation wrote and nothing from the setup.
        logLines.clear();
        // This read triggers initialisation, so it has to stay ahead of the engine::Device checks.
        // Before it, the engine would still report the phone's full size and its old quality
        // level.
        EXPECT_EQ(Global::screenWidth(), c.width);
        EXPECT_EQ(Global::screenHeight(), c.height);
        EXPECT_EQ(Global::isLowMemoryDevice(), c.lowMemory);
        EXPECT_EQ(Global::isOverYPhone(), c.overY);
        EXPECT_EQ(engine::Device::QualityLevel(), c.quality);
        // The engine must have taken over the reduced size too; it is not enough that Global
        // reports it.
        EXPECT_EQ(engine::Device::ScreenWidth(), c.width);
        EXPECT_EQ(engine::Device::ScreenHeight(), c.height);
        // The whole list is compared, so the order of the lines counts and an unexpected extra
        // line fails.
        EXPECT_EQ(LogTexts(), c.log);
    }
}

TEST_F(GlobalTest, InitialisationRunsOnceOnFirstUse) {
    // Setting up the fixture must not touch Global, or the first use below would no longer be the
    // first.
    EXPECT_TRUE(logLines.empty());
    Global::level();
    size_t lines = logLines.size();
    // The two lines are the memory line and the closing summary. The fixture's phone therefore
    // needs neither a smaller resolution nor another quality level.
    EXPECT_EQ(lines, 2u);
    // Configure changes the device alone, without the fresh start that UseDevice gives Global. The
    // new phone has little memory, so a second initialisation would show up as added log lines and
    // a reduced width.
    engine::Device::Configure(Phone(720, 1600, 1000));
    Global::coin();
    Global::Initialize();
    EXPECT_EQ(logLines.size(), lines);
    EXPECT_EQ(Global::screenWidth(), 1080);  // the profile is not taken again
}

// Whichever member the game touches first takes the device profile: a low-memory phone has its resolution
// reduced before that first read or write returns.
TEST_F(GlobalTest, AnyMemberUsedFirstTakesTheDeviceProfile) {
    // Each entry is run as the very first use of Global. The table is kept by hand, so a new
    // member of Global is covered only once it is added here. screenWidth is missing from it
    // because the device profile test above already uses it first.
    const std::pair<const char*, std::function<void()>> firstUses[] = {
        {"defaultClientLanguage", [] { Global::defaultClientLanguage(); }},
        {"platform", [] { Global::platform(); }},
        {"screenHeight", [] { Global::screenHeight(); }},
        {"isLowMemoryDevice", [] { Global::isLowMemoryDevice(); }},
        {"isOverYPhone", [] { Global::isOverYPhone(); }},
        {"SetProfileListener", [] { Global::SetProfileListener(nullptr); }},
        {"profileListener", [] { Global::profileListener(); }},
        {"socialUserID", [] { Global::socialUserID(); }},
        {"userID", [] { Global::userID(); }},
        {"skates", [] { Global::skates(); }},
        {"SkatesSet", [] { Global::SkatesSet(DMSkate{{0}}); }},
        {"bestAltitudes", [] { Global::bestAltitudes(); }},
        {"BestAltitudesSet", [] { Global::BestAltitudesSet(DMBestAltitude{}); }},
        {"music", [] { Global::music(); }},
        {"SetMusic", [] { Global::SetMusic(1); }},
        {"sound", [] { Global::sound(); }},
        {"SetSound", [] { Global::SetSound(1); }},
        {"level", [] { Global::level(); }},
        {"SetLevel", [] { Global::SetLevel(2); }},
        {"tutorial", [] { Global::tutorial(); }},
        {"SetTutorial", [] { Global::SetTutorial(1); }},
        {"rateUsClicked", [] { Global::rateUsClicked(); }},
        {"SetRateUsClicked", [] { Global::SetRateUsClicked(1); }},
        {"vibration", [] { Global::vibration(); }},
        {"SetVibration", [] { Global::SetVibration(1); }},
        {"adsRemoved", [] { Global::adsRemoved(); }},
        {"SetAdsRemoved", [] { Global::SetAdsRemoved(0); }},
        {"username", [] { Global::username(); }},
        {"SetUsername", [] { Global::SetUsername("Rider"); }},
        {"coin", [] { Global::coin(); }},
        {"SetCoin", [] { Global::SetCoin(10); }},
        {"totalTrophy", [] { Global::totalTrophy(); }},
        {"SetTotalTrophy", [] { Global::SetTotalTrophy(10); }},
        {"skater", [] { Global::skater(); }},
        {"SetSkater", [] { Global::SetSkater(1); }},
        {"spin", [] { Global::spin(); }},
        {"SetSpin", [] { Global::SetSpin(1); }},
        {"clientLanguage", [] { Global::clientLanguage(); }},
        {"SetClientLanguage", [] { Global::SetClientLanguage("es"); }},
    };
    // Worked out for the phone below: 1000 MB is low memory, 720 / 1.4 is 514.3 and 1600 / 1.4 is
    // 1142.9, giving 514 x 1142, and 514 / 1142 is 0.45, which is tall.
    const std::string profileLine = "#Global: Width: 514, Height: 1142, isOverYPhone: True, isLowMemoryDevice: True";
    for (const auto& [name, use] : firstUses) {
        SCOPED_TRACE(name);
        // Needed in each pass: it makes Global take the profile anew, otherwise only the first
        // entry would be tested.
        UseDevice(Phone(720, 1600, 1000));
        logLines.clear();
        use();
        // The engine is asked here, not Global. A call to Global::screenWidth() would itself start
        // initialisation and hide a member that fails to do so.
        EXPECT_EQ(engine::Device::ScreenWidth(), 514);
        const auto texts = LogTexts();
        // Exactly one summary line: 0 would mean the member skipped initialisation, 2 that it ran
        // it twice.
        EXPECT_EQ(std::count(texts.begin(), texts.end(), profileLine), 1);
    }
}

TEST_F(GlobalTest, WritesLandInTheStoreAndRefreshTheirDisplay) {
    // Values of different types are compared as text, so one loop can serve them all. An empty
    // refresh list means that the write must not call the listener.
    struct Case {
        const char* name;
        std::function<void()> write;
        std::function<std::string()> read;
        std::string value;
        std::vector<std::string> refresh;
    };
    // Each value differs from the default, so a setter that stores nothing is caught in the first
    // pass. The coin value, 3000000000, does not fit in 32 bits and would come back changed if any
    // step narrowed it.
    const Case cases[] = {
        {"music", [] { Global::SetMusic(0); }, [] { return std::to_string(Global::music()); }, "0", {}},
        {"sound", [] { Global::SetSound(0); }, [] { return std::to_string(Global::sound()); }, "0", {}},
        {"level", [] { Global::SetLevel(37); }, [] { return std::to_string(Global::level()); }, "37", {}},
        {"tutorial", [] { Global::SetTutorial(1); }, [] { return std::to_string(Global::tutorial()); }, "1", {}},
        {"rateUsClicked", [] { Global::SetRateUsClicked(1); }, [] { return std::to_string(Global::rateUsClicked()); },
         "1", {}},
        {"clientLanguage", [] { Global::SetClientLanguage("es"); }, [] { return Global::clientLanguage(); }, "es", {}},
        {"vibration", [] { Global::SetVibration(0); }, [] { return std::to_string(Global::vibration()); }, "0",
         {"UpdateSwitchVibration"}},
        {"adsRemoved", [] { Global::SetAdsRemoved(1); }, [] { return std::to_string(Global::adsRemoved()); }, "1",
         {"UpdateAdsRemoved"}},
        {"username", [] { Global::SetUsername("Rider42"); }, [] { return Global::username(); }, "Rider42",
         {"UpdateTextUsername Rider42"}},
        {"coin", [] { Global::SetCoin(3000000000LL); }, [] { return std::to_string(Global::coin()); }, "3000000000",
         {"UpdateTextCoin 3000000000"}},
        {"totalTrophy", [] { Global::SetTotalTrophy(1130); }, [] { return std::to_string(Global::totalTrophy()); },
         "1130", {"UpdateScoreboard"}},
        {"skater", [] { Global::SetSkater(7); }, [] { return std::to_string(Global::skater()); }, "7",
         {"UpdateSkater"}},
        {"spin", [] { Global::SetSpin(3); }, [] { return std::to_string(Global::spin()); }, "3", {"UpdateTextSpin 3"}},
        {"skates", [] { Global::SkatesSet(DMSkate{{0, 3, 1}}); }, [] { return Global::skates().ToJson(); },
         "{\"items\":[0,3,1]}", {"SetSkates"}},
    };
    // The pass without a listener shows that the setters cope with none being registered. The
    // second pass writes the values the store already holds, so a refresh is expected even when
    // nothing changes.
    for (bool withListener : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (withListener ? " with listener" : " without listener"));
            RecordingListener listener;
            Global::SetProfileListener(withListener ? &listener : nullptr);
            c.write();
            EXPECT_EQ(c.read(), c.value);
            // Without a listener registered the local one must stay untouched, hence the empty
            // list.
            EXPECT_EQ(listener.calls, withListener ? c.refresh : std::vector<std::string>{});
            // The listener lives on this loop's stack. Left registered, it would be a dangling
            // pointer for the next setter that asks for a refresh.
            Global::SetProfileListener(nullptr);
        }
    }
    // The properties are stored under their own keys; totalTrophy's is "tTrp".
    EXPECT_EQ(SecuredPrefs::GetString("tTrp"), "1130");
    // Read past Global, so this shows the stored JSON itself and not what Global::skates() makes
    // of it.
    EXPECT_EQ(SecuredPrefs::GetString("skates"), "{\"items\":[0,3,1]}");
}

TEST_F(GlobalTest, ScoreboardGetsTheTotalTheStoreHolds) {
    RecordingListener listener;
    Global::SetProfileListener(&listener);
    Global::SetTotalTrophy(2500);
    EXPECT_EQ(listener.scoreboardTotal, 2500);

    // A store that cannot keep the write on disk: the leaderboard hears what a later read gives (the change
    // kept in memory until the disk takes it), clamped like every read.
    std::filesystem::create_directories(folder / "locked");
    // The path names a directory, so no store file can be opened there and the write below can
    // live in memory only.
    engine::SettingsStore::OpenCurrent(folder / "locked");
    // One past the limit, so the value sent to the listener shows whether it was clamped.
    Global::SetTotalTrophy(Global::maxTotalTrophy + 1);
    EXPECT_EQ(listener.scoreboardTotal, Global::totalTrophy());
    // The check above would also pass if both sides were wrong in the same way, such as 0; this
    // one pins the value.
    EXPECT_EQ(listener.scoreboardTotal, Global::maxTotalTrophy);
    Global::SetProfileListener(nullptr);
}

TEST_F(GlobalTest, SkatesReadsEachStoredForm) {
    struct Case {
        const char* stored;
        std::vector<int32_t> items;
    };
    // Two kinds of bad entry are told apart. A 32-bit number outside 0 to 11 is dropped alone, so
    // [0,12,-1,5,2147483647] gives 0 and 5. An entry that is no 32-bit integer, such as "x" or
    // 4294967296, spoils the whole list, which then reads as the default, skater 0.
    const Case cases[] = {
        {"{\"items\":[0,3,1]}", {0, 3, 1}},
        {"{\"items\":[]}", {}},  // an empty list stays empty
        {"{}", {0}},
        {"{\"items\":null}", {0}},
        {"{ \"items\" : [ 2 , 11 ] , \"other\" : 1 }", {2, 11}},
        {"not json", {0}},
        {"{\"items\":[1,\"x\"]}", {0}},
        {"{\"items\":[4294967296]}", {0}},
        {"[0,1]", {0}},
        {"{\"items\":[0,12,-1,5,2147483647]}", {0, 5}},  // ids of no skater are dropped, the others kept
        {"{\"items\":[3,-2147483648]}", {3}},               // the least 32-bit id is an id (of no skater)
        {"{\"items\":[3,-2147483649]}", {0}},               // one less is not: the list is damaged
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        SecuredPrefs::SetString("skates", c.stored);
        EXPECT_EQ(Global::skates().items, c.items);
    }
    // A newly made model is empty, so the skater 0 in the defaults comes from Global's reading and
    // not from the type.
    EXPECT_EQ(DMSkate{}.ToJson(), "{\"items\":[]}");
}

// Best altitudes per level: a profile from before they were kept reads as none, each level's best is raised only by a
// higher one, and a damaged or tampered text reads as far as it is the model's.
TEST_F(GlobalTest, BestAltitudesAreKeptPerLevelAndReadFromEachStoredForm) {
    EXPECT_EQ(SecuredPrefs::GetString("bestAlt"), "");
    EXPECT_TRUE(Global::bestAltitudes().items.empty());
    EXPECT_EQ(Global::bestAltitudes().At(3), 0);

    // This is a copy: Raise changes it in memory, and the profile keeps the old heights until
    // BestAltitudesSet stores the model.
    DMBestAltitude best = Global::bestAltitudes();
    EXPECT_TRUE(best.Raise(3, 17));
    EXPECT_FALSE(best.Raise(3, 17)) << "the same height is no new best";
    EXPECT_FALSE(best.Raise(3, 12));
    EXPECT_TRUE(best.Raise(1, 8));
    // Levels count from 1, so level 0 has no place in the list and is refused however high the
    // value.
    EXPECT_FALSE(best.Raise(0, 50));
    Global::BestAltitudesSet(best);
    // Level n sits at index n - 1. Raising level 3 first makes the list [0,0,17], raising level 1
    // makes it [8,0,17], and the 0 in the middle stands for no best yet.
    EXPECT_EQ(SecuredPrefs::GetString("bestAlt"), "{\"items\":[8,0,17]}");
    EXPECT_EQ(Global::bestAltitudes().At(3), 17);
    EXPECT_EQ(Global::bestAltitudes().At(1), 8);
    EXPECT_EQ(Global::bestAltitudes().At(2), 0);
    // Level 4 lies past the end of the list and -1 before its start; both must give 0 and not read
    // outside it.
    EXPECT_EQ(Global::bestAltitudes().At(4), 0);
    EXPECT_EQ(Global::bestAltitudes().At(-1), 0);
    // The other keys are as they were.
    EXPECT_EQ(SecuredPrefs::GetString("skates"), "");
    EXPECT_EQ(Global::level(), 1);

    struct Case {
        const char* stored;
        std::vector<int32_t> items;
    };
    // Unlike the skates, a bad entry becomes 0 in its own place and is not dropped, because its
    // position is the level. In the last case, dropping the four bad entries would hand level 6's
    // height of 9 to level 2.
    const Case cases[] = {
        {"{\"items\":[5,0,31]}", {5, 0, 31}},
        {"{\"items\":[100000,0]}", {100000, 0}},  // the highest there is
        {"{}", {}},
        {"not json", {}},
        {"[1,2]", {}},
        {"{\"items\":7}", {}},
        {"{\"items\":[1,\"x\",-4,100001,4294967296,9]}", {1, 0, 0, 0, 0, 9}},  // a tampered value is none
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        SecuredPrefs::SetString("bestAlt", c.stored);
        EXPECT_EQ(Global::bestAltitudes().items, c.items);
    }
    // No longer than the levels there are.
    std::string many = "{\"items\":[";
    // The 80 entries must stay at least as many as maxLevel, or the size check below has nothing
    // to cut off. Raise the count if the game gets more levels than that.
    for (int i = 0; i < 80; ++i) many += (i ? ",1" : "1");
    SecuredPrefs::SetString("bestAlt", many + "]}");
    EXPECT_EQ(Global::bestAltitudes().items.size(), static_cast<size_t>(Global::maxLevel));
}

TEST_F(GlobalTest, UnparsableNumbersReadAsDefaults) {
    SecuredPrefs::SetString("coin", "lots");
    // Too large for a 32-bit integer, so it does not parse and gives the default 1. A number that
    // parses but is too high, such as 2147483647, gives maxLevel instead.
    SecuredPrefs::SetString("level", "99999999999");
    EXPECT_EQ(Global::coin(), 500);
    EXPECT_EQ(Global::level(), 1);
}

// A tampered store (or an old bug) can hold any number: each counter reads back within its range, and arithmetic
// on the value read saturates instead of overflowing.
TEST_F(GlobalTest, TamperedNumbersReadAndWriteWithinTheirRange) {
    // The reader returns int64_t so that 32-bit and 64-bit properties fit in one table.
    struct Case {
        const char* key;
        const char* stored;
        std::function<int64_t()> read;
        int64_t expected;
    };
    // Counters go to the nearest end of their range, and the on/off settings end up as 0 or 1. The
    // skater differs: an id past 11 gives 0, not 11, so a bad id never selects the last skater.
    const Case cases[] = {
        {"level", "2147483647", [] { return Global::level(); }, Global::maxLevel},
        {"level", "0", [] { return Global::level(); }, 1},
        {"level", "-7", [] { return Global::level(); }, 1},
        {"spin", "2147483647", [] { return Global::spin(); }, Global::maxSpin},
        {"spin", "-3", [] { return Global::spin(); }, 0},
        {"coin", "-100", [] { return Global::coin(); }, 0},
        {"coin", "9223372036854775807", [] { return Global::coin(); }, Global::maxCoin},
        {"tTrp", "9223372036854775807", [] { return Global::totalTrophy(); }, Global::maxTotalTrophy},
        {"tTrp", "-1", [] { return Global::totalTrophy(); }, 0},
        {"skater", "12", [] { return Global::skater(); }, 0},
        {"skater", "-1", [] { return Global::skater(); }, 0},
        {"skater", "11", [] { return Global::skater(); }, 11},
        {"music", "7", [] { return Global::music(); }, 1},
        {"sound", "-2", [] { return Global::sound(); }, 0},
        {"vibration", "2147483647", [] { return Global::vibration(); }, 1},
        {"tutorial", "5", [] { return Global::tutorial(); }, 1},
        {"rateUsClicked", "-9", [] { return Global::rateUsClicked(); }, 0},
        {"adsRemoved", "3", [] { return Global::adsRemoved(); }, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " = " + c.stored);
        SecuredPrefs::SetString(c.key, c.stored);
        EXPECT_EQ(c.read(), c.expected);
    }

    // The game's own arithmetic on the largest values saturates at the range's end.
    SecuredPrefs::SetString("spin", "2147483647");
    // The read already gives maxSpin, so the sum starts from there and not from 2147483647, where
    // adding 1 would overflow a 32-bit integer. SetSpin then brings maxSpin + 1 back to maxSpin.
    Global::SetSpin(Global::spin() + 1);
    EXPECT_EQ(SecuredPrefs::GetString("spin"), std::to_string(Global::maxSpin));
    SecuredPrefs::SetString("coin", "9223372036854775807");
    Global::SetCoin(Global::coin() + 1000);
    EXPECT_EQ(Global::coin(), Global::maxCoin);
    // From maxCoin this comes to -maxCoin, which must be stored as 0.
    Global::SetCoin(Global::coin() - 2 * Global::maxCoin);
    // The raw text is checked because Global::coin() clamps as well and would hide a negative
    // number in the store.
    EXPECT_EQ(SecuredPrefs::GetString("coin"), "0") << "coins are never stored negative";
    Global::SetTotalTrophy(Global::maxTotalTrophy + 5);
    EXPECT_EQ(Global::totalTrophy(), Global::maxTotalTrophy);
    Global::SetLevel(Global::maxLevel + 1);
    EXPECT_EQ(SecuredPrefs::GetString("level"), std::to_string(Global::maxLevel));
    Global::SetSkater(40);
    EXPECT_EQ(SecuredPrefs::GetString("skater"), "0");
    Global::SetMusic(-4);
    EXPECT_EQ(SecuredPrefs::GetString("music"), "0");

    // Each write keeps the ends of its range as they are and brings what lies past them to the nearest end.
    struct Write {
        const char* key;
        std::function<void()> write;
        const char* stored;
    };
    const Write writes[] = {
        {"level", [] { Global::SetLevel(1); }, "1"},
        {"level", [] { Global::SetLevel(0); }, "1"},
        {"tTrp", [] { Global::SetTotalTrophy(0); }, "0"},
        {"tTrp", [] { Global::SetTotalTrophy(-8); }, "0"},
        {"coin", [] { Global::SetCoin(0); }, "0"},
        {"spin", [] { Global::SetSpin(0); }, "0"},
        {"skater", [] { Global::SetSkater(11); }, "11"},
        {"skater", [] { Global::SetSkater(12); }, "0"},
        {"skater", [] { Global::SetSkater(-1); }, "0"},
    };
    for (const Write& w : writes) {
        SCOPED_TRACE(std::string(w.key) + " written, stored " + w.stored);
        // None of the expected texts is "5", so a write that was silently ignored would leave it
        // behind and fail.
        SecuredPrefs::SetString(w.key, "5");
        w.write();
        EXPECT_EQ(SecuredPrefs::GetString(w.key), w.stored);
    }
}

// Usernames come from the sign-in, the keyboard and the store: each way in keeps no control character and at
// most maxUsernameCharacters characters.
TEST_F(GlobalTest, UsernamesAreStoredAndReadCleaned) {
    // All the characters are ASCII, so the byte count checked below equals the number of
    // characters.
    Global::SetUsername("eve\n#Global: forged" + std::string(100000, 'e'));
    const std::string stored = SecuredPrefs::GetString("username");
    EXPECT_EQ(stored.find('\n'), std::string::npos);
    EXPECT_EQ(stored.size(), Global::maxUsernameCharacters);
    EXPECT_EQ(Global::username(), stored);

    SecuredPrefs::SetString("username", "bob\r\n" + std::string(500, 'b'));  // a store written by hand
    // Control characters go first and the cut to the maximum comes after. Cutting first would
    // spend two places on the \r and \n, leaving the name two characters short.
    EXPECT_EQ(Global::username(), "bob" + std::string(Global::maxUsernameCharacters - 3, 'b'));
}
