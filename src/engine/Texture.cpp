#include "engine/Texture.h"

#include <SDL.h>
#include <SDL_image.h>
#include <png.h>

#include <csetjmp>
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif
#ifdef __GLIBC__
#include <malloc.h>
#endif
#include <cstdio>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <cstring>
#include <thread>

#include "engine/Bitmap.h"
#include "engine/Graphics.h"
#include "engine/Log.h"
#include "engine/RegularFile.h"

namespace engine {

namespace {
// No picture of the game's assets is near this (a 16384-pixel side is the most a texture takes).
constexpr size_t maxPictureFileBytes = size_t(256) << 20;

// Width and height from a PNG file's header (the signature, then the IHDR chunk); false when it is not one.
bool ReadPngSize(const std::filesystem::path& file, int& width, int& height) {
    // Unbuffered: the 24 bytes alone are read (a scene opens some hundreds of pictures while it is built).
    std::string error;
    std::FILE* in = RegularFile::Open(file, maxPictureFileBytes, error).release();
    if (!in) return false;
    std::setvbuf(in, nullptr, _IONBF, 0);
    unsigned char header[24];
    const bool read = std::fread(header, 1, sizeof header, in) == sizeof header;
    std::fclose(in);
    if (!read) return false;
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
struct PngFile {
    std::FILE* file = nullptr;
    png_structp png = nullptr;
    png_infop info = nullptr;
    ~PngFile() {
        if (png) png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
        if (file) std::fclose(file);
    }
};

[[noreturn]] void PngFailed(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void PngWarning(png_structp, png_const_charp) {}

// Whether every pixel of ARGB8888 rows is opaque.
bool RowOpaque(const uint8_t* row, int width) {
    const auto* pixels = reinterpret_cast<const uint32_t*>(row);
    uint32_t all = 0xff000000u;
    for (int x = 0; x < width; ++x) all &= pixels[x];
    return (all >> 24) == 0xff;
}

// A PNG file decoded by libpng straight into ARGB8888 rows at `into`, pitch bytes apart (palettes, grey, missing
// alpha and 16-bit channels expanded as SDL_image expands them; no gamma applied, as there); false when it cannot
// be read or is not width x height (the rows are then left partly written). Any thread.
bool DecodePng(const std::filesystem::path& path, int width, int height, uint8_t* into, int pitch, bool& opaque) {
    PngFile f;
    std::string error;
    f.file = RegularFile::Open(path, maxPictureFileBytes, error).release();
    if (!f.file) return false;
    f.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, PngFailed, PngWarning);
    if (!f.png) return false;
    f.info = png_create_info_struct(f.png);
    if (!f.info) return false;
    std::vector<png_bytep> rows(static_cast<size_t>(height));
    bool allOpaque = true;
    if (setjmp(png_jmpbuf(f.png))) return false;
    png_init_io(f.png, f.file);
    png_read_info(f.png, f.info);
    png_uint_32 w = 0, h = 0;
    int depth = 0, colorType = 0, interlace = 0;
    png_get_IHDR(f.png, f.info, &w, &h, &depth, &colorType, &interlace, nullptr, nullptr);
    if (w != static_cast<png_uint_32>(width) || h != static_cast<png_uint_32>(height)) return false;
    if (depth == 16) png_set_strip_16(f.png);
    if (colorType == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(f.png);
    if (colorType == PNG_COLOR_TYPE_GRAY && depth < 8) png_set_expand_gray_1_2_4_to_8(f.png);
    if (png_get_valid(f.png, f.info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(f.png);
    if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(f.png);
    // ARGB8888 pixels as bytes: B, G, R, A on a little-endian machine, A, R, G, B on a big-endian one.
#if SDL_BYTEORDER == SDL_BIG_ENDIAN
    png_set_filler(f.png, 0xff, PNG_FILLER_BEFORE);
    png_set_swap_alpha(f.png);
#else
    png_set_bgr(f.png);
    png_set_filler(f.png, 0xff, PNG_FILLER_AFTER);
#endif
    const int passes = png_set_interlace_handling(f.png);
    png_read_update_info(f.png, f.info);
    if (png_get_rowbytes(f.png, f.info) != static_cast<size_t>(width) * 4) return false;
    if (passes == 1) {
        // Row by row: each is checked for opacity while it is still in the cache.
        for (int y = 0; y < height; ++y) {
            png_bytep row = into + static_cast<size_t>(y) * pitch;
            png_read_row(f.png, row, nullptr);
            allOpaque = allOpaque && RowOpaque(row, width);
        }
    } else {
        for (int y = 0; y < height; ++y) rows[static_cast<size_t>(y)] = into + static_cast<size_t>(y) * pitch;
        png_read_image(f.png, rows.data());
        for (int y = 0; y < height && allOpaque; ++y) allOpaque = RowOpaque(rows[static_cast<size_t>(y)], width);
    }
    png_read_end(f.png, nullptr);
    opaque = allOpaque;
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

Texture::~Texture() {
    if (aside.valid()) aside.wait();  // the decoding thread owns nothing of the texture: only its own pixels
    ReleaseHandle();
}

void Texture::Changed() {
    if (aside.valid()) aside.get();  // pixels set otherwise: the file's are not wanted
    dirty = true;
    ++version;
    std::vector<uint8_t>().swap(ahead);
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
    if (decodeListener) decodeListener(*this);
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

void Texture::DecodeAhead(const std::vector<Texture*>& textures, int threads, const std::function<void()>& alongside,
                          SDL_Renderer* renderer, uint64_t rendererId) {
    struct Job {
        Texture* texture;
        std::filesystem::path file;
        std::vector<uint8_t> argb;
        bool opaque = false;
        bool ok = false;
        uint8_t* into = nullptr;  // the locked texture the pixels go straight into; null: into argb
        int intoPitch = 0;
    };
    std::vector<Job> jobs;
    for (Texture* t : textures) {
        if (t) t->TakeDecodedAside();
        if (!t || t->source.empty() || t->decodeFailed || !t->pixels.empty() || !t->ahead.empty() || !t->dirty) continue;
        if (std::any_of(jobs.begin(), jobs.end(), [t](const Job& j) { return j.texture == t; })) continue;
        jobs.push_back({t, t->source, {}, false, false, nullptr, 0});
    }
    if (jobs.empty()) {
        if (alongside) alongside();
        return;
    }
    // Decoded for a frame about to show them: as if drawn now (a decode of one does not make room by another).
    for (const Job& j : jobs) j.texture->lastDrawnTick = drawTick;
    if (decodeListener) {
        for (const Job& j : jobs) decodeListener(*j.texture);
    }
    // The largest first: the longest decodes start at once.
    std::sort(jobs.begin(), jobs.end(), [](const Job& a, const Job& b) {
        return static_cast<int64_t>(a.texture->width) * a.texture->height >
               static_cast<int64_t>(b.texture->width) * b.texture->height;
    });
    // A software renderer's textures are in main memory: this thread makes and locks them (in the jobs' order)
    // while the others decode, and each picture is decoded by libpng straight into its texture.
    SDL_RendererInfo info{};
    const bool inPlace = renderer && SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    std::mutex placing;
    std::condition_variable placed;
    size_t targetsMade = inPlace ? 0 : jobs.size();  // jobs whose destination is settled (guarded by placing)
    std::atomic<size_t> next{0};
    auto work = [&] {
        for (size_t i = next++; i < jobs.size(); i = next++) {
            Job& j = jobs[i];
            {
                std::unique_lock lock(placing);
                placed.wait(lock, [&] { return targetsMade > i; });
            }
            const int w = j.texture->width, h = j.texture->height;
            if (j.into) {
                j.ok = DecodePng(j.file, w, h, j.into, j.intoPitch, j.opaque);
            } else {
                j.argb.resize(static_cast<size_t>(w) * h * 4);
                j.ok = DecodePng(j.file, w, h, j.argb.data(), w * 4, j.opaque);
                if (!j.ok) std::vector<uint8_t>().swap(j.argb);
            }
        }
    };
    // With work of its own alongside, this thread decodes only once that is done: one more helper.
    const int helpers = std::clamp(std::min(threads, static_cast<int>(jobs.size())) - (alongside ? 0 : 1), 0, 15);
    std::vector<std::thread> pool;
    pool.reserve(static_cast<size_t>(helpers));
    for (int i = 0; i < helpers; ++i) {
        pool.emplace_back([&work] {
            work();
            SDL_TLSCleanup();  // SDL's per-thread error text: a thread SDL did not start drops it itself
        });
    }
    if (inPlace) {
        for (size_t i = 0; i < jobs.size(); ++i) {
            Texture& t = *jobs[i].texture;
            if (t.handle && t.handleRenderer != rendererId) t.ReleaseHandle();
            if (t.handle && (t.handleWidth != t.width || t.handleHeight != t.height)) t.ReleaseHandle();
            void* target = nullptr;
            int pitch = 0;
            if ((t.handle || t.MakeHandle(renderer, rendererId)) && t.handleLockable &&
                SDL_LockTexture(t.handle, nullptr, &target, &pitch) == 0) {
                jobs[i].into = static_cast<uint8_t*>(target);
                jobs[i].intoPitch = pitch;
            }
            std::lock_guard lock(placing);
            targetsMade = i + 1;
            placed.notify_all();
        }
    }
    if (alongside) alongside();
    work();  // this thread decodes too
    for (std::thread& t : pool) t.join();
    for (Job& j : jobs) {
        Texture& t = *j.texture;
        if (j.into) {
            SDL_UnlockTexture(t.handle);
            if (j.ok) {
                t.dirty = false;  // on the renderer; a file that failed here is uploaded (and reported) by its draw
                t.opaque = j.opaque;
            }
        } else if (j.ok) {
            t.ahead = std::move(j.argb);
            t.aheadOpaque = j.opaque;
        }
    }
}

bool Texture::WantsFile() const {
    const bool uploaded = !dirty && handle && Graphics::IsLiveRenderer(handleRenderer);
    return !source.empty() && !decodeFailed && pixels.empty() && ahead.empty() && !uploaded;
}

#ifdef __EMSCRIPTEN__
namespace {
// Whether the page holds the file's bytes (app/web/assets.js): reading one whose pack has not come fetches it at
// once, the read waiting for it. A pack that could not be fetched counts as there (its files read as damaged ones).
EM_JS(int, vorlo_web_file_here, (const char* path),
      { return Module.vorloFileHere ? Module.vorloFileHere(UTF8ToString(path)) : 1; });
}  // namespace
#endif

bool Texture::DecodeAside() {
    if (!WantsFile() || aside.valid() || asideFailed || awaitingFile) return false;
    auto decode = [file = source, w = width, h = height] {
        Decoded decoded;
        decoded.argb.resize(static_cast<size_t>(w) * h * 4);
        if (!DecodePng(file, w, h, decoded.argb.data(), w * 4, decoded.opaque)) std::vector<uint8_t>().swap(decoded.argb);
        return decoded;
    };
#ifdef __EMSCRIPTEN__
    // The page's threads are a pool counted ahead: no thread is started for this one, it is decoded at once, or once
    // the page has the file (DecodingAside asks).
    if (!vorlo_web_file_here(source.c_str())) {
        awaitingFile = true;
        return true;
    }
    std::promise<Decoded> done;
    done.set_value(decode());
    aside = done.get_future();
#else
    aside = std::async(std::launch::async, [decode] {
        Decoded decoded = decode();
        SDL_TLSCleanup();  // SDL's per-thread error text: a thread SDL did not start drops it itself
        return decoded;
    });
#endif
    return true;
}

bool Texture::DecodingAside() {
#ifdef __EMSCRIPTEN__
    if (awaitingFile) {
        if (!vorlo_web_file_here(source.c_str())) return true;
        awaitingFile = false;
        DecodeAside();  // unless no longer wanted (drawn meanwhile)
    }
#endif
    if (aside.valid() && aside.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return true;
    TakeDecodedAside();
    return false;
}

void Texture::TakeDecodedAside() {
    if (!aside.valid()) return;
    Decoded decoded = aside.get();
    // Still wanted: not decoded or uploaded meanwhile. A file that failed there is left to the draw (which logs it).
    asideFailed = decoded.argb.empty();
    if (!asideFailed && WantsFile()) {
        ahead = std::move(decoded.argb);
        aheadOpaque = decoded.opaque;
    }
}

bool Texture::UploadDecodedAhead(bool lockable) {
    void* target = nullptr;
    int targetPitch = 0;
    bool ok = false;
    if (lockable && SDL_LockTexture(handle, nullptr, &target, &targetPitch) == 0) {
        for (int y = 0; y < height; ++y) {
            std::memcpy(static_cast<uint8_t*>(target) + static_cast<size_t>(y) * targetPitch,
                        ahead.data() + static_cast<size_t>(y) * width * 4, static_cast<size_t>(width) * 4);
        }
        SDL_UnlockTexture(handle);
        ok = true;
    } else {
        ok = SDL_UpdateTexture(handle, nullptr, ahead.data(), width * 4) == 0;
    }
    opaque = aheadOpaque;
    std::vector<uint8_t>().swap(ahead);
    return ok;
}

bool Texture::UploadFromFile(bool lockable) {
    // Straight from the file into the texture in the renderer's order: no copy stays behind. A texture in main
    // memory (the software renderer's) takes the decoded pixels in place; otherwise they pass through one buffer on
    // their way to the GPU.
    void* target = nullptr;
    int targetPitch = 0;
    if (lockable && SDL_LockTexture(handle, nullptr, &target, &targetPitch) == 0) {
        const bool ok = DecodePng(source, width, height, static_cast<uint8_t*>(target), targetPitch, opaque);
        SDL_UnlockTexture(handle);
        return ok;
    }
    converted.resize(static_cast<size_t>(width) * height * 4);
    const bool ok = DecodePng(source, width, height, converted.data(), width * 4, opaque) &&
                    SDL_UpdateTexture(handle, nullptr, converted.data(), width * 4) == 0;
    std::vector<uint8_t>().swap(converted);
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

bool Texture::MakeHandle(SDL_Renderer* renderer, uint64_t rendererId) {
    // The renderers' own order (and the headless screen's): copies need no conversion per pixel. The software
    // renderer's textures live in main memory, made for streaming so that they can be read there: those of files
    // are filled in place (locked).
    SDL_RendererInfo info{};
    handleLockable = SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    handle = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888,
                               handleLockable ? SDL_TEXTUREACCESS_STREAMING : SDL_TEXTUREACCESS_STATIC, width, height);
    if (!handle) {
        Log::Error("#Texture: cannot create a " + std::to_string(width) + "x" + std::to_string(height) +
                   " texture for " + (name.empty() ? std::string("(unnamed)") : name) + ": " + SDL_GetError());
        return false;
    }
    SDL_SetTextureBlendMode(handle, SDL_BLENDMODE_BLEND);
    handleRenderer = rendererId;
    handleWidth = width;
    handleHeight = height;
    handleScaleMode = -1;
    dirty = true;
    return true;
}

void Texture::ReturnFreedMemory() {
#ifdef __GLIBC__
    malloc_trim(0);
#endif
}

size_t Texture::Release() {
    if (!Releasable()) return 0;
    if (aside.valid()) aside.get();
    const size_t bytes = RendererBytes() + pixels.size() + converted.size() + ahead.size();
    ReleaseHandle();
    std::vector<uint8_t>().swap(pixels);
    std::vector<uint8_t>().swap(converted);
    std::vector<uint8_t>().swap(ahead);
    dirty = true;
    return bytes;
}

SDL_Texture* Texture::Acquire(SDL_Renderer* renderer, uint64_t rendererId, bool smooth) {
    lastDrawnTick = drawTick;
    TakeDecodedAside();
    // Decoded from its file below: room first, before its renderer copy is made.
    if (dirty && pixels.empty() && ahead.empty() && !source.empty() && !decodeFailed && decodeListener) {
        decodeListener(*this);
    }
    if (handle && handleRenderer != rendererId) ReleaseHandle();
    if (handle && (handleWidth != width || handleHeight != height)) ReleaseHandle();
    if (!handle && !MakeHandle(renderer, rendererId)) return nullptr;
    if (dirty && pixels.empty() && !source.empty() && !decodeFailed) {
        if (!ahead.empty() ? UploadDecodedAhead(handleLockable) : UploadFromFile(handleLockable)) {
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

const uint32_t* Texture::RendererPixels(SDL_Renderer* renderer, uint64_t rendererId, bool smooth, int& pitch) {
    if (!Acquire(renderer, rendererId, smooth) || !handleLockable) return nullptr;
    // A streaming texture of the software renderer is a picture in main memory: locking only points into it.
    void* data = nullptr;
    int bytes = 0;
    if (SDL_LockTexture(handle, nullptr, &data, &bytes) != 0) return nullptr;
    SDL_UnlockTexture(handle);
    pitch = bytes / 4;
    return static_cast<const uint32_t*>(data);
}

}  // namespace engine
