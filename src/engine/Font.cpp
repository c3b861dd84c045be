#include "engine/Font.h"

#include <SDL_ttf.h>

#include "engine/Log.h"

namespace engine {

Font::Font(TTF_Font* fontValue, int size) : font(fontValue), pixelSize(size) {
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
    TTF_Font* font = TTF_OpenFont(file.string().c_str(), pixelSize);
    if (!font) return nullptr;
    TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
    return std::shared_ptr<Font>(new Font(font, pixelSize));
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
    int w = 0, h = 0;
    if (TTF_SizeUTF8(font, Terminated(utf8), &w, &h) != 0) return 0;
    return w;
}

}  // namespace engine
