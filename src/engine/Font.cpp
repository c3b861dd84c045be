#include "engine/Font.h"

#include <SDL_ttf.h>

#include <fstream>
#include <iterator>
#include <map>

#include "engine/Log.h"

namespace engine {
namespace {
constexpr size_t largestFontBytes = 64u << 20;

// The bytes of a font file, shared while a font opened from it lives. Null when it cannot be read (or is empty or
// larger than any font).
std::shared_ptr<const std::vector<char>> FileBytes(const std::filesystem::path& file) {
    static std::map<std::string, std::weak_ptr<const std::vector<char>>> files;
    std::weak_ptr<const std::vector<char>>& slot = files[file.string()];
    if (auto bytes = slot.lock()) return bytes;
    std::error_code ec;
    const auto size = std::filesystem::file_size(file, ec);
    if (ec || size == 0 || size > largestFontBytes) return nullptr;
    std::ifstream in(file, std::ios::binary);
    auto bytes = std::make_shared<std::vector<char>>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (bytes->empty()) return nullptr;
    slot = bytes;
    return bytes;
}
}  // namespace

Font::Font(TTF_Font* fontValue, int size, std::shared_ptr<const std::vector<char>> bytesValue)
    : bytes(std::move(bytesValue)), font(fontValue), pixelSize(size) {
    lineSkip = TTF_FontLineSkip(font);
    height = TTF_FontHeight(font);
    ascent = TTF_FontAscent(font);
}

Font::~Font() {
    if (font && TTF_WasInit()) TTF_CloseFont(font);
}

std::shared_ptr<Font> Font::Open(const std::filesystem::path& file, int pixelSize) {
    if (pixelSize < 1) pixelSize = 1;
    if (!TTF_WasInit() && TTF_Init() != 0) {
        Log::Error(std::string("#Font: cannot start SDL_ttf: ") + TTF_GetError());
        return nullptr;
    }
    auto bytes = FileBytes(file);
    if (!bytes) return nullptr;
    SDL_RWops* memory = SDL_RWFromConstMem(bytes->data(), static_cast<int>(bytes->size()));
    TTF_Font* font = memory ? TTF_OpenFontRW(memory, 1, pixelSize) : nullptr;
    if (!font) return nullptr;
    TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
    return std::shared_ptr<Font>(new Font(font, pixelSize, std::move(bytes)));
}

const std::filesystem::path& Font::SystemFallback() {
    static const std::filesystem::path path = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    return path;
}

const char* Font::Terminated(std::string_view text) const {
    scratch.assign(text.data(), text.size());
    return scratch.c_str();
}

int Font::MeasureWidth(std::string_view utf8) const {
    if (utf8.empty()) return 0;
    uint64_t key = 0;
    if (utf8.size() <= 4) {
        key = utf8.size();
        for (char c : utf8) key = (key << 8) | static_cast<unsigned char>(c);
        if (auto it = letterWidths.find(key); it != letterWidths.end()) return it->second;
    }
    int w = 0, h = 0;
    if (TTF_SizeUTF8(font, Terminated(utf8), &w, &h) != 0) w = 0;
    if (utf8.size() <= 4) letterWidths.emplace(key, w);
    return w;
}

}  // namespace engine
