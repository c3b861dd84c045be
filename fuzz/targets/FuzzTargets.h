#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

// The fuzzed inputs of the game: each function takes one input as an attacker or a damaged disk could hand it
// over, must never crash, hang or leak, and traps (abort) when an invariant of its own breaks. The libFuzzer
// binaries of fuzz/ call one each; the normal tests replay every kept case through the same functions.
namespace fuzz {

using TargetFunction = int (*)(const uint8_t* data, size_t size);

struct Target {
    const char* name;  // also the folder of its seeds (fuzz/corpus/NAME) and kept cases (fuzz/regressions/NAME)
    TargetFunction run;
};

// The stored form of the encrypted profile: any text given to Decrypt; Decrypt(Encrypt(t)) == t for UTF-8.
int PrefsDecrypt(const uint8_t* data, size_t size);
// A damaged prefs.db: the store opens it (or moves it aside), lists, reads and writes without failing.
int SettingsStoreFile(const uint8_t* data, size_t size);
// A language file's XML.
int LanguageXml(const uint8_t* data, size_t size);
// A --script file.
int InputScriptText(const uint8_t* data, size_t size);
// A platform.json / --platform-settings file.
int PlatformSettings(const uint8_t* data, size_t size);
// An HTTP body written to the file cache and read back as a picture.
int CachedBody(const uint8_t* data, size_t size);
// A remote configuration document (remote_config.json or the server's answer), and the same text as the
// rcAdsRanges and the rcCrossPromote value.
int RemoteConfigText(const uint8_t* data, size_t size);
// Text typed or pasted into the username field, all in one frame: the hub's live filter.
int UsernameFilter(const uint8_t* data, size_t size);
// A hand-edited leaderboard.json of the desktop game services: its rows, and the file written back with a score.
int LeaderboardFileText(const uint8_t* data, size_t size);

const std::vector<Target>& Targets();

// The fuzz binaries, once before the first input: a private data folder, a quiet log. (The tests that
// replay kept cases give each case a folder of their own instead.)
void Prepare();

}  // namespace fuzz
