// The three language files: they parse, carry the same keys, and every key the game's code asks for has a
// non-empty text in each of them.
#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

// Prefers the built asset folder and falls back to the source tree. Only Lang_en.xml is probed, so
// a built folder that has English but lacks another language is still chosen, and Load then
// reports that language as failed.
std::filesystem::path LanguageFolder()
{
    const std::filesystem::path built = std::filesystem::path(VORLO_DEFAULT_ASSET_DIR) / "Localization";
    if (std::filesystem::exists(built / "Lang_en.xml")) {
        return built;
    }
    return std::filesystem::path(VORLO_SOURCE_DIR) / "resources" / "Localization";
}

// Result of one Load. When parsed is false, only error is filled in and the other members stay
// empty, so the tests assert parsed before they look at texts.
struct LanguageTable {
    bool parsed = false;
    std::string error;
    std::map<std::string, std::string> texts;
    std::vector<std::string> duplicates;
};

// Reads a file the way the game does: every "entry" element at any depth, key = first attribute's value,
// text = content trimmed.
LanguageTable Load(const std::string& code)
{
    LanguageTable table;
    pugi::xml_document doc;
    const auto path = LanguageFolder() / ("Lang_" + code + ".xml");
    const pugi::xml_parse_result result = doc.load_file(path.c_str());
    if (!result) {
        table.error = path.string() + ": " + result.description();
        return table;
    }
    table.parsed = true;
    for (const pugi::xpath_node& node : doc.select_nodes("//entry")) {
        const pugi::xml_node entry = node.node();
        // An entry without attributes yields an empty string here, so it is stored under the empty
        // key rather than skipped.
        const std::string key = entry.first_attribute().value();
        std::string text = entry.text().get();
        const auto begin = text.find_first_not_of(" \t\r\n");
        const auto end = text.find_last_not_of(" \t\r\n");
        // For "  Hi " begin is 2 and end is 3, so substr(2, 2) keeps "Hi". Text made only of
        // whitespace gives npos and becomes empty, which lets the non-empty checks catch it.
        text = begin == std::string::npos ? std::string() : text.substr(begin, end - begin + 1);
        // The map keeps one text per key and the later entry overwrites the earlier one, so a
        // repeat has to be noted before the assignment or it would leave no trace.
        if (table.texts.count(key) != 0) {
            table.duplicates.push_back(key);
        }
        table.texts[key] = text;
    }
    return table;
}

const std::vector<std::string> kLanguages = {"en", "tr", "es"};

// The list is kept by hand: a key the game starts asking for is checked only once it is added
// here. The loop adds skater_0 to skater_11.
std::vector<std::string> KeysTheCodeUses()
{
    std::vector<std::string> keys = {
        "error", "invalid_username", "ups", "not_enough_spin", "app_share", "ss_share_text", "rewarded_fail",
        "you", "use", "using", "jump", "tap_to_move", "good", "great", "amazing", "perfect",
        "tut_0", "tut_1", "tut_2", "tut_4"};
    for (int id = 0; id < 12; ++id) {
        keys.push_back("skater_" + std::to_string(id));
    }
    return keys;
}

} // namespace

TEST(LanguageFiles, EachParsesWithoutDuplicateKeys)
{
    for (const auto& code : kLanguages) {
        const LanguageTable table = Load(code);
        ASSERT_TRUE(table.parsed) << table.error;
        EXPECT_GT(table.texts.size(), 30u) << code;
        // The message after << is evaluated only when the check fails, so front() is never called
        // on an empty vector. The *begin() calls on the sets of missing and extra keys rely on the
        // same rule.
        EXPECT_TRUE(table.duplicates.empty()) << code << " repeats " << table.duplicates.front();
    }
}

TEST(LanguageFiles, AllHoldTheSameKeysWithNonEmptyTexts)
{
    const LanguageTable english = Load("en");
    ASSERT_TRUE(english.parsed) << english.error;
    // English is compared with itself too. Its key checks cannot fail, but this pass is what
    // verifies that the English texts are not empty.
    for (const auto& code : kLanguages) {
        const LanguageTable table = Load(code);
        ASSERT_TRUE(table.parsed) << table.error;
        std::set<std::string> missing;
        std::set<std::string> extra;
        // Both directions are needed: this loop finds keys a translation lacks, the next one finds
        // keys that English lacks. Sets keep the names sorted, so the message names the
        // alphabetically first one.
        for (const auto& [key, text] : english.texts) {
            if (table.texts.count(key) == 0) {
                missing.insert(key);
            }
        }
        for (const auto& [key, text] : table.texts) {
            if (english.texts.count(key) == 0) {
                extra.insert(key);
            }
            EXPECT_FALSE(text.empty()) << code << ": empty text for " << key;
        }
        EXPECT_TRUE(missing.empty()) << code << " lacks " << *missing.begin();
        EXPECT_TRUE(extra.empty()) << code << " has a key English lacks: " << *extra.begin();
    }
}

TEST(LanguageFiles, HoldEveryKeyTheCodeUses)
{
    for (const auto& code : kLanguages) {
        const LanguageTable table = Load(code);
        ASSERT_TRUE(table.parsed) << table.error;
        for (const auto& key : KeysTheCodeUses()) {
            const auto it = table.texts.find(key);
            // This has to be an ASSERT, since the next line dereferences the iterator.
            ASSERT_NE(it, table.texts.end()) << code << " lacks " << key;
            EXPECT_FALSE(it->second.empty()) << code << ": " << key;
        }
    }
}

TEST(LanguageFiles, ScreenshotShareTextCarriesTheAddressPlaceholder)
{
    for (const auto& code : kLanguages) {
        const LanguageTable table = Load(code);
        ASSERT_TRUE(table.parsed) << table.error;
        // at() throws for an absent key, and the test framework reports the exception as a failure
        // of this test.
        EXPECT_NE(table.texts.at("ss_share_text").find("[url]"), std::string::npos) << code;
    }
}

TEST(LanguageFiles, TranslationsAreNotEnglishCopies)
{
    // A handful of short words may legitimately match ("Error"); whole sentences never should.
    const LanguageTable english = Load("en");
    // Declaring the loop variable as std::string converts each literal, which would otherwise stay
    // a const char*. Only full sentences and phrases are compared below, so a word that is spelled
    // alike in two languages cannot fail the test.
    for (const std::string code : {"tr", "es"}) {
        const LanguageTable table = Load(code);
        ASSERT_TRUE(table.parsed) << table.error;
        for (const std::string key : {"jump", "tap_to_move", "tut_0", "tut_1", "tut_2", "tut_4", "not_enough_spin",
                                      "rewarded_fail", "invalid_username", "ss_share_text"}) {
            EXPECT_NE(table.texts.at(key), english.texts.at(key)) << code << ": " << key;
        }
    }
}
