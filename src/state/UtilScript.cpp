#include "state/UtilScript.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <iterator>
#include <optional>
#include <utility>
#include <system_error>

#include "engine/AtomicFile.h"
#include "engine/DataFolders.h"
#include "engine/RegularFile.h"
#include "engine/Sprite.h"
#include "engine/Texture.h"
#include "engine/Device.h"
#include "engine/Log.h"
#include "engine/NumberText.h"
#include "state/Global.h"

namespace fs = std::filesystem;

namespace {
// Cached pictures are promotion art of a few hundred pixels; the largest texture side the game draws.
constexpr uint32_t maxCachedPictureSide = 4096;
// No file of the cache is read past this (the largest body a download may have).
constexpr size_t maxCachedFileBytes = size_t(64) << 20;

// Width and height from a PNG's IHDR chunk or a JPEG's frame header; nothing when the header does not say.
std::optional<std::pair<uint32_t, uint32_t>> PictureSize(const std::vector<uint8_t>& d) {
    auto be16 = [&](size_t i) { return static_cast<uint32_t>(d[i]) << 8 | d[i + 1]; };
    auto be32 = [&](size_t i) { return be16(i) << 16 | be16(i + 2); };
    if (d.size() >= 24 && d[0] == 0x89 && std::equal(d.begin() + 12, d.begin() + 16, "IHDR")) {
        return std::make_pair(be32(16), be32(20));
    }
    if (d.size() < 4 || d[0] != 0xFF || d[1] != 0xD8) return std::nullopt;
    for (size_t i = 2; i + 3 < d.size();) {
        if (d[i] != 0xFF) return std::nullopt;
        const uint8_t marker = d[i + 1];
        if (marker == 0xFF) {  // fill byte
            ++i;
            continue;
        }
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8)) {
            i += 2;
            continue;
        }
        const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame) {
            if (i + 8 >= d.size()) return std::nullopt;
            return std::make_pair(be16(i + 7), be16(i + 5));  // the frame header stores height first
        }
        i += 2 + be16(i + 2);
    }
    return std::nullopt;
}
constexpr const char* logTag = "UtilScript";
constexpr const char* cacheFolderName = "CachedData";
constexpr size_t maxUsernameLength = 15;

// "#tag: log", in one buffer reused line after line (main thread only): a line costs no allocation once the
// buffer has grown to the longest so far.
std::string_view Line(std::string_view tag, std::string_view log) {
    static std::string line = [] {
        std::string buffer;
        buffer.reserve(1024);
        return buffer;
    }();
    line.clear();
    line.append("#").append(tag).append(": ").append(log);
    return line;
}

// The code-point ranges of Unicode's decimal digits (general category Nd), sorted.
struct CodeRange {
    char32_t first;
    char32_t last;
};
constexpr std::array<CodeRange, 62> decimalDigitRanges = {{
    {0x30, 0x39},       {0x660, 0x669},     {0x6F0, 0x6F9},     {0x7C0, 0x7C9},     {0x966, 0x96F},
    {0x9E6, 0x9EF},     {0xA66, 0xA6F},     {0xAE6, 0xAEF},     {0xB66, 0xB6F},     {0xBE6, 0xBEF},
    {0xC66, 0xC6F},     {0xCE6, 0xCEF},     {0xD66, 0xD6F},     {0xDE6, 0xDEF},     {0xE50, 0xE59},
    {0xED0, 0xED9},     {0xF20, 0xF29},     {0x1040, 0x1049},   {0x1090, 0x1099},   {0x17E0, 0x17E9},
    {0x1810, 0x1819},   {0x1946, 0x194F},   {0x19D0, 0x19D9},   {0x1A80, 0x1A89},   {0x1A90, 0x1A99},
    {0x1B50, 0x1B59},   {0x1BB0, 0x1BB9},   {0x1C40, 0x1C49},   {0x1C50, 0x1C59},   {0xA620, 0xA629},
    {0xA8D0, 0xA8D9},   {0xA900, 0xA909},   {0xA9D0, 0xA9D9},   {0xA9F0, 0xA9F9},   {0xAA50, 0xAA59},
    {0xABF0, 0xABF9},   {0xFF10, 0xFF19},   {0x104A0, 0x104A9}, {0x10D30, 0x10D39}, {0x11066, 0x1106F},
    {0x110F0, 0x110F9}, {0x11136, 0x1113F}, {0x111D0, 0x111D9}, {0x112F0, 0x112F9}, {0x11450, 0x11459},
    {0x114D0, 0x114D9}, {0x11650, 0x11659}, {0x116C0, 0x116C9}, {0x11730, 0x11739}, {0x118E0, 0x118E9},
    {0x11950, 0x11959}, {0x11C50, 0x11C59}, {0x11D50, 0x11D59}, {0x11DA0, 0x11DA9}, {0x16A60, 0x16A69},
    {0x16AC0, 0x16AC9}, {0x16B50, 0x16B59}, {0x1D7CE, 0x1D7FF}, {0x1E140, 0x1E149}, {0x1E2F0, 0x1E2F9},
    {0x1E950, 0x1E959}, {0x1FBF0, 0x1FBF9},
}};

bool IsDecimalDigit(char32_t c) {
    auto range = std::upper_bound(decimalDigitRanges.begin(), decimalDigitRanges.end(), c,
                                  [](char32_t value, const CodeRange& r) { return value < r.first; });
    return range != decimalDigitRanges.begin() && c <= std::prev(range)->last;
}

// The next code point of well-formed UTF-8, or nothing.
std::optional<char32_t> NextCodePoint(std::string_view text, size_t& i) {
    auto byte = [&](size_t at) { return static_cast<uint8_t>(text[at]); };
    uint8_t lead = byte(i);
    if (lead < 0x80) {
        ++i;
        return lead;
    }
    size_t length;
    char32_t code;
    char32_t minimum;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2, code = lead & 0x1F, minimum = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3, code = lead & 0x0F, minimum = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4, code = lead & 0x07, minimum = 0x10000;
    } else {
        return std::nullopt;
    }
    if (i + length > text.size()) return std::nullopt;
    for (size_t k = 1; k < length; ++k) {
        uint8_t next = byte(i + k);
        if ((next & 0xC0) != 0x80) return std::nullopt;
        code = (code << 6) | (next & 0x3F);
    }
    if (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return std::nullopt;
    i += length;
    return code;
}

// A bare file name inside the cache folder, or nothing for a name that could leave it.
std::optional<fs::path> CachePath(std::string_view fileName) {
    if (!UtilScript::IsCacheName(fileName)) return std::nullopt;
    return UtilScript::CacheFolder() / fs::path(std::string(fileName));
}
}  // namespace

void UtilScript::Log(std::string_view gameObjectName, std::string_view log) {
    engine::Log::Info(Line(gameObjectName, log));
}

void UtilScript::LogError(std::string_view gameObjectName, std::string_view log) {
    engine::Log::Error(Line(gameObjectName, log));
}

bool UtilScript::IsLowMemoryDevice() {
    int memory = engine::Device::SystemMemoryMB();
    Log(logTag, "Device Memory: " + engine::NumberText::Integer(memory));
    return memory <= Global::overYMaxMemoryLimit;
}

bool UtilScript::IsOverYPhone() {
    float ratio = static_cast<float>(Global::screenWidth()) / static_cast<float>(Global::screenHeight());
    return ratio < Global::overYResolutionIncreaseRatio;
}

void UtilScript::SetQualityLevel(int i) {
    Log(logTag, "Current Quality Level: " + engine::NumberText::Integer(engine::Device::QualityLevel()) +
                    ", Setting to: " + engine::NumberText::Integer(i));
    engine::Device::SetQualityLevel(i);
}

void UtilScript::ClearRAM() {
    Log(logTag, "Clearing RAM. Collecting Garbage, unloading unused assets");
    engine::Device::UnloadUnusedAssets();
}

int UtilScript::GetMapFromLevel(int level) {
    int quotient = level / Global::episodeCount;
    return level % Global::episodeCount != 0 || level == 1 ? quotient + 1 : quotient;
}

int UtilScript::GetEpisodeFromLevel(int level) {
    int remainder = level % Global::episodeCount;
    return remainder != 0 ? remainder : Global::episodeCount;
}

float UtilScript::Remap(float value, float from1, float to1, float from2, float to2) {
    // Each step rounded to single precision on its own: no fused multiply-add on any target.
    volatile float scaled = (value - from1) / (to1 - from1) * (to2 - from2);
    return scaled + from2;
}

std::string UtilScript::FormatAsDotted(int64_t text) {
    bool negative = text < 0;
    uint64_t magnitude = negative ? ~static_cast<uint64_t>(text) + 1 : static_cast<uint64_t>(text);
    std::string digits = std::to_string(magnitude);
    std::string result;
    result.reserve(digits.size() + digits.size() / 3 + 1);
    if (negative) result.push_back('-');
    for (size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) result.push_back('.');
        result.push_back(digits[i]);
    }
    return result;
}

bool UtilScript::CheckUsernameRequirements(std::string_view text) {
    size_t length = 0;
    for (size_t i = 0; i < text.size();) {
        auto code = NextCodePoint(text, i);
        if (!code) return false;
        bool letter = (*code >= 'a' && *code <= 'z') || (*code >= 'A' && *code <= 'Z');
        if (!letter && !IsDecimalDigit(*code)) return false;
        length += *code >= 0x10000 ? 2 : 1;
        if (length > maxUsernameLength) return false;
    }
    return true;
}

void UtilScript::QuitGame() { engine::Device::RequestQuit(); }

bool UtilScript::IsCacheName(std::string_view fileName) {
    if (fileName.empty() || fileName == "." || fileName == "..") return false;
    return fileName.find_first_of(std::string_view("/\\\0", 3)) == std::string_view::npos;
}

fs::path UtilScript::CacheFolder() { return engine::DataFolders::Persistent() / cacheFolderName; }

bool UtilScript::IsCached(std::string_view fileName) {
    auto path = CachePath(fileName);
    if (!path) return false;
    std::error_code ec;
    return fs::is_directory(CacheFolder(), ec) && fs::is_regular_file(*path, ec);
}

void UtilScript::CacheCreate(std::string_view fileName, std::span<const uint8_t> data) {
    CacheWrite(CacheFolder(), fileName, data);
}

bool UtilScript::CacheWrite(const fs::path& folder, std::string_view fileName, std::span<const uint8_t> data) {
    if (!IsCacheName(fileName)) return false;
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) return false;
    // Written beside the target and renamed over it, so a failed write never leaves a partial file under
    // the name (the file would otherwise stay broken in the cache for good).
    fs::path partial = folder / ("." + std::string(fileName) + ".partial");
    std::string error;
    return engine::AtomicFile::Write(folder / fs::path(std::string(fileName)),
                                     std::string_view(reinterpret_cast<const char*>(data.data()), data.size()), error,
                                     partial);
}

std::optional<std::vector<uint8_t>> UtilScript::CacheRead(std::string_view fileName) {
    auto path = CachePath(fileName);
    if (!path) return std::nullopt;
    std::error_code ec;
    if (!fs::is_directory(CacheFolder(), ec)) return std::nullopt;
    std::vector<uint8_t> bytes;
    std::string error;
    if (!engine::RegularFile::Read(*path, maxCachedFileBytes, bytes, error)) return std::nullopt;
    return bytes;
}

void UtilScript::CacheDelete(std::string_view fileName) {
    auto path = CachePath(fileName);
    if (!path) return;
    std::error_code ec;
    if (fs::is_regular_file(*path, ec)) fs::remove(*path, ec);
}

std::shared_ptr<engine::Texture> UtilScript::GetTextureFromByte(const std::optional<std::vector<uint8_t>>& data) {
    if (!data || data->empty()) return nullptr;
    // Downloaded data: only the two picture formats the cache holds reach a decoder (the image library would
    // also parse SVG, TGA, XCF and more, each another parser of outside bytes).
    static constexpr uint8_t png[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    static constexpr uint8_t jpeg[] = {0xFF, 0xD8, 0xFF};
    auto startsWith = [&](const auto& magic) {
        return data->size() >= std::size(magic) && std::equal(std::begin(magic), std::end(magic), data->begin());
    };
    if (!startsWith(png) && !startsWith(jpeg)) return nullptr;
    // The header's size is checked before anything decodes: a few bytes may claim a picture of gigabytes. A header
    // this scan cannot follow is refused too: the JPEG decoder skips bytes it does not understand and may find
    // a frame header the scan never saw.
    auto size = PictureSize(*data);
    if (!size) {
        LogError(logTag, "Cached picture refused: no size in its header");
        return nullptr;
    }
    if (size->first > maxCachedPictureSide || size->second > maxCachedPictureSide) {
        LogError(logTag, "Cached picture refused: " + std::to_string(size->first) + " x " + std::to_string(size->second) +
                             " pixels is over " + std::to_string(maxCachedPictureSide) + " a side");
        return nullptr;
    }
    return engine::Texture::Decode(data->data(), data->size());
}

std::shared_ptr<engine::Sprite> UtilScript::GetSpriteFromTexture(std::string_view fileName) {
    auto texture = GetTextureFromByte(CacheRead(fileName));
    if (!texture) return nullptr;
    return engine::Sprite::Create(texture, {0.5f, 0.5f});
}
