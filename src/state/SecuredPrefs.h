#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The only door between the game and the settings store (engine::SettingsStore::Current()). Every key name
// and every value passes through one deterministic cipher before it reaches the store; integers are stored
// as their decimal text.
//
// Stored form of a text T (key name or value): Base64 (standard alphabet, "=" padding, no line breaks) of
//   salt bytes (in clear) || DES-CBC(UTF-8 bytes of T) with PKCS#7 padding,
// key = the first 8 bytes of PBKDF2-HMAC-SHA1(pass phrase, salt, 5 iterations), vector = the first 8 salt
// bytes. No random part: one text always gives one stored text, which is what makes a key findable again.
//
// Pass phrase and salt are settings. Their defaults are the values every existing install was written with:
// pass phrase = Global::projectName ("Vorlo"), salt = "PepperMintCoast". The environment variables
// VORLO_PREFS_PASSPHRASE and VORLO_PREFS_SALT, read on first use, override them for a build that wants its
// own; SetPassPhrase / SetSaltText override them at run time (tests, tools). Changing either makes values
// written under the old ones unreadable (they come back as their stored text).
//
// Main thread only (a change runs on the store's side thread while the caller waits; see
// engine::SettingsStore::Apply). No error leaves this class: Encrypt and Decrypt give their input back unchanged on any
// failure, without a log line.
class SecuredPrefs {
public:
    // While false, Encrypt and Decrypt return their input and the store holds clear text.
    static inline bool useSecure = true;

    static constexpr std::string_view defaultSaltText = "PepperMintCoast";

    // The UTF-8 bytes of the salt text, a new array on every call.
    static std::vector<uint8_t> GetIV();

    static std::string Encrypt(std::string_view strPlain, std::string_view password);
    static std::string Decrypt(std::string_view strEncript, std::string_view password);

    // The store's value under Encrypt(key), still encrypted; "" when absent.
    static std::string GetRowString(std::string_view key);
    // The store's value under Encrypt(key), or Encrypt(defaultValue) when absent.
    static std::string GetRowString(std::string_view key, std::string_view defaultValue);
    static std::string GetString(std::string_view key);
    static std::string GetString(std::string_view key, std::string_view defaultValue);
    static int32_t GetInt(std::string_view key);
    // isDecrypt is accepted and ignored: the value is always decrypted.
    static int32_t GetInt(std::string_view key, int32_t defaultValue, bool isDecrypt);
    static int64_t GetLong(std::string_view key, int64_t defaultValue, bool isDecrypt);

    static void SetString(std::string_view key, std::string_view value);
    static void SetInt(std::string_view key, int32_t value);
    static void SetLong(std::string_view key, int64_t value);

    // Whether Encrypt(key) is stored (a stored "" counts).
    static bool HasKey(std::string_view key);
    // Removes Encrypt(key) from the store.
    static void DeleteKey(std::string_view key);

    // The pass phrase every store access uses.
    static const std::string& PassPhrase();
    static void SetPassPhrase(std::string passPhrase);
    static const std::string& SaltText();
    // The salt must be at least 8 bytes (the vector is cut from it); a shorter one is refused (logged, false).
    static bool SetSaltText(std::string saltText);
    // Back to the defaults (environment, then built-in values).
    static void ResetSettings();
};
