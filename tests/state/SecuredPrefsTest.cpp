#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "StateFixture.h"
#include "engine/SettingsStore.h"
#include "support/AllocationCounter.h"
#include "state/SecuredPrefs.h"

namespace {
const std::string pass = "Vorlo";
// Base64 of the 15 clear salt bytes "PepperMintCoast": the start of every stored text.
const std::string saltPrefix = "UGVwcGVyTWludENvYXN0";

std::string Stored(std::string_view text) { return SecuredPrefs::Encrypt(text, pass); }
}  // namespace

using SecuredPrefsTest = StateFixture;

// Known answers computed independently (PBKDF2-HMAC-SHA1 and DES-CBC of a reference library): existing
// installs hold exactly these texts.
TEST_F(SecuredPrefsTest, StoredFormIsTheReferenceCipherText) {
    EXPECT_EQ(Stored("coin"), "UGVwcGVyTWludENvYXN0ksGG0HlV9VE=");
    EXPECT_EQ(Stored("clientLanguage"), "UGVwcGVyTWludENvYXN08h/b3+9jMz2CGsDJ0/84ww==");
    EXPECT_EQ(Stored("coin"), Stored("coin"));
    EXPECT_NE(Stored("coin"), Stored("Coin"));
}

TEST_F(SecuredPrefsTest, RoundTripsAndStoredLengths) {
    struct Case {
        std::string text;
        size_t storedLength;
    };
    const Case cases[] = {
        {"", 32},  {"coin", 32},  {"tTrp", 32},          {"skates", 32},       {"1234567", 32},
        {"12345678", 44},  // exactly 8 bytes: a whole block of padding follows
        {"Türkçe", 44},    // 8 UTF-8 bytes as well
        {"clientLanguage", 44},  {"rateUsClicked", 44}, {"socialUserID", 44}, {"{\"items\":[0,3,1]}", 52},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::string stored = Stored(c.text);
        EXPECT_EQ(stored.size(), c.storedLength);
        EXPECT_EQ(stored.substr(0, 20), saltPrefix);
        EXPECT_EQ(SecuredPrefs::Decrypt(stored, pass), c.text);
    }
}

TEST_F(SecuredPrefsTest, TextsNotInTheStoredFormComeBackUnchanged) {
    const std::string wrongPass = SecuredPrefs::Encrypt("12", "NotTheGame");
    const std::string cases[] = {
        "abc",                           // not Base64
        "",                              // what the store gives for a missing key
        "QUJD!A==",                      // a character outside the alphabet
        "QQ=A",                          // padding in the middle
        "====",                          // nothing but padding
        saltPrefix,                      // the salt and no cipher block
        saltPrefix + "QUJDREVGRw==",     // 7 cipher bytes: not a whole block
        wrongPass,                       // another pass phrase: the padding does not check out
        Stored("sixteen chars ok") + "----",  // a whole stored text with marks after it that are no Base64
    };
    for (const std::string& text : cases) EXPECT_EQ(SecuredPrefs::Decrypt(text, pass), text) << text;
}

// Stored texts are read as the platform reads them: white space inside the Base64 is skipped, and clear bytes
// that are not UTF-8 come back with each ill-formed sequence (its longest start that could still have become a
// character) as one U+FFFD.
TEST_F(SecuredPrefsTest, DecryptReadsWhiteSpaceAndBytesThatAreNotUtf8AsThePlatformDoes) {
    const std::string stored = Stored("12345678");
    for (const char* space : {" ", "\t", "\r", "\n"}) {
        std::string spaced = stored;
        spaced.insert(21, space);
        spaced.insert(7, space);
        EXPECT_EQ(SecuredPrefs::Decrypt(spaced, pass), "12345678") << "white space " << int(space[0]);
    }

    const std::string bad = "\xEF\xBF\xBD";
    struct Case {
        std::string bytes, text;
    };
    const Case cases[] = {
        {"\x7F", "\x7F"},
        {"\x80", bad},
        {"\xC1\x81", bad + bad},                    // an overlong lead
        {"\xC2\xA9", "\xC2\xA9"},                 // the two-byte range, both ends of its leads
        {"\xDF\xBF", "\xDF\xBF"},
        {"\xC2", bad},                               // cut at the end
        {"\xE0\xA0\x80", "\xE0\xA0\x80"},       // three bytes: the least after E0, the most before ED
        {"\xE0\x9F\x80", bad + bad + bad},
        {"\xE2\x82\xAC", "\xE2\x82\xAC"},
        {"\xE2\x82", bad},
        {"\xE2\x82" "A", bad + "A"},
        {"\xED\x9F\xBF", "\xED\x9F\xBF"},
        {"\xED\xA0\x80", bad + bad + bad},         // a surrogate
        {"\xEF\xBF\xBD", "\xEF\xBF\xBD"},
        {"\xF0\x90\x80\x80", "\xF0\x90\x80\x80"},  // four bytes: the least after F0, the most before F4
        {"\xF0\x8F\xBF\xBF", bad + bad + bad + bad},
        {"\xF0\x9F\x98" "A", bad + "A"},
        {"\xF3\xA0\x80\x80", "\xF3\xA0\x80\x80"},
        {"\xF4\x8F\xBF\xBF", "\xF4\x8F\xBF\xBF"},
        {"\xF4\x90\x80\x80", bad + bad + bad + bad},
        {"\xF5\x80", bad + bad},
        {"a\xFF" "b", "a" + bad + "b"},
    };
    for (const Case& c : cases) {
        std::string hex;
        for (unsigned char b : c.bytes) hex += std::to_string(b) + " ";
        EXPECT_EQ(SecuredPrefs::Decrypt(Stored(c.bytes), pass), c.text) << hex;
    }
}

TEST_F(SecuredPrefsTest, DecryptTakesKeyAndVectorFromTheStoredPrefix) {
    // Written under another salt of the same length: the stored prefix carries what Decrypt needs.
    ASSERT_TRUE(SecuredPrefs::SetSaltText("CoastMintPepper"));
    std::string stored = Stored("kept");
    SecuredPrefs::ResetSettings();
    EXPECT_NE(stored.substr(0, 20), saltPrefix);
    EXPECT_NE(stored, Stored("kept"));
    EXPECT_EQ(SecuredPrefs::Decrypt(stored, pass), "kept");
}

TEST_F(SecuredPrefsTest, PassPhraseAndSaltAreSettingsWithTheBuiltInDefaults) {
    EXPECT_EQ(SecuredPrefs::PassPhrase(), "Vorlo");
    EXPECT_EQ(SecuredPrefs::SaltText(), "PepperMintCoast");
    SecuredPrefs::SetString("coin", "12");

    SecuredPrefs::SetPassPhrase("AnotherPhrase");
    EXPECT_EQ(SecuredPrefs::GetString("coin"), "");  // the key name itself encrypts differently
    logLines.clear();
    EXPECT_FALSE(SecuredPrefs::SetSaltText("short"));
    EXPECT_FALSE(SecuredPrefs::SetSaltText("7 bytes"));
    EXPECT_EQ(SecuredPrefs::SaltText(), "PepperMintCoast");
    EXPECT_EQ(LogTexts(), std::vector<std::string>(2, "#SecuredPrefs: a salt shorter than 8 bytes is refused; the salt "
                                                      "is unchanged"));
    ASSERT_TRUE(SecuredPrefs::SetSaltText("8 bytes!")) << "a salt of one whole block is enough";
    EXPECT_NE(Stored("kept"), "kept");
    EXPECT_EQ(SecuredPrefs::Decrypt(Stored("kept"), pass), "kept");
    ASSERT_TRUE(SecuredPrefs::SetSaltText("PepperMintCoast"));

    SecuredPrefs::ResetSettings();
    EXPECT_EQ(SecuredPrefs::GetString("coin"), "12");
}

// A build for another studio names its pass phrase and salt in the environment; a salt shorter than one block
// is refused with a line and the built-in one is used.
TEST_F(SecuredPrefsTest, ThePassPhraseAndSaltMayComeFromTheEnvironment) {
    struct Environment {
        ~Environment() {
            ::unsetenv("VORLO_PREFS_PASSPHRASE");
            ::unsetenv("VORLO_PREFS_SALT");
            SecuredPrefs::ResetSettings();
        }
    } restore;
    struct Case {
        const char* salt;
        const char* used;
    };
    for (const Case& c : {Case{"Exactly8", "Exactly8"}, Case{"A longer salt text", "A longer salt text"},
                          Case{"Seven77", "PepperMintCoast"}, Case{"", "PepperMintCoast"}}) {
        SCOPED_TRACE(c.salt);
        ::setenv("VORLO_PREFS_PASSPHRASE", "StudioPhrase", 1);
        ::setenv("VORLO_PREFS_SALT", c.salt, 1);
        logLines.clear();
        SecuredPrefs::ResetSettings();
        EXPECT_EQ(SecuredPrefs::PassPhrase(), "StudioPhrase");
        EXPECT_EQ(SecuredPrefs::SaltText(), c.used);
        const bool refused = std::string(c.used) != c.salt;
        EXPECT_EQ(LogTexts(), refused ? std::vector<std::string>{"#SecuredPrefs: VORLO_PREFS_SALT is shorter than 8 "
                                                                 "bytes; using the built-in salt"}
                                      : std::vector<std::string>{});
    }
}

TEST_F(SecuredPrefsTest, MissingKeysGiveTheDefaults) {
    EXPECT_EQ(SecuredPrefs::GetString("never"), "");
    EXPECT_EQ(SecuredPrefs::GetInt("never", 7, true), 7);
    EXPECT_EQ(SecuredPrefs::GetInt("never"), 0);
    EXPECT_EQ(SecuredPrefs::GetLong("never", -9, true), -9);
    EXPECT_EQ(SecuredPrefs::GetString("never", "en"), "en");
    EXPECT_EQ(SecuredPrefs::GetRowString("never", "en"), Stored("en"));
    EXPECT_FALSE(SecuredPrefs::HasKey("never"));
}

TEST_F(SecuredPrefsTest, StoreHoldsOnlyEncryptedKeysAndValues) {
    SecuredPrefs::SetInt("level", -5);
    engine::SettingsStore& store = engine::SettingsStore::Current();
    EXPECT_EQ(store.Keys(), std::vector<std::string>{Stored("level")});
    EXPECT_EQ(store.Read(Stored("level")), Stored("-5"));
    EXPECT_EQ(SecuredPrefs::GetInt("level", 0, true), -5);

    SecuredPrefs::DeleteKey("level");
    EXPECT_TRUE(store.Keys().empty());
}

TEST_F(SecuredPrefsTest, WithoutSecurityKeysAndValuesAreInClear) {
    SecuredPrefs::useSecure = false;
    SecuredPrefs::SetString("coin", "12");
    EXPECT_EQ(engine::SettingsStore::Current().Read("coin"), "12");
    EXPECT_EQ(SecuredPrefs::GetLong("coin", 0, true), 12);
}

TEST_F(SecuredPrefsTest, StoredNumbersParseAsTheirType) {
    struct Case {
        std::string text;
        int32_t asInt;   // default 3
        int64_t asLong;  // default 4
    };
    const Case cases[] = {
        {"42", 42, 42},
        {" 42\t", 42, 42},
        {"+7", 7, 7},
        {"-5", -5, -5},
        {"2147483647", 2147483647, 2147483647},
        {"2147483648", 3, 2147483648LL},  // one more than the largest 32-bit integer
        {"-9223372036854775808", 3, INT64_MIN},
        {"9223372036854775808", 3, 4},
        {"1.000", 3, 4},
        {"1e3", 3, 4},
        {"12abc", 3, 4},
        {"", 3, 4},
        {"+-1", 3, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        SecuredPrefs::SetString("number", c.text);
        EXPECT_EQ(SecuredPrefs::GetInt("number", 3, true), c.asInt);
        EXPECT_EQ(SecuredPrefs::GetLong("number", 4, true), c.asLong);
    }
    SecuredPrefs::SetLong("number", 2147483648LL);
    EXPECT_EQ(SecuredPrefs::GetString("number"), "2147483648");
}

// Reads are kept (a read of the profile costs no decryption in play), yet each read gives what the store holds:
// after a write through here, a write or deletion straight into the store, another store opened, other cipher
// settings, and with the security switched off.
TEST_F(SecuredPrefsTest, KeptReadsFollowEveryChangeOfTheStore) {
    engine::SettingsStore& store = engine::SettingsStore::Current();
    SecuredPrefs::SetInt("level", 4);
    EXPECT_EQ(SecuredPrefs::GetInt("level", 0, true), 4);
    EXPECT_EQ(SecuredPrefs::GetInt("level", 0, true), 4);
    SecuredPrefs::SetInt("level", 5);
    EXPECT_EQ(SecuredPrefs::GetInt("level", 0, true), 5) << "a write through here";
    store.Write(Stored("level"), Stored("6"));
    EXPECT_EQ(SecuredPrefs::GetInt("level", 0, true), 6) << "a write straight into the store";
    store.Delete(Stored("level"));
    EXPECT_EQ(SecuredPrefs::GetInt("level", 1, true), 1) << "a deletion straight into the store";
    SecuredPrefs::SetLong("coin", 30);
    SecuredPrefs::DeleteKey("coin");
    EXPECT_EQ(SecuredPrefs::GetLong("coin", 2, true), 2) << "a deletion through here";
    SecuredPrefs::SetInt("level", 7);
    EXPECT_EQ(SecuredPrefs::GetInt("level", 0, true), 7);
    store.Write(Stored("level"), Stored("9"));
    SecuredPrefs::SetInt("trophy", 1);
    EXPECT_EQ(SecuredPrefs::GetInt("level", 0, true), 9) << "a write straight into the store, then one through here";

    SecuredPrefs::SetInt("level", 8);
    EXPECT_EQ(SecuredPrefs::GetInt("level", 0, true), 8);
    SecuredPrefs::SetPassPhrase("another");
    EXPECT_EQ(SecuredPrefs::GetInt("level", 0, true), 0) << "another pass phrase reads another key";
    SecuredPrefs::ResetSettings();
    EXPECT_EQ(SecuredPrefs::GetInt("level", 0, true), 8);
    SecuredPrefs::useSecure = false;
    EXPECT_EQ(SecuredPrefs::GetInt("level", 0, true), 0) << "in clear, the encrypted key is another";
    SecuredPrefs::useSecure = true;

    engine::SettingsStore::OpenCurrent(folder / "other.db");
    EXPECT_EQ(SecuredPrefs::GetInt("level", 0, true), 0) << "another store";
    engine::SettingsStore::OpenCurrent(folder / engine::SettingsStore::fileName);
    EXPECT_EQ(SecuredPrefs::GetInt("level", 0, true), 8);
}

// A change of the profile in play (coins, level, a purchase's group) allocates nothing on the game's thread: its
// encryption and the store's write run on the side thread while the caller waits, and the change is durable when
// the call returns (another connection to the file reads it at once). Reads of what was written allocate nothing
// either.
TEST_F(SecuredPrefsTest, ChangesAllocateNothingOnTheCallersThreadAndAreOnDiskWhenTheyReturn) {
    SecuredPrefs::SetLong("coin", 1);
    SecuredPrefs::SetInt("level", 1);
    ASSERT_EQ(SecuredPrefs::GetLong("coin", 0, true), 1);
    ASSERT_EQ(SecuredPrefs::GetInt("level", 0, true), 1);
    const auto onDisk = [&](std::string_view key) {
        engine::SettingsStore other(folder / engine::SettingsStore::fileName);
        return SecuredPrefs::Decrypt(other.Read(Stored(key)), pass);
    };
    struct Case {
        const char* what;
        std::function<void()> change;
        const char* key;
        const char* stored;
    };
    const std::vector<Case> cases = {
        {"a long", [] { SecuredPrefs::SetLong("coin", 9223372036854775807LL); }, "coin", "9223372036854775807"},
        {"an int", [] { SecuredPrefs::SetInt("level", -2147483647); }, "level", "-2147483647"},
        {"a text", [] { SecuredPrefs::SetString("username", "a name longer than the short-string buffer"); },
         "username", "a name longer than the short-string buffer"},
        {"a group", [] {
             engine::SettingsStore::Group purchase;
             SecuredPrefs::SetLong("coin", 3);
             SecuredPrefs::SetInt("level", 4);
         }, "level", "4"},
        {"a deletion", [] { SecuredPrefs::DeleteKey("username"); }, "username", ""},
    };
    for (const Case& c : cases) {
        AllocationCounter::Start();
        c.change();
        const long allocations = AllocationCounter::Stop();
        EXPECT_EQ(allocations, 0) << c.what << "\n" << AllocationCounter::FirstStacks();
        EXPECT_EQ(onDisk(c.key), c.stored) << c.what;
    }
    AllocationCounter::Start();
    const int64_t coin = SecuredPrefs::GetLong("coin", 0, true);
    const int32_t level = SecuredPrefs::GetInt("level", 0, true);
    EXPECT_EQ(AllocationCounter::Stop(), 0) << AllocationCounter::FirstStacks();
    EXPECT_EQ(coin, 3);
    EXPECT_EQ(level, 4);
}
