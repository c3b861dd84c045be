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
    // (wrapping asks for every letter's width). A number (DrawnFromLetters) is the sum of its letters' widths,
    // measured without SDL_ttf and without allocating once its letters are known.
    int MeasureWidth(std::string_view utf8) const;

    // Numbers change from frame to frame (a score, a height, coins): a text with a digit in it, made only of
    // letters below U+0180 and no line break, is measured and drawn letter by letter from pictures of its letters
    // kept by the font (each letter as SDL_ttf draws it alone, placed at the sum of the widths before it), so a new
    // value costs no shaping and no allocation. Every other text is measured and drawn by SDL_ttf as a whole.
    static bool DrawnFromLetters(std::string_view utf8);
    // A letter's picture for that: coverage (0-255) rows from the top, as wide as the letter's width and as high as
    // the font; empty when SDL_ttf cannot draw it. Made on the letter's first use. letter < U+0180.
    struct LetterPicture {
        int width = 0, height = 0;
        std::vector<uint8_t> coverage;
    };
    const LetterPicture& PictureOf(uint32_t letter) const;
    // The width of a letter below U+0180 (measured on first use, then kept).
    int LetterWidth(uint32_t letter) const;
    static constexpr uint32_t measuredLetters = 0x180;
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
    mutable std::vector<int> letterWidths;
    // Widths of whole texts measured by SDL_ttf, found again by a hash of the text (best fit and wrapping measure the
    // same spans again when a text is fitted anew): a table of fixed size made with the font, an entry overwritten
    // when its slots are taken, so finding or keeping a width allocates nothing.
    struct MeasuredText {
        uint64_t hash = 0;  // 0: free
        uint32_t length = 0;
        int width = 0;
    };
    static constexpr size_t measuredTexts = 512;
    mutable std::vector<MeasuredText> measuredTextWidths;
    // Pictures of the letters drawn from letters, made on first use (the table is made with the font).
    mutable std::vector<LetterPicture> letterPictures;
    mutable std::vector<bool> letterPictured;
    // The first number measured with this font makes the widths and pictures of every digit and sign a number
    // shows, so that a later value with a digit not seen yet costs nothing either.
    mutable bool numbersPrepared = false;
};

}  // namespace engine
