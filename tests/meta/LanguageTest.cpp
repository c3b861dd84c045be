#include <fstream>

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

    Language::SwitchLanguage("ES");  // no such file: an empty table, still stored
    EXPECT_EQ(Language::currentLanguage(), "es");
    EXPECT_EQ(Language::Get("jump"), "!!!jump!!!");
    EXPECT_EQ(Global::clientLanguage(), "es");

    Language::ResetForTests();
    EXPECT_EQ(Language::currentLanguage(), "es");  // a restart keeps the player's choice
}

TEST_F(LanguageTest, ADamagedFileGivesAnEmptyTableAndTheHubHearsOfEverySwitch) {
    WriteLanguage("en", "<entry name=\"a\">unclosed");
    int refreshes = 0;
    Language::SetLanguageChangedHandler([&] { ++refreshes; });
    Language::SwitchLanguage("en");
    EXPECT_EQ(Language::Get("a"), "!!!a!!!");
    EXPECT_EQ(refreshes, 1);
}

TEST(StringExtensions, UnescapeXMLDecodesAmpersandLast) {
    EXPECT_EQ(StringExtensions::UnescapeXML(""), "");
    EXPECT_EQ(StringExtensions::UnescapeXML("&apos;&quot;&gt;&lt;&amp;"), "'\"><&");
    EXPECT_EQ(StringExtensions::UnescapeXML("&amp;lt;"), "&lt;");  // one level per call
}

}  // namespace
