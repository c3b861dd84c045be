#include "engine/Texture.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>

#include "engine/Bitmap.h"
#include "engine/Graphics.h"
#include "engine/Log.h"

namespace engine {

Texture::Texture(int widthValue, int heightValue)
    : width(std::max(1, widthValue)), height(std::max(1, heightValue)) {
    pixels.assign(static_cast<size_t>(width) * height * 4, 0);
}

Texture::~Texture() { ReleaseHandle(); }

void Texture::Changed() {
    dirty = true;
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
    auto channel = [](float v) { return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
    const uint8_t rgba[4] = {channel(color.r), channel(color.g), channel(color.b), channel(color.a)};
    for (size_t i = 0; i < pixels.size(); i += 4) std::memcpy(&pixels[i], rgba, 4);
    Changed();
}

void Texture::UpdatePixels(int newWidth, int newHeight, const uint8_t* rgba, int pitchBytes) {
    if (newWidth <= 0 || newHeight <= 0 || !rgba) return;
    if (newWidth != width || newHeight != height) {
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
    if (dirty) {
        converted.resize(pixels.size());
        SDL_ConvertPixels(width, height, SDL_PIXELFORMAT_RGBA32, pixels.data(), width * 4, SDL_PIXELFORMAT_ARGB8888,
                          converted.data(), width * 4);
        SDL_UpdateTexture(handle, nullptr, converted.data(), width * 4);
        dirty = false;
        if (updates < 2) std::vector<uint8_t>().swap(converted);  // a picture that does not change (art, text)
    }
    const int scaleMode = smooth && filterMode == FilterMode::Bilinear ? SDL_ScaleModeLinear : SDL_ScaleModeNearest;
    if (scaleMode != handleScaleMode) {
        SDL_SetTextureScaleMode(handle, static_cast<SDL_ScaleMode>(scaleMode));
        handleScaleMode = scaleMode;
    }
    return handle;
}

}  // namespace engine
