#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

typedef struct _TTF_Font TTF_Font;

namespace engine {

// A TrueType font opened at one pixel size (SDL_ttf). Texts are UTF-8. Main thread only.
// Fonts are shared; the asset cache opens each file and size once. The file is read into memory once for all the
// sizes opened from it (glyphs are loaded from memory, not by a seek and a read of the file each).
class Font {
public:
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;
    ~Font();

    // Null when the file cannot be opened.
    static std::shared_ptr<Font> Open(const std::filesystem::path& file, int pixelSize);
    // DejaVu Sans of the system (fonts-dejavu-core), used when a font asset is missing.
    static const std::filesystem::path& SystemFallback();

    int PixelSize() const { return pixelSize; }
    int LineSkip() const { return lineSkip; }   // recommended distance between baselines, pixels
    int Height() const { return height; }       // ascent + descent, pixels
    int Ascent() const { return ascent; }
    // Width in pixels of one line of text (no line breaks inside). Texts of one letter are measured once per font
    // (wrapping asks for every letter's width).
    int MeasureWidth(std::string_view utf8) const;
    TTF_Font* Handle() const { return font; }
    // A NUL-terminated copy of text in a buffer the font reuses (SDL_ttf wants C strings).
    const char* Terminated(std::string_view text) const;

private:
    Font(TTF_Font* font, int pixelSize, std::shared_ptr<const std::vector<char>> bytes);

    std::shared_ptr<const std::vector<char>> bytes;  // the file; outlives the font, which reads from it
    TTF_Font* font = nullptr;
    int pixelSize = 0;
    int lineSkip = 0;
    int height = 0;
    int ascent = 0;
    mutable std::string scratch;
    mutable std::unordered_map<uint64_t, int> letterWidths;  // texts of up to 4 bytes, keyed by bytes and length
};

}  // namespace engine
