/*
 * Decodes a clip on a worker thread into a ring of four frames that the owner empties by
 * presentation time. Start launches Run, which checks the file, loads the decoding module once per
 * process and hands it a sink of callbacks. For each frame the callbacks wait for a free slot, let
 * the module write the pixels there, then publish it; TakeDue swaps due frames out and wakes the
 * worker. The mutex guards the ring positions and status fields, while pixels are written outside
 * it, into a slot not yet counted as queued.
 */
#include "engine/VideoDecoder.h"

#include <SDL.h>

#include <algorithm>
#include <filesystem>
#include <mutex>

#include "engine/RegularFile.h"
#include "engine/VideoCodec.h"

namespace engine {
namespace {

// No clip the game plays is near this.
constexpr size_t maxVideoFileBytes = size_t(64) << 20;

std::once_flag moduleOnce;
VorloDecodeVideoFunction decodeVideo = nullptr;
std::string moduleError;

// The FFmpeg module: beside the executable (the build's bin/) or in ../lib of it (an installed game).
void LoadModule() {
    std::vector<std::filesystem::path> candidates;
    if (char* base = SDL_GetBasePath()) {
        candidates.push_back(std::filesystem::path(base) / videoModuleName);
        candidates.push_back(std::filesystem::path(base) / "../lib" / videoModuleName);
        SDL_free(base);
    }
    candidates.push_back(videoModuleName);  // the loader's own search path
    moduleError = "no " + std::string(videoModuleName);
    for (const auto& candidate : candidates) {
        std::error_code ec;
        // The bare name has no parent path, so it skips the existence test and reaches the loader,
        // which searches its own directories.
        if (candidate.has_parent_path() && !std::filesystem::exists(candidate, ec)) continue;
        void* module = SDL_LoadObject(candidate.string().c_str());
        if (!module) {
            moduleError = SDL_GetError();
            continue;
        }
        decodeVideo = reinterpret_cast<VorloDecodeVideoFunction>(SDL_LoadFunction(module, videoModuleEntry));
        if (decodeVideo) return;  // stays loaded for the process
        moduleError = SDL_GetError();
        SDL_UnloadObject(module);
    }
}

}  // namespace

VideoDecoder::~VideoDecoder() { Stop(); }

void VideoDecoder::Start(std::string path, int maxWidth, int maxHeight) {
    // The old worker must be joined first: assigning to a std::thread that is still joinable
    // terminates the process.
    Stop();
    {
        std::lock_guard lock(mutex);
        head = count = 0;
        endOfStream = failed = false;
        failure.clear();
        frameSeconds = 0.04;
        writing = nullptr;
    }
    stopping = false;
    worker = std::thread([this, p = std::move(path), maxWidth, maxHeight]() mutable {
        Run(std::move(p), maxWidth, maxHeight);
    });
}

void VideoDecoder::Stop() {
    stopping = true;
    space.notify_all();
    if (worker.joinable()) worker.join();
    std::lock_guard lock(mutex);
    // Only the positions are reset; the slots keep their pixel buffers for the next clip.
    head = count = 0;
}

bool VideoDecoder::TakeDue(double seconds, Frame& into) {
    bool taken = false;
    {
        std::lock_guard lock(mutex);
        // With frames at 0.00, 0.04 and 0.08 queued and seconds = 0.05, two swaps leave the 0.04
        // frame in `into` and 0.08 queued. Each swap puts the previous buffer into the freed slot
        // for reuse. The small tolerance absorbs rounding in the caller's clock.
        while (count > 0 && ring[head].seconds <= seconds + 1e-9) {
            std::swap(into, ring[head]);
            head = (head + 1) % capacity;
            --count;
            taken = true;
        }
    }
    if (taken) space.notify_one();
    return taken;
}

bool VideoDecoder::HasFrame() const {
    std::lock_guard lock(mutex);
    return count > 0;
}

bool VideoDecoder::Ended() const {
    std::lock_guard lock(mutex);
    // After a failure this stays false, because Run sets endOfStream only when nothing failed.
    return endOfStream && count == 0;
}

bool VideoDecoder::Failed(std::string& reason) const {
    std::lock_guard lock(mutex);
    if (failed) reason = failure;
    return failed;
}

double VideoDecoder::FrameSeconds() const {
    std::lock_guard lock(mutex);
    return frameSeconds;
}

void VideoDecoder::Fail(std::string reason) {
    std::lock_guard lock(mutex);
    failed = true;
    failure = std::move(reason);
}

VideoDecoder::Frame* VideoDecoder::WaitForSlot() {
    std::unique_lock lock(mutex);
    space.wait(lock, [&] { return stopping.load() || count < capacity; });
    if (stopping) return nullptr;
    // The slot after the queued frames: the owner touches only queued ones.
    return &ring[(head + count) % capacity];
}

void VideoDecoder::Publish() {
    std::lock_guard lock(mutex);
    ++count;
}

void VideoDecoder::Run(std::string path, int maxWidth, int maxHeight) {
    // The decoder opens the file by name and would wait on a FIFO for good (and Stop with it).
    std::string refused;
    if (!RegularFile::Check(path, maxVideoFileBytes, refused)) {
        if (!stopping) Fail(refused);
        return;
    }
    // A load that found no module is not tried again: later decoders fail with the same
    // moduleError.
    std::call_once(moduleOnce, LoadModule);
    if (!decodeVideo) {
        if (!stopping) Fail("no video decoder: " + moduleError);
        return;
    }
    VorloVideoSink sink{};
    sink.owner = this;
    sink.maxWidth = std::max(0, maxWidth);
    sink.maxHeight = std::max(0, maxHeight);
    sink.stopping = [](void* owner) { return static_cast<VideoDecoder*>(owner)->stopping.load(); };
    sink.setFrameSeconds = [](void* owner, double seconds) {
        auto* self = static_cast<VideoDecoder*>(owner);
        std::lock_guard lock(self->mutex);
        self->frameSeconds = seconds;
    };
    sink.frameBuffer = [](void* owner, int width, int height) -> uint8_t* {
        auto* self = static_cast<VideoDecoder*>(owner);
        Frame* slot = self->WaitForSlot();
        if (!slot) return nullptr;
        // The cast comes first so that the whole product is computed in size_t rather than int.
        const size_t bytes = static_cast<size_t>(width) * height * 4;
        // A slot that held a larger clip's frames gives that memory back (once, when the size changes).
        if (slot->rgba.capacity() > bytes * 2) std::vector<uint8_t>().swap(slot->rgba);
        slot->rgba.resize(bytes);
        slot->width = width;
        slot->height = height;
        self->writing = slot;
        return slot->rgba.data();
    };
    sink.publish = [](void* owner, double seconds) {
        auto* self = static_cast<VideoDecoder*>(owner);
        if (!self->writing) return;
        // The time is set before Publish counts the slot, since TakeDue may read it from then on.
        self->writing->seconds = seconds;
        self->writing = nullptr;
        self->Publish();
    };
    sink.fail = [](void* owner, const char* reason) { static_cast<VideoDecoder*>(owner)->Fail(reason); };
    decodeVideo(path.c_str(), &sink);
    if (!stopping) {
        std::lock_guard lock(mutex);
        if (!failed) endOfStream = true;
    }
}

}  // namespace engine
