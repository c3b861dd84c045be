#include "engine/Bitmap.h"

#include <SDL.h>
#include <SDL_image.h>

#include <png.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/AtomicFile.h"
#include "engine/RegularFile.h"

namespace engine {
namespace {
std::optional<Bitmap> FromSurface(SDL_Surface* loaded) {
    if (!loaded) return std::nullopt;
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!rgba) return std::nullopt;
    Bitmap bitmap(rgba->w, rgba->h, Bitmap::Format::Rgba32);
    SDL_LockSurface(rgba);
    for (int y = 0; y < rgba->h; ++y) {
        std::memcpy(bitmap.PixelAt(0, y), static_cast<const uint8_t*>(rgba->pixels) + y * rgba->pitch,
                    static_cast<size_t>(bitmap.Pitch()));
    }
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    return bitmap;
}

void AppendPng(png_structp png, png_bytep data, png_size_t length) {
    static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), length);
}
void FlushPng(png_structp) {}
[[noreturn]] void PngFailed(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void PngWarning(png_structp, png_const_charp) {}

// Rows of 8-bit channels into a PNG stream; false when libpng gives up. Holds nothing that a longjmp would skip.
bool WritePng(png_structp png, png_infop info, png_bytepp rows, png_uint_32 width, png_uint_32 height, int colorType,
              std::string* into) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_write_fn(png, into, AppendPng, FlushPng);
    png_set_IHDR(png, info, width, height, 8, colorType, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    png_write_rows(png, rows, height);
    png_write_end(png, nullptr);
    return true;
}

// The bitmap as a PNG file's bytes (8 bits a channel, RGB or RGBA as the bitmap is).
bool EncodePng(const Bitmap& bitmap, std::string& into) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, PngFailed, PngWarning);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    std::vector<png_bytep> rows(static_cast<size_t>(bitmap.Height()));
    for (int y = 0; y < bitmap.Height(); ++y) rows[static_cast<size_t>(y)] = const_cast<png_bytep>(bitmap.PixelAt(0, y));
    const bool written =
        info && WritePng(png, info, rows.data(), static_cast<png_uint_32>(bitmap.Width()),
                         static_cast<png_uint_32>(bitmap.Height()),
                         bitmap.PixelFormat() == Bitmap::Format::Rgb24 ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_RGB_ALPHA,
                         &into);
    png_destroy_write_struct(&png, info ? &info : nullptr);
    return written;
}

// No picture file the game reads is near this (a 4096 x 4096 RGBA PNG that does not compress at all).
constexpr size_t maxFileBytes = size_t(64) << 20;
}  // namespace

Bitmap::Bitmap(int widthValue, int heightValue, Format formatValue)
    : width(widthValue > 0 ? widthValue : 0), height(heightValue > 0 ? heightValue : 0), format(formatValue) {
    pixels.assign(static_cast<size_t>(width) * height * BytesPerPixel(), 0);
}

bool Bitmap::SavePng(const std::filesystem::path& file, std::string* error) const {
    auto fail = [&](std::string message) {
        if (error) *error = std::move(message);
        return false;
    };
    if (Empty()) return fail("the image is empty");
    std::string encoded;
    if (!EncodePng(*this, encoded)) return fail("the image could not be encoded");
    std::error_code ec;
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    // Encoded in memory, then written whole: a disk that fills up leaves no partial picture under the name. A
    // pipe named as the file (a script that reads the picture) gets the bytes as they are.
    std::string reason;
    const bool written = AtomicFile::IsStream(file) ? AtomicFile::WriteThrough(file, encoded, reason)
                                                    : AtomicFile::Write(file, encoded, reason);
    if (!written) return fail(reason);
    return true;
}

std::optional<Bitmap> Bitmap::Decode(const void* data, size_t size) {
    if (!data || size == 0) return std::nullopt;
    SDL_RWops* rw = SDL_RWFromConstMem(data, static_cast<int>(size));
    if (!rw) return std::nullopt;
    // PNG and JPEG data go to their own decoder only. (IMG_LoadTyped_RW would not do: it still detects the format
    // by content and takes the type only for formats without a signature, so a JPEG header that fails the JPEG
    // check and holds "<svg" reached the SVG parser, which leaks on broken input.)
    const auto* bytes = static_cast<const unsigned char*>(data);
    SDL_Surface* loaded = nullptr;
    if (size >= 8 && std::memcmp(bytes, "\x89PNG\r\n\x1a\n", 8) == 0) {
        loaded = IMG_LoadPNG_RW(rw);
    } else if (size >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF) {
        loaded = IMG_LoadJPG_RW(rw);
    } else {
        return FromSurface(IMG_Load_RW(rw, 1));
    }
    SDL_RWclose(rw);
    return FromSurface(loaded);
}

std::optional<Bitmap> Bitmap::LoadFile(const std::filesystem::path& file) {
    std::vector<uint8_t> bytes;
    std::string error;
    if (!RegularFile::Read(file, maxFileBytes, bytes, error)) return std::nullopt;
    return Decode(bytes.data(), bytes.size());
}

}  // namespace engine
