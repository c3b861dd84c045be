/*
 * Pins the results of the UtilScript helpers: level arithmetic, number formatting, the username
 * rule, logging and device calls, and a file cache in the persistent folder. The pure functions
 * are checked against tables of inputs and expected values. The device and cache tests build on
 * StateFixture, whose captured log and temporary folder let them observe side effects. One further
 * test replaces the global C++ locale and must put it back, since that state is shared by the
 * whole process.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <locale>
#include <sstream>
#include <string>
#include <vector>

#include "StateFixture.h"
#include "engine/Device.h"
#include "state/FixCultureRuntime.h"
#include "state/UtilScript.h"

namespace fs = std::filesystem;

TEST(UtilScript, LevelArithmetic) {
    struct Case {
        int level, map, episode;
    };
    // Five episodes make a map, so level 5 is the last of map 1 and level 6 the first of map 2.
    // Levels 0 and -1 pin what comes out below the valid range; there is no clamping to level 1.
    const Case cases[] = {{1, 1, 1},   {2, 1, 2},   {5, 1, 5},   {6, 2, 1},  {10, 2, 5}, {11, 3, 1},
                          {50, 10, 5}, {51, 11, 1}, {55, 11, 5}, {0, 0, 5},  {-1, 1, -1}};
    for (Case c : cases) {
        EXPECT_EQ(UtilScript::GetMapFromLevel(c.level), c.map) << c.level;
        EXPECT_EQ(UtilScript::GetEpisodeFromLevel(c.level), c.episode) << c.level;
    }
    for (int level = 1; level <= Global::maxLevel; ++level) {
        int map = UtilScript::GetMapFromLevel(level);
        int episode = UtilScript::GetEpisodeFromLevel(level);
        // The two results together must give the level back: level 11 is map 3, episode 1, and (3
        // - 1) * 5 + 1 = 11.
        EXPECT_EQ((map - 1) * Global::episodeCount + episode, level);
    }
}

TEST(UtilScript, RemapIsLinearInSinglePrecisionAndUnclamped) {
    struct Case {
        float value, from1, to1, from2, to2, result;
    };
    // The expected value is (value - from1) / (to1 - from1) * (to2 - from2) + from2: for 2 in 1..6
    // onto 0..1 that is 1 / 5 = 0.2. A target range may run backwards, so 3 in 0..10 onto 1..0
    // gives 0.7. The comparison is exact, so a change in precision or order of operations can fail
    // it.
    const Case cases[] = {
        {5, 0, 10, 0, 1, 0.5f},  {15, 0, 10, 0, 1, 1.5f},   {2, 1, 6, 0, 1, 0.2f},
        {-5, 0, 10, 0, 1, -0.5f}, {0.5f, 0, 1, 10, 20, 15}, {3, 0, 10, 1, 0, 0.7f},
    };
    for (Case c : cases) EXPECT_EQ(UtilScript::Remap(c.value, c.from1, c.to1, c.from2, c.to2), c.result) << c.value;
    // An empty source range divides by zero and is not caught: a value off the range gives
    // infinity, a value on it 0 / 0, which is NaN.
    EXPECT_TRUE(std::isinf(UtilScript::Remap(1, 2, 2, 0, 1)));
    EXPECT_TRUE(std::isnan(UtilScript::Remap(2, 2, 2, 0, 1)));
}

TEST(UtilScript, FormatAsDottedGroupsThousands) {
    struct Case {
        int64_t value;
        const char* text;
    };
    // The minus sign is not counted as a digit, so -999 gets no dot. INT64_MIN has no positive
    // counterpart in int64_t, so code that simply negates the value would overflow on it.
    const Case cases[] = {{0, "0"},
                          {500, "500"},
                          {999, "999"},
                          {1000, "1.000"},
                          {15000, "15.000"},
                          {1000000, "1.000.000"},
                          {1234567, "1.234.567"},
                          {-1500, "-1.500"},
                          {-999, "-999"},
                          {INT64_MIN, "-9.223.372.036.854.775.808"}};
    for (Case c : cases) EXPECT_EQ(UtilScript::FormatAsDotted(c.value), c.text);
}

TEST(UtilScript, UsernameRule) {
    struct Case {
        const char* text;
        bool accepted;
    };
    // The limit of 15 counts UTF-16 units, not bytes or characters: a digit outside the BMP takes
    // two, so it leaves room for 13 letters. Literals are split where a hex escape is followed by
    // a letter from a to f, which the escape would otherwise swallow.
    const Case cases[] = {
        {"", true},
        {"abc123", true},
        {"ABCdef", true},
        {"Zz", true},  // both ends of each alphabet
        {"abcdefghijklmno", true},    // 15 letters
        {"abcdefghijklmnop", false},  // 16
        {"ab c", false},
        {"ab_c", false},
        {" abc", false},
        {"abc ", false},
        {"abc\n", false},
        {"r\xC3\xBC" "a", false},           // ü is not a to z
        {"\xD9\xA1\xD9\xA2\xD9\xA3", true},  // Arabic-Indic digits 1 2 3 are decimal digits
        {"\xD9\xA9", true},                  // Arabic-Indic digit 9: the last of its range
        {"\xEF\xBC\x91" "a", true},           // fullwidth digit one
        {"\xC2\xB2", false},                  // superscript two is not a decimal digit
        {"\xDF\x80\xDF\x89", true},           // NKo digits 0 and 9: the last two-byte lead
        {"\xE0\xA5\xA6", true},                // Devanagari digit 0: the first three-byte lead
        {"\xE0\x80\xB1", false},               // an overlong "1"
        {"\x80\x9D\x9F\x8E", false},           // a continuation byte cannot lead a digit
        {"\xF8\x9D\x9F\x8E", false},           // nor a byte past the four-byte leads
        {"\xF0\x9D\x9F\x8E" "abcdefghijklm", true},    // a digit outside the BMP counts as two: 15
        {"\xF0\x9D\x9F\x8E" "abcdefghijklmn", false},  // 16
        {"ab\xFF", false},                             // not UTF-8
    };
    for (Case c : cases) EXPECT_EQ(UtilScript::CheckUsernameRequirements(c.text), c.accepted) << c.text;
}

TEST(FixCultureRuntime, NumbersUseTheClassicLocaleWhateverTheUserHas) {
    struct CommaDecimal : std::numpunct<char> {
        char do_decimal_point() const override { return ','; }
        char do_thousands_sep() const override { return '.'; }
        std::string do_grouping() const override { return "\3"; }
    };
    // With this facet 1234.5 would print as 1.234,5. The locale owns the facet and deletes it, so
    // nothing is freed here.
    std::locale saved = std::locale::global(std::locale(std::locale::classic(), new CommaDecimal));
    FixCultureRuntime::FixCulture();
    // Created after FixCulture because a stream takes the global locale at the moment it is
    // constructed.
    std::ostringstream text;
    text << 1234.5;
    EXPECT_EQ(text.str(), "1234.5");
    char buffer[32];
    // printf follows the C locale, which is separate from the C++ one the stream uses, so it is
    // checked on its own.
    std::snprintf(buffer, sizeof buffer, "%.1f", 17.5);
    EXPECT_STREQ(buffer, "17.5");
    std::locale::global(saved);
}

using UtilScriptDevice = StateFixture;

TEST_F(UtilScriptDevice, LogLinesAndDeviceOperations) {
    UtilScript::Log("Maintainer", "ready");
    UtilScript::LogError("ManagerAds", "no fill");
    UtilScript::SetQualityLevel(0);
    int unloads = 0;
    // The callback holds a reference to a local variable, so it is replaced with an empty one
    // before the test ends.
    engine::Device::OnUnloadUnusedAssets([&] { ++unloads; });
    UtilScript::ClearRAM();
    engine::Device::OnUnloadUnusedAssets({});
    UtilScript::QuitGame();

    // An assertion that stops the test, as the lines below index into the vector. The count also
    // shows that QuitGame logs nothing.
    ASSERT_EQ(logLines.size(), 4u);
    EXPECT_EQ(logLines[0].level, engine::LogLevel::Info);
    EXPECT_EQ(logLines[0].text, "#Maintainer: ready");
    EXPECT_EQ(logLines[1].level, engine::LogLevel::Error);
    EXPECT_EQ(logLines[1].text, "#ManagerAds: no fill");
    // The 2 is the quality level of the default device profile that the fixture installs.
    EXPECT_EQ(logLines[2].text, "#UtilScript: Current Quality Level: 2, Setting to: 0");
    EXPECT_EQ(logLines[3].text, "#UtilScript: Clearing RAM. Collecting Garbage, unloading unused assets");
    EXPECT_EQ(engine::Device::QualityLevel(), 0);
    EXPECT_EQ(unloads, 1);
    EXPECT_TRUE(engine::Device::QuitRequested());
}

class FileCache : public StateFixture {
protected:
    std::vector<uint8_t> Bytes(std::string_view text) { return {text.begin(), text.end()}; }
};

// Looking up, reading and deleting must neither fail nor create the folder as a side effect.
TEST_F(FileCache, BeforeTheFirstWriteNothingIsCached) {
    EXPECT_EQ(UtilScript::CacheFolder(), folder / "CachedData");
    EXPECT_FALSE(fs::exists(UtilScript::CacheFolder()));
    EXPECT_FALSE(UtilScript::IsCached("promo.png"));
    EXPECT_FALSE(UtilScript::CacheRead("promo.png"));
    UtilScript::CacheDelete("promo.png");
    EXPECT_FALSE(fs::exists(UtilScript::CacheFolder()));
}

TEST_F(FileCache, WriteReadReplaceDelete) {
    // The zero and 0xFF bytes show that content is handled as binary, not as text that ends at a
    // null.
    const std::vector<uint8_t> first = {0x89, 'P', 'N', 'G', 0x00, 0xFF};
    UtilScript::CacheCreate("a1.png", first);
    EXPECT_TRUE(UtilScript::IsCached("a1.png"));
    EXPECT_EQ(UtilScript::CacheRead("a1.png"), first);
    EXPECT_FALSE(UtilScript::IsCached(""));  // even with the folder there

    UtilScript::CacheCreate("a1.png", Bytes("v2"));
    EXPECT_EQ(UtilScript::CacheRead("a1.png"), Bytes("v2"));
    UtilScript::CacheCreate("empty.mp4", {});
    // The result must hold an empty vector, which differs from the empty result for a file that is
    // absent.
    EXPECT_EQ(UtilScript::CacheRead("empty.mp4"), std::vector<uint8_t>{});  // an empty file is data

    UtilScript::CacheDelete("never.mp4");
    UtilScript::CacheDelete("a1.png");
    EXPECT_FALSE(UtilScript::IsCached("a1.png"));
    EXPECT_FALSE(UtilScript::CacheRead("a1.png"));
    // Only the cached files themselves are in the folder (no leftovers of the writes).
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(UtilScript::CacheFolder())) names.push_back(entry.path().filename());
    EXPECT_EQ(names, std::vector<std::string>{"empty.mp4"});

    // No cached file is read past 64 MB, the largest body a download may have (a sparse file: no disk is used).
    const fs::path huge = UtilScript::CacheFolder() / "huge.mp4";
    std::ofstream(huge).close();
    // One byte over the limit: 64 * 1048576 + 1 = 67108865. IsCached looks only at presence, so it
    // still says true while the read is refused.
    fs::resize_file(huge, (uintmax_t(64) << 20) + 1);
    EXPECT_TRUE(UtilScript::IsCached("huge.mp4"));
    EXPECT_FALSE(UtilScript::CacheRead("huge.mp4"));
}

TEST_F(FileCache, NamesThatLeaveTheFolderAreRefused) {
    // Creates the cache folder first, so that a path such as ../victim would really resolve to the
    // file beside it.
    UtilScript::CacheCreate("inside.png", Bytes("ok"));
    std::ofstream(folder / "victim") << "keep";
    // The backslash form is refused too, although it is an ordinary character in a POSIX name. The
    // last name is built with its length, 11, because the embedded null would otherwise cut it to
    // "in".
    const std::string refused[] = {"", ".", "..", "../victim", "..\\victim", "sub/inside.png",
                                   (folder / "victim").string(), std::string("in\0side.png", 11)};
    for (const std::string& name : refused) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(UtilScript::IsCacheName(name));
        EXPECT_FALSE(UtilScript::IsCached(name));
        EXPECT_FALSE(UtilScript::CacheRead(name));
        UtilScript::CacheCreate(name, Bytes("overwritten"));
        UtilScript::CacheDelete(name);
    }
    // Had a refused name reached the file, the loop would have overwritten or deleted it, and the
    // content would no longer be "keep".
    std::ifstream victim(folder / "victim");
    std::string content((std::istreambuf_iterator<char>(victim)), std::istreambuf_iterator<char>());
    EXPECT_EQ(content, "keep");
    EXPECT_FALSE(fs::exists(UtilScript::CacheFolder() / "sub"));
    EXPECT_EQ(UtilScript::CacheRead("inside.png"), Bytes("ok"));
    // Names with dots that stay inside are ordinary names.
    UtilScript::CacheCreate("..hidden..mp4", Bytes("x"));
    EXPECT_TRUE(UtilScript::IsCached("..hidden..mp4"));
    EXPECT_TRUE(UtilScript::IsCacheName("..hidden..mp4"));
}
