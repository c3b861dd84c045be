#include "engine/Bitmap.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>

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
    std::error_code ec;
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    Uint32 sdlFormat = format == Format::Rgb24 ? SDL_PIXELFORMAT_RGB24 : SDL_PIXELFORMAT_RGBA32;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(pixels.data()), width, height,
                                                              BytesPerPixel() * 8, Pitch(), sdlFormat);
    if (!surface) return fail(SDL_GetError());
    int result = IMG_SavePNG(surface, file.string().c_str());
    SDL_FreeSurface(surface);
    if (result != 0) return fail(IMG_GetError());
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
    return FromSurface(IMG_Load(file.string().c_str()));
}

}  // namespace engine
