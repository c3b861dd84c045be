#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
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
    // The same font, on the one face every shared font of the file uses, set to this font's size whenever it is
    // used. Widths and glyphs are those of Open's. A face's first letters cost about 0.1 ms (the hinter studies
    // the whole font), so measuring many sizes once (best fit) is cheaper on one face; but each change of size
    // drops the face's glyphs, so texts drawn again and again keep a face of their own. Null as for Open.
    static std::shared_ptr<Font> OpenShared(const std::filesystem::path& file, int pixelSize);
    // DejaVu Sans of the system (fonts-dejavu-core), used when a font asset is missing.
    static const std::filesystem::path& SystemFallback();

    int PixelSize() const { return pixelSize; }
    const std::filesystem::path& File() const { return face->file; }
    int LineSkip() const { return lineSkip; }   // recommended distance between baselines, pixels
    int Height() const { return height; }       // ascent + descent, pixels
    int Ascent() const { return ascent; }
    // Width in pixels of one line of text (no line breaks inside). A Latin letter alone is measured once per font
    // (wrapping asks for every letter's width).
    int MeasureWidth(std::string_view utf8) const;
    // The SDL_ttf font, at this font's size.
    TTF_Font* Handle() const;
    // A NUL-terminated copy of text in a buffer the font reuses (SDL_ttf wants C strings).
    const char* Terminated(std::string_view text) const;

private:
    // An opened SDL_ttf font and the size it is set to; closed with the last Font on it.
    struct Face {
        std::filesystem::path file;
        std::shared_ptr<const std::vector<char>> bytes;  // the file; outlives the font, which reads from it
        TTF_Font* font = nullptr;
        int size = 0;
        ~Face();
    };
    Font(std::shared_ptr<Face> face, int pixelSize);
    static std::shared_ptr<Face> OpenFace(const std::filesystem::path& file, int pixelSize);

    std::shared_ptr<Face> face;
    int pixelSize = 0;
    int lineSkip = 0;
    int height = 0;
    int ascent = 0;
    mutable std::string scratch;
    // Widths of single letters below U+0180 (Latin, Turkish and Spanish included), -1 until measured; made with
    // the font, so measuring allocates nothing.
    static constexpr uint32_t measuredLetters = 0x180;
    mutable std::vector<int> letterWidths;
};

}  // namespace engine
