// The text inputs: the encrypted stored form, a language file, a script, the platform settings and the username
// field.
#include <algorithm>
#include <cstdlib>
#include <string>
#include <string_view>
#include <unordered_map>

#include "FuzzTargets.h"
#include "engine/InputScript.h"
#include "meta/Language.h"
#include "meta/Maintainer.h"
#include "meta/StringExtensions.h"
#include "platform/PlatformOptions.h"
#include "state/SecuredPrefs.h"
#include "state/UtilScript.h"

namespace fuzz {
namespace {
void Check(bool condition) {
    if (!condition) std::abort();
}

// Strict: beside the bit patterns it refuses overlong forms, surrogates and values past U+10FFFF,
// so PrefsDecrypt demands the round trip only of well-formed text. Empty text passes.
bool IsUtf8(std::string_view text) {
    for (size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        // Continuation bytes (0x80 to 0xBF) and leads from 0xF8 up match no pattern and give 0,
        // refused below; with a length of 0 the loop would never advance. 0xE2 >> 4 is 0xE, so 3
        // bytes.
        size_t length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
        if (length == 0 || i + length > text.size()) return false;
        // The shift leaves the payload bits of the lead: 0x1F for 2 bytes, 0x0F for 3, 0x07 for 4.
        // A single byte is taken whole, as 0x7F >> 1 would drop its bit 6.
        uint32_t c = length == 1 ? lead : lead & (0x7F >> length);
        for (size_t k = 1; k < length; ++k) {
            const auto b = static_cast<unsigned char>(text[i + k]);
            if ((b & 0xC0) != 0x80) return false;
            c = (c << 6) | (b & 0x3F);
        }
        static constexpr uint32_t minimum[] = {0, 0, 0x80, 0x800, 0x10000};
        // The minimum is indexed by length, so C0 80, two bytes that decode to 0, falls below 0x80
        // and is refused as overlong.
        if (c < minimum[length] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return false;
        i += length;
    }
    return true;
}
}  // namespace

int PrefsDecrypt(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::string passPhrase = SecuredPrefs::PassPhrase();
    // Here the input is taken as a stored form; the result is dropped, since arbitrary text only
    // has to get through without a crash or hang.
    SecuredPrefs::Decrypt(text, passPhrase);
    const std::string stored = SecuredPrefs::Encrypt(text, passPhrase);
    Check(SecuredPrefs::Encrypt(text, passPhrase) == stored);  // deterministic: a key is found again
    if (IsUtf8(text)) Check(SecuredPrefs::Decrypt(stored, passPhrase) == text);
    return 0;
}

int LanguageXml(const uint8_t* data, size_t size) {
    std::unordered_map<std::string, std::string> entries;
    std::string error;
    const bool parsed = Language::ParseEntries(std::string_view(reinterpret_cast<const char*>(data), size), entries, error);
    // A failed parse must leave no half-read entries behind; a successful one may still yield
    // none.
    Check(parsed || entries.empty());
    return 0;
}

int InputScriptText(const uint8_t* data, size_t size) {
    engine::InputScript::Error error;
    auto script = engine::InputScript::Parse(std::string_view(reinterpret_cast<const char*>(data), size), error);
    if (!script) {
        Check(!error.reason.empty());
        return 0;
    }
    for (const auto& command : script->Commands()) Check(command.line >= 1 && command.seconds >= 0);
    return 0;
}

int PlatformSettings(const uint8_t* data, size_t size) {
    platform::PlatformOptions options;
    const platform::PlatformOptions before = options;
    std::string error;
    const bool applied = options.ApplyJsonText(std::string_view(reinterpret_cast<const char*>(data), size), error);
    // Holds both ways: success leaves no message, and a refusal always gives one.
    Check(applied == error.empty());
    if (applied) {
        Check(options.slowFactor >= 1 && options.httpConnectTimeoutSeconds > 0 && options.httpTotalTimeoutSeconds > 0);
        Check(options.httpMaxRedirects >= 0 && options.httpMaxRedirects <= 20);
        for (double seconds : {options.adLoadLatencySeconds, options.interstitialClosableAfterSeconds,
                               options.rewardedCountdownSeconds, options.signInDelaySeconds,
                               options.scoreReportDelaySeconds, options.httpConnectTimeoutSeconds,
                               options.httpTotalTimeoutSeconds, options.shareToastSeconds}) {
            // NaN fails both comparisons, so a delay that is not a number traps here as well.
            Check(seconds >= 0 && seconds <= 3600);
        }
        Check(options.slowFactor <= 100 && options.httpMaxBodyBytes <= (std::int64_t(1) << 30));
    } else {
        Check(options.adMode == before.adMode && options.accountName == before.accountName);  // all or nothing
    }
    return 0;
}

int UsernameFilter(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::string kept = Maintainer::FilteredUsername(text);
    Check(UtilScript::CheckUsernameRequirements(kept));
    // A start of the trimmed lower-case text, and the longest one that passes: one more character breaks the rule.
    const std::string whole = StringExtensions::ToLower(StringExtensions::Trim(text));
    // Also fails when kept is longer than whole, so the size test below only tells shorter from
    // equal.
    Check(whole.compare(0, kept.size(), kept) == 0);
    if (kept.size() < whole.size()) {
        bool longerPasses = false;
        // Up to four bytes are added because a UTF-8 character can take that many: with 3 bytes
        // kept of 10, the ends 4 to 7 are tried.
        for (size_t end = kept.size() + 1; end <= std::min(whole.size(), kept.size() + 4); ++end) {
            longerPasses = longerPasses || UtilScript::CheckUsernameRequirements(std::string_view(whole).substr(0, end));
        }
        Check(!longerPasses);
    }
    Check(Maintainer::FilteredUsername(kept) == kept);  // what the field keeps, it keeps
    return 0;
}

}  // namespace fuzz
