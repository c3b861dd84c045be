#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace engine {

// A picture in main memory: 8-bit channels, rows stored from the top row down (as PNG files hold them).
// RGB for screenshots, RGBA for decoded images and texture uploads.
class Bitmap {
public:
    enum class Format { Rgb24, Rgba32 };

    Bitmap() = default;
    Bitmap(int width, int height, Format format);

    int Width() const { return width; }
    int Height() const { return height; }
    Format PixelFormat() const { return format; }
    int BytesPerPixel() const { return format == Format::Rgb24 ? 3 : 4; }
    int Pitch() const { return width * BytesPerPixel(); }
    bool Empty() const { return width == 0 || height == 0; }

    uint8_t* Data() { return pixels.data(); }
    const uint8_t* Data() const { return pixels.data(); }
    // The pixel at column x of row y, counted from the top row.
    const uint8_t* PixelAt(int x, int yFromTop) const { return pixels.data() + (yFromTop * width + x) * BytesPerPixel(); }
    uint8_t* PixelAt(int x, int yFromTop) { return pixels.data() + (yFromTop * width + x) * BytesPerPixel(); }

    // Encodes PNG and writes the file, replacing an existing one; creates missing parent folders.
    // False (and error set) when the file cannot be written.
    bool SavePng(const std::filesystem::path& file, std::string* error = nullptr) const;

    // Decodes PNG, JPEG and the other formats SDL_image reads into RGBA. Nothing when the data is not an image.
    static std::optional<Bitmap> Decode(const void* data, size_t size);
    static std::optional<Bitmap> LoadFile(const std::filesystem::path& file);

private:
    int width = 0;
    int height = 0;
    Format format = Format::Rgba32;
    std::vector<uint8_t> pixels;
};

}  // namespace engine
