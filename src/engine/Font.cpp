#include "engine/Font.h"

#include <SDL_ttf.h>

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
        if (a.second != b.second) return a.second < b.second;
        return std::string_view(a.first) < std::string_view(b.first);
    }
};
}  // namespace

Font::Face::~Face() {
    if (font && TTF_WasInit()) TTF_CloseFont(font);
}

Font::Font(std::shared_ptr<Face> faceValue, int size)
    : face(std::move(faceValue)), pixelSize(size), letterWidths(measuredLetters, -1) {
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
    std::shared_ptr<Face>& faceSlot = faces[name];
    std::shared_ptr<Face> face = faceSlot;
    if (!face) {
        face = OpenFace(file, pixelSize);
        if (!face) return nullptr;
        faceSlot = face;
    }
    auto font = std::shared_ptr<Font>(new Font(std::move(face), pixelSize));
    if (font->face->size != pixelSize) return nullptr;  // the face cannot take this size
    fonts.emplace(std::make_pair(name, pixelSize), font);
    return font;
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
    // The code point of a text of one letter of one or two bytes, else measuredLetters.
    uint32_t letter = measuredLetters;
    const auto lead = static_cast<unsigned char>(utf8[0]);
    if (utf8.size() == 1 && lead < 0x80) letter = lead;
    if (utf8.size() == 2 && (lead >> 5) == 0x6 && (static_cast<unsigned char>(utf8[1]) >> 6) == 0x2)
        letter = ((lead & 0x1Fu) << 6) | (static_cast<unsigned char>(utf8[1]) & 0x3Fu);
    if (letter < measuredLetters && letterWidths[letter] >= 0) return letterWidths[letter];
    int w = 0, h = 0;
    if (TTF_SizeUTF8(Handle(), Terminated(utf8), &w, &h) != 0) w = 0;
    if (letter < measuredLetters) letterWidths[letter] = w;
    return w;
}

}  // namespace engine
