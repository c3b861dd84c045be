/*
 * Opens TrueType fonts through SDL_ttf and answers text widths and letter pictures from tables
 * that each font fills as it is used. A font draws on a face, which holds the file's bytes and the
 * SDL_ttf handle; Open gives it a face of its own, OpenShared one face per file for all sizes.
 * Since a shared face may be set to another font's size, SDL_ttf calls that depend on the size
 * take their handle from Handle. MeasureWidth sends a lone letter or a number to the per-letter
 * tables and other text to a hash table backed by SDL_ttf.
 */
#include "engine/Font.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>

#include "engine/Log.h"
#include "engine/RegularFile.h"

namespace engine {
namespace {
constexpr size_t largestFontBytes = 64u << 20;

// The bytes of a font file, shared while a font opened from it lives. Null when it cannot be read (or is empty or
// larger than any font).
std::shared_ptr<const std::vector<char>> FileBytes(const std::filesystem::path& file) {
    // Weak pointers let the bytes go with the last face that uses them; the next request then
    // reads the file again. A failed read stores nothing, so it is tried again too.
    static std::map<std::string, std::weak_ptr<const std::vector<char>>> files;
    std::weak_ptr<const std::vector<char>>& slot = files[file.string()];
    if (auto bytes = slot.lock()) return bytes;
    std::string content, error;
    if (!RegularFile::Read(file, largestFontBytes, content, error) || content.empty()) return nullptr;
    auto bytes = std::make_shared<std::vector<char>>(content.begin(), content.end());
    slot = bytes;
    return bytes;
}
// Orders (file, size) keys, found by a view of the file's name without a copy.
struct SizedNameLess {
    using is_transparent = void;
    template <typename A, typename B>
    bool operator()(const A& a, const B& b) const {
        // Stored keys hold a string and lookups a string_view; both must sort the same way, or
        // find would miss entries.
        if (a.second != b.second) return a.second < b.second;
        return std::string_view(a.first) < std::string_view(b.first);
    }
};
}  // namespace

Font::Face::~Face() {
    // At process exit the shared fonts may outlive SDL_ttf, and a font must not be closed after
    // the library has shut down. The bytes are still alive here, as members are destroyed after
    // this body.
    if (font && TTF_WasInit()) TTF_CloseFont(font);
}

Font::Font(std::shared_ptr<Face> faceValue, int size)
    : face(std::move(faceValue)),
      pixelSize(size),
      letterWidths(measuredLetters, -1),
      measuredTextWidths(measuredTexts),
      letterPictures(measuredLetters),
      letterPictured(measuredLetters, false) {
    // Handle sets the face to this size first, so the metrics below are not those of another font
    // on the same face.
    TTF_Font* font = Handle();
    lineSkip = TTF_FontLineSkip(font);
    height = TTF_FontHeight(font);
    ascent = TTF_FontAscent(font);
}

Font::~Font() = default;

TTF_Font* Font::Handle() const {
    if (face->size != pixelSize) {
        // SDL_ttf drops the glyphs of the old size; a failure leaves the size unknown, to be set again.
        face->size = TTF_SetFontSize(face->font, pixelSize) == 0 ? pixelSize : 0;
    }
    return face->font;
}

std::shared_ptr<Font::Face> Font::OpenFace(const std::filesystem::path& file, int pixelSize) {
    if (!TTF_WasInit() && TTF_Init() != 0) {
        Log::Error(std::string("#Font: cannot start SDL_ttf: ") + TTF_GetError());
        return nullptr;
    }
    auto bytes = FileBytes(file);
    if (!bytes) return nullptr;
    // SDL reads from this memory without copying it, so the face must keep the bytes. The 1 passed
    // below makes SDL_ttf close the stream itself, also when opening fails.
    SDL_RWops* memory = SDL_RWFromConstMem(bytes->data(), static_cast<int>(bytes->size()));
    TTF_Font* font = memory ? TTF_OpenFontRW(memory, 1, pixelSize) : nullptr;
    if (!font) return nullptr;
    TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
    auto face = std::make_shared<Face>();
    face->file = file;
    face->bytes = std::move(bytes);
    face->font = font;
    face->size = pixelSize;
    return face;
}

std::shared_ptr<Font> Font::Open(const std::filesystem::path& file, int pixelSize) {
    if (pixelSize < 1) pixelSize = 1;
    auto face = OpenFace(file, pixelSize);
    if (!face) return nullptr;
    return std::shared_ptr<Font>(new Font(std::move(face), pixelSize));
}

std::shared_ptr<Font> Font::OpenShared(const std::filesystem::path& file, int pixelSize) {
    if (pixelSize < 1) pixelSize = 1;
    // The fonts by file and size, and the face of each file, kept for the process (as the asset cache keeps its
    // fonts): a size tried again finds its font without allocating.
    static std::map<std::pair<std::string, int>, std::shared_ptr<Font>, SizedNameLess> fonts;
    static std::map<std::string, std::shared_ptr<Face>, std::less<>> faces;
    const std::string& name = file.native();
    if (auto it = fonts.find(std::pair<std::string_view, int>(name, pixelSize)); it != fonts.end()) return it->second;
    // A file that fails to open leaves a null face in this slot, which counts as not opened, so
    // the next call tries again.
    std::shared_ptr<Face>& faceSlot = faces[name];
    std::shared_ptr<Face> face = faceSlot;
    if (!face) {
        face = OpenFace(file, pixelSize);
        if (!face) return nullptr;
        faceSlot = face;
    }
    auto font = std::shared_ptr<Font>(new Font(std::move(face), pixelSize));
    // The constructor's call to Handle leaves the size at 0 when SDL_ttf refuses it. Only this
    // font is dropped; the face stays for other sizes, and Handle sets its size anew.
    if (font->face->size != pixelSize) return nullptr;  // the face cannot take this size
    fonts.emplace(std::make_pair(name, pixelSize), font);
    return font;
}

const std::filesystem::path& Font::SystemFallback() {
    static const std::filesystem::path path = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    return path;
}

const char* Font::Terminated(std::string_view text) const {
    // The returned pointer holds only until the next call on this font, which reuses the buffer.
    scratch.assign(text.data(), text.size());
    return scratch.c_str();
}

namespace {
// The code point at text[at] (below U+0800: one or two bytes) and its length; Font::measuredLetters and 1 for
// anything else.
uint32_t LetterAt(std::string_view text, size_t at, size_t& length) {
    const auto lead = static_cast<unsigned char>(text[at]);
    length = 1;
    if (lead < 0x80) return lead;
    // For é, bytes C3 A9: C3 >> 5 is 6 and A9 >> 6 is 2, so the result is (3 << 6) | 0x29 = 0xE9.
    // Other bytes fall through with length 1, so a caller's loop still moves forward.
    if ((lead >> 5) == 0x6 && at + 1 < text.size() && (static_cast<unsigned char>(text[at + 1]) >> 6) == 0x2) {
        length = 2;
        return ((lead & 0x1Fu) << 6) | (static_cast<unsigned char>(text[at + 1]) & 0x3Fu);
    }
    return Font::measuredLetters;
}
}  // namespace

bool Font::DrawnFromLetters(std::string_view utf8) {
    bool digit = false;
    for (size_t at = 0; at < utf8.size();) {
        size_t length = 1;
        const uint32_t letter = LetterAt(utf8, at, length);
        if (letter >= measuredLetters || letter == '\n') return false;
        digit = digit || (letter >= '0' && letter <= '9');
        at += length;
    }
    return digit;
}

int Font::LetterWidth(uint32_t letter) const {
    if (letter >= measuredLetters) return 0;
    int& width = letterWidths[letter];
    // Only -1 means unmeasured. A letter SDL_ttf cannot measure is kept as 0 and not asked for
    // again.
    if (width < 0) {
        char text[3] = {};
        if (letter < 0x80) {
            text[0] = static_cast<char>(letter);
        } else {
            // The reverse of LetterAt: 0xE9 becomes C3 A9.
            text[0] = static_cast<char>(0xC0 | (letter >> 6));
            text[1] = static_cast<char>(0x80 | (letter & 0x3F));
        }
        int w = 0, h = 0;
        width = TTF_SizeUTF8(Handle(), text, &w, &h) == 0 ? w : 0;
    }
    return width;
}

const Font::LetterPicture& Font::PictureOf(uint32_t letter) const {
    static const LetterPicture none;
    if (letter >= measuredLetters) return none;
    LetterPicture& picture = letterPictures[letter];
    if (letterPictured[letter]) return picture;
    // Marked before drawing, so a letter that fails keeps its empty picture and is not tried again
    // on every use.
    letterPictured[letter] = true;
    char text[3] = {};
    if (letter < 0x80) {
        text[0] = static_cast<char>(letter);
    } else {
        text[0] = static_cast<char>(0xC0 | (letter >> 6));
        text[1] = static_cast<char>(0x80 | (letter & 0x3F));
    }
    const int width = LetterWidth(letter);
    SDL_Surface* glyphs = width > 0 ? TTF_RenderUTF8_Blended(Handle(), text, SDL_Color{255, 255, 255, 255}) : nullptr;
    SDL_Surface* converted = glyphs ? SDL_ConvertSurfaceFormat(glyphs, SDL_PIXELFORMAT_RGBA32, 0) : nullptr;
    if (glyphs) SDL_FreeSurface(glyphs);
    if (!converted) return picture;
    // As wide as the letter's width: the letters of a number sit side by side at the sums of their widths.
    picture.width = width;
    picture.height = converted->h;
    picture.coverage.assign(static_cast<size_t>(picture.width) * picture.height, 0);
    SDL_LockSurface(converted);
    for (int y = 0; y < converted->h; ++y) {
        // Rows are stepped by pitch because SDL may pad them. In RGBA32 the fourth byte is alpha,
        // which for white text is the coverage. Columns beyond the letter's width are cut off, and
        // those the surface lacks stay 0.
        const uint8_t* row = static_cast<const uint8_t*>(converted->pixels) + static_cast<size_t>(y) * converted->pitch;
        for (int x = 0; x < std::min(converted->w, picture.width); ++x)
            picture.coverage[static_cast<size_t>(y) * picture.width + x] = row[x * 4 + 3];
    }
    SDL_UnlockSurface(converted);
    SDL_FreeSurface(converted);
    return picture;
}

int Font::MeasureWidth(std::string_view utf8) const {
    if (utf8.empty()) return 0;
    size_t length = 1;
    const uint32_t first = LetterAt(utf8, 0, length);
    // True only when that one letter is the whole text; "ab" has length 1 but size 2 and goes on.
    if (length == utf8.size() && first < measuredLetters) return LetterWidth(first);
    if (DrawnFromLetters(utf8)) {
        if (!numbersPrepared) {
            numbersPrepared = true;
            for (const char letter : std::string_view("0123456789 +-.,:/%x")) PictureOf(static_cast<unsigned char>(letter));
        }
        int width = 0;
        for (size_t at = 0; at < utf8.size(); at += length) width += LetterWidth(LetterAt(utf8, at, length));
        return width;
    }
    // FNV-1a; never 0 (a free entry).
    uint64_t hash = 14695981039346656037ull;
    for (char c : utf8) hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    // Setting the lowest bit keeps 0 for free entries; the slot is taken from bits 7 and up, so
    // this does not affect it.
    hash |= 1;
    const auto bytes = static_cast<uint32_t>(utf8.size());
    constexpr size_t probes = 8;
    const size_t home = static_cast<size_t>(hash >> 7) % measuredTexts;
    size_t slot = home;
    // Looks at up to eight slots, wrapping at the end: home 510 tries 510, 511, then 0 to 5.
    // Entries are never removed, so a free slot proves the text is not stored further on. When all
    // eight are taken, slot is still home and that entry is overwritten.
    for (size_t i = 0; i < probes; ++i) {
        MeasuredText& entry = measuredTextWidths[(home + i) % measuredTexts];
        if (entry.hash == hash && entry.length == bytes) return entry.width;
        if (entry.hash == 0) {
            slot = (home + i) % measuredTexts;
            break;
        }
    }
    int w = 0, h = 0;
    // A failed measurement returns before the table is written, so it is not remembered as a width
    // of 0.
    if (TTF_SizeUTF8(Handle(), Terminated(utf8), &w, &h) != 0) return 0;
    measuredTextWidths[slot] = {hash, bytes, w};
    return w;
}

}  // namespace engine
