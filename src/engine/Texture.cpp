#include "engine/Texture.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstring>
#include <fstream>

#include "engine/Bitmap.h"
#include "engine/Graphics.h"
#include "engine/Log.h"

namespace engine {

namespace {
// Width and height from a PNG file's header (the signature, then the IHDR chunk); false when it is not one.
bool ReadPngSize(const std::filesystem::path& file, int& width, int& height) {
    std::ifstream in(file, std::ios::binary);
    unsigned char header[24];
    if (!in.read(reinterpret_cast<char*>(header), sizeof header)) return false;
    static constexpr unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (std::memcmp(header, signature, 8) != 0 || std::memcmp(header + 12, "IHDR", 4) != 0) return false;
    auto big = [&](int at) {
        return (static_cast<uint32_t>(header[at]) << 24) | (static_cast<uint32_t>(header[at + 1]) << 16) |
               (static_cast<uint32_t>(header[at + 2]) << 8) | header[at + 3];
    };
    const uint32_t w = big(16), h = big(20);
    if (w == 0 || h == 0 || w > 16384 || h > 16384) return false;
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}
}  // namespace

namespace {
uint64_t nextSerial = 1;
}  // namespace

Texture::Texture(int widthValue, int heightValue)
    : width(std::max(1, widthValue)), height(std::max(1, heightValue)), serial(nextSerial++) {
    pixels.assign(static_cast<size_t>(width) * height * 4, 0);
}

Texture::~Texture() { ReleaseHandle(); }

void Texture::Changed() {
    dirty = true;
    ++version;
    opaque = true;
    for (size_t i = 3; i < pixels.size(); i += 4) {
        if (pixels[i] != 255) {
            opaque = false;
            break;
        }
    }
}

void Texture::ReleaseHandle() {
    // A renderer that is gone has already freed its textures.
    if (handle && Graphics::IsLiveRenderer(handleRenderer)) SDL_DestroyTexture(handle);
    handle = nullptr;
    handleRenderer = 0;
}

std::shared_ptr<Texture> Texture::LoadFile(const std::filesystem::path& file) {
    auto bitmap = Bitmap::LoadFile(file);
    if (!bitmap) {
        Log::Error("#Texture: cannot load " + file.string());
        return nullptr;
    }
    auto texture = FromBitmap(*bitmap);
    texture->name = file.string();
    return texture;
}

std::shared_ptr<Texture> Texture::Open(const std::filesystem::path& file) {
    int w = 0, h = 0;
    if (!ReadPngSize(file, w, h)) {
        std::error_code ec;
        if (std::filesystem::is_regular_file(file, ec)) return LoadFile(file);  // not a PNG: at once
        Log::Error("#Texture: cannot load " + file.string());
        return nullptr;
    }
    auto texture = std::make_shared<Texture>(1, 1);
    texture->width = w;
    texture->height = h;
    std::vector<uint8_t>().swap(texture->pixels);
    texture->source = file;
    texture->name = file.string();
    texture->dirty = true;
    return texture;
}

bool Texture::Decode() {
    if (!pixels.empty()) return true;
    if (source.empty() || decodeFailed) return false;
    auto bitmap = Bitmap::LoadFile(source);
    if (!bitmap || bitmap->PixelFormat() != Bitmap::Format::Rgba32) {
        Log::Error("#Texture: cannot decode " + source.string() + "; drawn transparent");
        decodeFailed = true;
        pixels.assign(static_cast<size_t>(width) * height * 4, 0);
        Changed();
        return false;
    }
    width = bitmap->Width();
    height = bitmap->Height();
    pixels.resize(static_cast<size_t>(width) * height * 4);
    std::memcpy(pixels.data(), bitmap->Data(), pixels.size());
    Changed();
    return true;
}

const uint8_t* Texture::Pixels() {
    Decode();
    return pixels.data();
}

bool Texture::UploadFromFile() {
    // Straight from the decoded file to the renderer's order and into the texture: no copy stays behind.
    SDL_Surface* loaded = IMG_Load(source.string().c_str());
    SDL_Surface* argb = loaded ? SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0) : nullptr;
    if (loaded) SDL_FreeSurface(loaded);
    if (!argb) return false;
    bool ok = argb->w == width && argb->h == height;
    if (ok) {
        SDL_LockSurface(argb);
        opaque = true;
        for (int y = 0; y < argb->h && opaque; ++y) {
            const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(argb->pixels) + y * argb->pitch);
            for (int x = 0; x < argb->w; ++x) {
                if ((row[x] >> 24) != 0xff) {
                    opaque = false;
                    break;
                }
            }
        }
        ok = SDL_UpdateTexture(handle, nullptr, argb->pixels, argb->pitch) == 0;
        SDL_UnlockSurface(argb);
    }
    SDL_FreeSurface(argb);
    return ok;
}

std::shared_ptr<Texture> Texture::Decode(const void* data, size_t size) {
    auto bitmap = Bitmap::Decode(data, size);
    if (!bitmap) return nullptr;
    return FromBitmap(*bitmap);
}

std::shared_ptr<Texture> Texture::FromBitmap(const Bitmap& bitmap) {
    auto texture = std::make_shared<Texture>(bitmap.Width(), bitmap.Height());
    if (bitmap.Empty()) return texture;
    if (bitmap.PixelFormat() == Bitmap::Format::Rgba32) {
        texture->UpdatePixels(bitmap.Width(), bitmap.Height(), bitmap.Data(), bitmap.Pitch());
    } else {
        uint8_t* out = texture->pixels.data();
        for (int y = 0; y < bitmap.Height(); ++y) {
            for (int x = 0; x < bitmap.Width(); ++x) {
                const uint8_t* p = bitmap.PixelAt(x, y);
                *out++ = p[0];
                *out++ = p[1];
                *out++ = p[2];
                *out++ = 255;
            }
        }
        texture->Changed();
    }
    return texture;
}

std::shared_ptr<Texture> Texture::Create(int width, int height, Color fill) {
    auto texture = std::make_shared<Texture>(width, height);
    texture->Fill(fill);
    return texture;
}

void Texture::Fill(Color color) {
    source.clear();
    pixels.resize(static_cast<size_t>(width) * height * 4);
    auto channel = [](float v) { return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
    const uint8_t rgba[4] = {channel(color.r), channel(color.g), channel(color.b), channel(color.a)};
    for (size_t i = 0; i < pixels.size(); i += 4) std::memcpy(&pixels[i], rgba, 4);
    Changed();
}

void Texture::UpdatePixels(int newWidth, int newHeight, const uint8_t* rgba, int pitchBytes) {
    if (newWidth <= 0 || newHeight <= 0 || !rgba) return;
    source.clear();
    if (newWidth != width || newHeight != height || pixels.empty()) {
        width = newWidth;
        height = newHeight;
        pixels.resize(static_cast<size_t>(width) * height * 4);
    }
    const size_t rowBytes = static_cast<size_t>(width) * 4;
    const size_t pitch = pitchBytes > 0 ? static_cast<size_t>(pitchBytes) : rowBytes;
    if (pitch == rowBytes) {
        std::memcpy(pixels.data(), rgba, rowBytes * height);
    } else {
        for (int y = 0; y < height; ++y) std::memcpy(&pixels[y * rowBytes], rgba + y * pitch, rowBytes);
    }
    ++updates;
    Changed();
}

SDL_Texture* Texture::Acquire(SDL_Renderer* renderer, uint64_t rendererId, bool smooth) {
    if (handle && handleRenderer != rendererId) ReleaseHandle();
    if (handle && (handleWidth != width || handleHeight != height)) ReleaseHandle();
    if (!handle) {
        // The renderers' own order (and the headless screen's): copies need no conversion per pixel.
        handle = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, width, height);
        if (!handle) {
            Log::Error("#Texture: cannot create a " + std::to_string(width) + "x" + std::to_string(height) +
                       " texture for " + (name.empty() ? std::string("(unnamed)") : name) + ": " + SDL_GetError());
            return nullptr;
        }
        SDL_SetTextureBlendMode(handle, SDL_BLENDMODE_BLEND);
        handleRenderer = rendererId;
        handleWidth = width;
        handleHeight = height;
        handleScaleMode = -1;
        dirty = true;
    }
    if (dirty && pixels.empty() && !source.empty() && !decodeFailed) {
        if (UploadFromFile()) {
            dirty = false;
        } else {
            Decode();  // logs and leaves transparent pixels to upload, or finds a size other than the header's
            if (width != handleWidth || height != handleHeight) {
                ReleaseHandle();
                return Acquire(renderer, rendererId, smooth);
            }
        }
    }
    if (dirty) {
        if (pixels.empty()) Decode();
        converted.resize(pixels.size());
        SDL_ConvertPixels(width, height, SDL_PIXELFORMAT_RGBA32, pixels.data(), width * 4, SDL_PIXELFORMAT_ARGB8888,
                          converted.data(), width * 4);
        SDL_UpdateTexture(handle, nullptr, converted.data(), width * 4);
        dirty = false;
        if (updates < 2) std::vector<uint8_t>().swap(converted);  // a picture that does not change (art, text)
        if (!source.empty() && !decodeFailed) std::vector<uint8_t>().swap(pixels);  // the file has them
    }
    const int scaleMode = smooth && filterMode == FilterMode::Bilinear ? SDL_ScaleModeLinear : SDL_ScaleModeNearest;
    if (scaleMode != handleScaleMode) {
        SDL_SetTextureScaleMode(handle, static_cast<SDL_ScaleMode>(scaleMode));
        handleScaleMode = scaleMode;
    }
    return handle;
}

}  // namespace engine
