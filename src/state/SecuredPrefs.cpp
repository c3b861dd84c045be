#include "state/SecuredPrefs.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/provider.h>

#include <array>
#include <cstdlib>
#include <memory>
#include <optional>

#include "engine/NumberText.h"
#include "engine/SettingsStore.h"
#include "state/Global.h"
#include "state/UtilScript.h"

namespace {
constexpr const char* logTag = "SecuredPrefs";
constexpr int keyIterations = 5;
constexpr size_t desBlockBytes = 8;
constexpr size_t minSaltBytes = desBlockBytes;

// Single DES lives in OpenSSL 3's legacy provider. A library context of our own holds it (with the default
// provider for PBKDF2), so the rest of the process keeps OpenSSL's default configuration.
struct CipherSuite {
    OSSL_LIB_CTX* context = nullptr;
    EVP_CIPHER* desCbc = nullptr;

    CipherSuite() {
        context = OSSL_LIB_CTX_new();
        if (!context) return;
        OSSL_PROVIDER* legacy = OSSL_PROVIDER_load(context, "legacy");
        OSSL_PROVIDER* standard = OSSL_PROVIDER_load(context, "default");
        if (legacy && standard) desCbc = EVP_CIPHER_fetch(context, "DES-CBC", nullptr);
        if (!desCbc) UtilScript::LogError(logTag, "DES-CBC is not available (OpenSSL legacy provider missing)");
    }
    // Kept for the life of the process: providers are unloaded with the context at exit by OpenSSL itself.
};

// OpenSSL starts on the thread that hands a change to the store's side thread, before the side thread first runs:
// its exit handler (OPENSSL_cleanup) is then registered before the side thread's, so at exit the side thread ends
// first and its OpenSSL state is freed with it; started there, the cleanup would run first and leave it behind.
void StartCryptoHere() {
    static const bool started = OPENSSL_init_crypto(OPENSSL_INIT_LOAD_CONFIG, nullptr) == 1;
    (void)started;
}

const CipherSuite& Suite() {
    static const CipherSuite suite;
    return suite;
}

struct CipherContextDeleter {
    void operator()(EVP_CIPHER_CTX* context) const { EVP_CIPHER_CTX_free(context); }
};
using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, CipherContextDeleter>;

struct Settings {
    std::string passPhrase;
    std::string saltText;
};

Settings DefaultSettings() {
    Settings settings{std::string(Global::projectName), std::string(SecuredPrefs::defaultSaltText)};
    if (const char* pass = std::getenv("VORLO_PREFS_PASSPHRASE")) settings.passPhrase = pass;
    if (const char* salt = std::getenv("VORLO_PREFS_SALT")) {
        if (std::string_view(salt).size() >= minSaltBytes)
            settings.saltText = salt;
        else
            UtilScript::LogError(logTag, "VORLO_PREFS_SALT is shorter than 8 bytes; using the built-in salt");
    }
    return settings;
}

Settings& CurrentSettings() {
    static Settings settings = DefaultSettings();
    return settings;
}

std::optional<std::vector<uint8_t>> DeriveKey(std::string_view password, const std::vector<uint8_t>& salt) {
    std::vector<uint8_t> key(desBlockBytes);
    if (PKCS5_PBKDF2_HMAC_SHA1(password.data(), static_cast<int>(password.size()), salt.data(),
                               static_cast<int>(salt.size()), keyIterations, static_cast<int>(key.size()),
                               key.data()) != 1)
        return std::nullopt;
    return key;
}

// DES-CBC with PKCS#7 padding under `key` and the first 8 bytes of `salt` as the vector.
std::optional<std::vector<uint8_t>> RunCipher(bool encrypt, const std::vector<uint8_t>& key,
                                              const std::vector<uint8_t>& salt, const uint8_t* input, size_t size) {
    const CipherSuite& suite = Suite();
    if (!suite.desCbc || salt.size() < desBlockBytes) return std::nullopt;
    CipherContext context(EVP_CIPHER_CTX_new());
    if (!context) return std::nullopt;
    if (EVP_CipherInit_ex2(context.get(), suite.desCbc, key.data(), salt.data(), encrypt ? 1 : 0, nullptr) != 1)
        return std::nullopt;
    EVP_CIPHER_CTX_set_padding(context.get(), 1);
    std::vector<uint8_t> output(size + desBlockBytes);
    int written = 0;
    int finalWritten = 0;
    if (EVP_CipherUpdate(context.get(), output.data(), &written, input, static_cast<int>(size)) != 1)
        return std::nullopt;
    if (EVP_CipherFinal_ex(context.get(), output.data() + written, &finalWritten) != 1) return std::nullopt;
    output.resize(static_cast<size_t>(written + finalWritten));
    return output;
}

std::string Base64Encode(const std::vector<uint8_t>& bytes) {
    std::string text(4 * ((bytes.size() + 2) / 3) + 1, '\0');
    int length = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(text.data()), bytes.data(),
                                 static_cast<int>(bytes.size()));
    text.resize(static_cast<size_t>(length));
    return text;
}

// Standard alphabet, "=" padding only at the end; ASCII white space is skipped as the platform decoder does.
std::optional<std::vector<uint8_t>> Base64Decode(std::string_view text) {
    std::string clean;
    clean.reserve(text.size());
    for (char c : text) {
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n') continue;
        bool alphabet = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' ||
                        c == '/' || c == '=';
        if (!alphabet) return std::nullopt;
        clean.push_back(c);
    }
    if (clean.size() % 4 != 0) return std::nullopt;
    size_t padding = 0;
    while (padding < clean.size() && clean[clean.size() - 1 - padding] == '=') ++padding;
    if (padding > 2) return std::nullopt;
    if (clean.find('=') < clean.size() - padding) return std::nullopt;
    std::vector<uint8_t> bytes(clean.size() / 4 * 3);
    if (clean.empty()) return bytes;
    int length = EVP_DecodeBlock(bytes.data(), reinterpret_cast<const unsigned char*>(clean.data()),
                                 static_cast<int>(clean.size()));
    if (length < 0) return std::nullopt;
    bytes.resize(static_cast<size_t>(length) - padding);
    return bytes;
}

// UTF-8 decoding as the platform does it: every ill-formed sequence (its maximal subpart) becomes U+FFFD.
std::string DecodeUtf8(const uint8_t* bytes, size_t size) {
    static constexpr std::string_view replacement = "\xEF\xBF\xBD";
    std::string text;
    text.reserve(size);
    size_t i = 0;
    while (i < size) {
        uint8_t lead = bytes[i];
        if (lead < 0x80) {
            text.push_back(static_cast<char>(lead));
            ++i;
            continue;
        }
        size_t length = 0;
        uint8_t low = 0x80, high = 0xBF;
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            if (lead == 0xE0) low = 0xA0;
            if (lead == 0xED) high = 0x9F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            if (lead == 0xF0) low = 0x90;
            if (lead == 0xF4) high = 0x8F;
        }
        if (length == 0) {
            text.append(replacement);
            ++i;
            continue;
        }
        size_t consumed = 1;
        bool wellFormed = true;
        for (; consumed < length; ++consumed) {
            if (i + consumed >= size) {
                wellFormed = false;
                break;
            }
            uint8_t next = bytes[i + consumed];
            uint8_t min = consumed == 1 ? low : 0x80;
            uint8_t max = consumed == 1 ? high : 0xBF;
            if (next < min || next > max) {
                wellFormed = false;
                break;
            }
        }
        if (wellFormed)
            text.append(reinterpret_cast<const char*>(bytes + i), length);
        else
            text.append(replacement);
        i += consumed;
    }
    return text;
}

engine::SettingsStore& Store() { return engine::SettingsStore::Current(); }

// Values read lately, decrypted, so that reading a number of the profile again costs no decryption and no
// allocation while the store has not changed. Filled by reads, kept up to date by this class's own writes,
// emptied when anything else may have changed what a read gives: another store opened, a change of the store
// that did not come through here, other cipher settings.
struct ReadCache {
    struct Entry {
        std::string key;
        std::string value;  // what GetString(key) gives
        bool used = false;
    };
    std::array<Entry, 48> entries;
    size_t next = 0;
    uint64_t identity = 0, revision = 0;
    std::string passPhrase, saltText;
    bool secure = true;

    bool Valid() {
        const engine::SettingsStore& store = Store();
        return identity == store.Identity() && revision == store.Revision() && secure == SecuredPrefs::useSecure &&
               passPhrase == SecuredPrefs::PassPhrase() && saltText == SecuredPrefs::SaltText();
    }
    void Renew() {
        for (Entry& e : entries) e.used = false;
        const engine::SettingsStore& store = Store();
        identity = store.Identity();
        revision = store.Revision();
        secure = SecuredPrefs::useSecure;
        passPhrase.assign(SecuredPrefs::PassPhrase());
        saltText.assign(SecuredPrefs::SaltText());
    }
    Entry* Find(std::string_view key) {
        for (Entry& e : entries)
            if (e.used && e.key == key) return &e;
        return nullptr;
    }
    Entry& Slot(std::string_view key) {
        if (Entry* e = Find(key)) return *e;
        Entry& e = entries[next];
        next = (next + 1) % entries.size();
        e.key.assign(key);
        e.used = true;
        return e;
    }
};

ReadCache& Cache() {
    static ReadCache cache;
    return cache;
}

// GetString(key), from the cache when it holds the key.
const std::string& CachedString(std::string_view key) {
    ReadCache& cache = Cache();
    if (!cache.Valid()) cache.Renew();
    if (ReadCache::Entry* e = cache.Find(key)) return e->value;
    std::string value = SecuredPrefs::Decrypt(SecuredPrefs::GetRowString(key), SecuredPrefs::PassPhrase());
    ReadCache::Entry& e = cache.Slot(key);
    e.value = std::move(value);
    return e.value;
}

// After a change of key through this class: the cache follows it when nothing else changed the store meanwhile.
void AfterOwnChange(std::string_view key, bool wasValid, const std::string* storedValue) {
    ReadCache& cache = Cache();
    if (!wasValid || Store().Identity() != cache.identity || Store().Revision() != cache.revision + 1) {
        cache.Renew();
        return;
    }
    cache.revision = Store().Revision();
    ReadCache::Entry& e = cache.Slot(key);
    e.value = storedValue ? SecuredPrefs::Decrypt(*storedValue, SecuredPrefs::PassPhrase()) : std::string();
}
}  // namespace

std::vector<uint8_t> SecuredPrefs::GetIV() {
    const std::string& salt = SaltText();
    return std::vector<uint8_t>(salt.begin(), salt.end());
}

std::string SecuredPrefs::Encrypt(std::string_view strPlain, std::string_view password) {
    if (!useSecure) return std::string(strPlain);
    std::vector<uint8_t> salt = GetIV();
    auto key = DeriveKey(password, salt);
    if (!key) return std::string(strPlain);
    auto cipherText = RunCipher(true, *key, salt, reinterpret_cast<const uint8_t*>(strPlain.data()), strPlain.size());
    if (!cipherText) return std::string(strPlain);
    std::vector<uint8_t> stored = salt;
    stored.insert(stored.end(), cipherText->begin(), cipherText->end());
    return Base64Encode(stored);
}

std::string SecuredPrefs::Decrypt(std::string_view strEncript, std::string_view password) {
    if (!useSecure) return std::string(strEncript);
    auto data = Base64Decode(strEncript);
    if (!data) return std::string(strEncript);
    // Key and vector come from the stored prefix; where the data is shorter, the built-in salt fills in.
    std::vector<uint8_t> salt = GetIV();
    size_t prefix = std::min(salt.size(), data->size());
    std::copy(data->begin(), data->begin() + static_cast<std::ptrdiff_t>(prefix), salt.begin());
    if (data->size() <= salt.size()) return std::string(strEncript);
    auto key = DeriveKey(password, salt);
    if (!key) return std::string(strEncript);
    auto plain = RunCipher(false, *key, salt, data->data() + salt.size(), data->size() - salt.size());
    if (!plain) return std::string(strEncript);
    return DecodeUtf8(plain->data(), plain->size());
}

std::string SecuredPrefs::GetRowString(std::string_view key) { return Store().Read(Encrypt(key, PassPhrase())); }

std::string SecuredPrefs::GetRowString(std::string_view key, std::string_view defaultValue) {
    if (auto value = Store().Find(Encrypt(key, PassPhrase()))) return std::move(*value);
    return Encrypt(defaultValue, PassPhrase());
}

std::string SecuredPrefs::GetString(std::string_view key) { return CachedString(key); }

std::string SecuredPrefs::GetString(std::string_view key, std::string_view defaultValue) {
    return Decrypt(GetRowString(key, defaultValue), PassPhrase());
}

int32_t SecuredPrefs::GetInt(std::string_view key) { return GetInt(key, 0, false); }

int32_t SecuredPrefs::GetInt(std::string_view key, int32_t defaultValue, bool) {
    return engine::NumberText::ParseInt32(CachedString(key)).value_or(defaultValue);
}

int64_t SecuredPrefs::GetLong(std::string_view key, int64_t defaultValue, bool) {
    return engine::NumberText::ParseInt64(CachedString(key)).value_or(defaultValue);
}

// Every change runs on the store's side thread (engine::SettingsStore::Apply): its encryption, its write and the
// cache's update allocate there, not in the game's frame; it is durable when the call returns, as before.
void SecuredPrefs::SetString(std::string_view key, std::string_view value) {
    StartCryptoHere();
    engine::SettingsStore::Apply([&] {
        const bool cached = Cache().Valid();
        const std::string stored = Encrypt(value, PassPhrase());
        Store().Write(Encrypt(key, PassPhrase()), stored);
        AfterOwnChange(key, cached, &stored);
    });
}

void SecuredPrefs::SetInt(std::string_view key, int32_t value) {
    StartCryptoHere();
    engine::SettingsStore::Apply([&] { SetString(key, engine::NumberText::Integer(value)); });
}

void SecuredPrefs::SetLong(std::string_view key, int64_t value) {
    StartCryptoHere();
    engine::SettingsStore::Apply([&] { SetString(key, engine::NumberText::Integer(value)); });
}

bool SecuredPrefs::HasKey(std::string_view key) { return Store().Contains(Encrypt(key, PassPhrase())); }

void SecuredPrefs::DeleteKey(std::string_view key) {
    StartCryptoHere();
    engine::SettingsStore::Apply([&] {
        const bool cached = Cache().Valid();
        Store().Delete(Encrypt(key, PassPhrase()));
        AfterOwnChange(key, cached, nullptr);
    });
}

const std::string& SecuredPrefs::PassPhrase() { return CurrentSettings().passPhrase; }

void SecuredPrefs::SetPassPhrase(std::string passPhrase) { CurrentSettings().passPhrase = std::move(passPhrase); }

const std::string& SecuredPrefs::SaltText() { return CurrentSettings().saltText; }

bool SecuredPrefs::SetSaltText(std::string saltText) {
    if (saltText.size() < minSaltBytes) {
        UtilScript::LogError(logTag, "a salt shorter than 8 bytes is refused; the salt is unchanged");
        return false;
    }
    CurrentSettings().saltText = std::move(saltText);
    return true;
}

void SecuredPrefs::ResetSettings() { CurrentSettings() = DefaultSettings(); }
