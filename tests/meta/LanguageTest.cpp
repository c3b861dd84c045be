#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <unordered_map>

#include "engine/DataFolders.h"
#include "meta/Language.h"
#include "meta/StringExtensions.h"
#include "state/StateFixture.h"

namespace {

class LanguageTest : public StateFixture {
protected:
    void SetUp() override {
        StateFixture::SetUp();
        savedAssets = engine::DataFolders::Assets();
        engine::DataFolders::SetAssets(folder / "assets");
        std::filesystem::create_directories(folder / "assets/Localization");
        Language::ResetForTests();
    }
    void TearDown() override {
        Language::ResetForTests();
        engine::DataFolders::SetAssets(savedAssets);
        StateFixture::TearDown();
    }
    void WriteLanguage(const std::string& code, const std::string& body) {
        std::ofstream(folder / "assets/Localization" / ("Lang_" + code + ".xml"))
            << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<language>" << body << "</language>";
    }
    std::filesystem::path savedAssets;
};

TEST_F(LanguageTest, EntriesAreTrimmedDecodedTwiceAndTheLaterDuplicateWins) {
    WriteLanguage("en",
                  "<group><entry name=\"spaced\">\n   Jump!  \n</entry></group>"
                  "<entry id=\"double\">&amp;lt;b&amp;gt;</entry>"
                  "<entry name=\"single\">&lt;b&gt;</entry>"
                  "<entry name=\"dup\">first</entry><entry name=\"dup\">second</entry>"
                  "<other name=\"ignored\">x</other>");
    EXPECT_EQ(Language::Get("spaced"), "Jump!");
    EXPECT_EQ(Language::Get("double"), "<b>");  // the key is the first attribute, whatever its name
    EXPECT_EQ(Language::Get("single"), "<b>");
    EXPECT_EQ(Language::Get("dup"), "second");
    EXPECT_EQ(Language::Get("ignored"), "!!!ignored!!!");
    EXPECT_EQ(Language::currentLanguage(), "en");
}

TEST_F(LanguageTest, StartsInTheStoredLanguageOrTheDeviceDefaultAndStoresEverySwitch) {
    WriteLanguage("tr", "<entry name=\"jump\">Zıpla!</entry>");
    UseDevice({.systemLanguage = "tr"});
    EXPECT_EQ(Language::Get("jump"), "Zıpla!");
    EXPECT_EQ(Global::clientLanguage(), "tr");

    Language::SwitchLanguage("ES");  // no such file: the built-in texts, the choice still stored
    EXPECT_EQ(Language::currentLanguage(), "es");
    EXPECT_EQ(Global::clientLanguage(), "es");

    Language::ResetForTests();
    EXPECT_EQ(Language::currentLanguage(), "es");  // a restart keeps the player's choice
}

// The English texts built into the game are those of the shipped English file.
TEST_F(LanguageTest, TheBuiltInTextsAreTheEnglishFile) {
    std::ifstream in(std::filesystem::path(VORLO_SOURCE_DIR) / "resources/Localization/Lang_en.xml", std::ios::binary);
    const std::string shipped((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(shipped.empty());
    EXPECT_EQ(Language::BuiltInTexts(), shipped);
}

// A language file that cannot be read (missing, empty, not XML) shows the built-in English texts rather than a
// screen of framed keys, with one log line naming the file and why; the player's language stays chosen and the
// hub hears of the switch. A key that neither has still shows framed.
TEST_F(LanguageTest, AFileThatCannotBeReadShowsTheBuiltInEnglishTexts) {
    std::unordered_map<std::string, std::string> english;
    std::string error;
    ASSERT_TRUE(Language::ParseEntries(Language::BuiltInTexts(), english, error)) << error;
    ASSERT_TRUE(english.count("jump") && english.count("play")) << "the keys this test reads";
    struct Case {
        const char* name;
        const char* code;
        std::optional<std::string> file;  // nothing: no file
        const char* why;
    };
    const Case cases[] = {
        {"missing", "tr", std::nullopt, "is missing or cannot be read"},
        {"empty", "es", "", "is empty"},
        {"not XML", "en", "<?xml version=\"1.0\"?>\n<language><entry name=\"jump\">Ju", "is not valid XML ("},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Language::ResetForTests();
        logLines.clear();
        const auto path = folder / "assets/Localization" / ("Lang_" + std::string(c.code) + ".xml");
        std::filesystem::remove(path);
        if (c.file) std::ofstream(path, std::ios::binary) << *c.file;
        int refreshes = 0;
        Language::SetLanguageChangedHandler([&] { ++refreshes; });
        Language::SwitchLanguage(c.code);
        EXPECT_EQ(Language::Get("jump"), english["jump"]);
        EXPECT_EQ(Language::Get("play"), english["play"]);
        EXPECT_EQ(Language::Get("no_such_key"), "!!!no_such_key!!!");
        EXPECT_EQ(Language::currentLanguage(), c.code);
        EXPECT_EQ(Global::clientLanguage(), c.code);
        EXPECT_EQ(refreshes, 1);
        const std::string expected = "#Language: Language file Localization/Lang_" + std::string(c.code) + " " + c.why;
        size_t lines = 0;
        for (const std::string& text : LogTexts()) {
            if (text.find("Language file") == std::string::npos) continue;
            ++lines;
            EXPECT_EQ(text.rfind(expected, 0), 0u) << text;
            EXPECT_NE(text.find("; showing the built-in English texts"), std::string::npos) << text;
        }
        EXPECT_EQ(lines, 1u);
    }
}

// Parsing replaces whatever the table held: a good text leaves only its entries, a text that is not XML leaves
// none and says why. A restart forgets the hub's handler.
TEST_F(LanguageTest, ParsingReplacesTheTableAndARestartForgetsTheHub) {
    std::unordered_map<std::string, std::string> entries{{"old", "stale"}};
    std::string error;
    ASSERT_TRUE(Language::ParseEntries("<language><entry name=\"new\">fresh</entry></language>", entries, error));
    EXPECT_EQ(entries, (std::unordered_map<std::string, std::string>{{"new", "fresh"}}));
    EXPECT_FALSE(Language::ParseEntries("<language><entry", entries, error));
    EXPECT_TRUE(entries.empty());
    EXPECT_FALSE(error.empty());

    int refreshes = 0;
    Language::SetLanguageChangedHandler([&] { ++refreshes; });
    Language::ResetForTests();
    Language::SwitchLanguage("en");
    EXPECT_EQ(refreshes, 0);
}

TEST(StringExtensions, UnescapeXMLDecodesAmpersandLast) {
    EXPECT_EQ(StringExtensions::UnescapeXML(""), "");
    EXPECT_EQ(StringExtensions::UnescapeXML("&apos;&quot;&gt;&lt;&amp;"), "'\"><&");
    EXPECT_EQ(StringExtensions::UnescapeXML("&amp;lt;"), "&lt;");  // one level per call
    EXPECT_EQ(StringExtensions::UnescapeXML("&amp;amp;amp;"), "&amp;amp;");  // also of the same entity
}

}  // namespace
