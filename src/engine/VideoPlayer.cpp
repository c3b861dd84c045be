#include "engine/VideoPlayer.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "engine/Canvas.h"
#include "engine/GameObject.h"
#include "engine/HookGuard.h"
#include "engine/Log.h"
#include "engine/RectTransform.h"
#include "engine/Scene.h"

namespace engine {
namespace {

// The file path of a local address, or empty when the address is not local.
std::string LocalPath(const std::string& url) {
    constexpr std::string_view scheme = "file://";
    if (url.compare(0, scheme.size(), scheme) == 0) return url.substr(scheme.size());
    if (url.find("://") != std::string::npos) return {};
    return url;
}

}  // namespace

VideoPlayer::~VideoPlayer() = default;

void VideoPlayer::SetUrl(std::string url) {
    if (url == address) return;
    Stop();
    address = std::move(url);
}

void VideoPlayer::Play() {
    if (playing || address.empty()) return;
    std::string path = LocalPath(address);
    if (path.empty()) {
        Log::Error("#VideoPlayer: cannot play " + address + ": only local files play");
        return;
    }
    if (!decoder) decoder = std::make_unique<VideoDecoder>();
    const auto [maxWidth, maxHeight] = FrameLimit();
    decoder->Start(std::move(path), maxWidth, maxHeight);
    playing = true;
    decodeFailed = false;
    clock = 0.0;
    awaitingFirstFrame = true;
    startedAt = scene().GetTime().unscaledTime;
}

void VideoPlayer::SetMaxFrameSize(int width, int height) {
    maxFrameWidth = std::max(0, width);
    maxFrameHeight = std::max(0, height);
}

std::pair<int, int> VideoPlayer::FrameLimit() const {
    const auto* rect = gameObject().GetComponent<RectTransform>();
    const Canvas* canvas = rect ? rect->RootCanvas() : nullptr;
    if (!rect || !canvas || !rect->HasLayout()) return {maxFrameWidth, maxFrameHeight};
    // The rectangle's size in canvas units at the canvas' scale: a tile that is still animating in (scaled down
    // for a moment) decodes at the size it will stand at.
    const float scale = canvas->scaleFactor();
    const int width = static_cast<int>(std::ceil(rect->rect().width * scale));
    const int height = static_cast<int>(std::ceil(rect->rect().height * scale));
    if (width <= 0 || height <= 0) return {maxFrameWidth, maxFrameHeight};
    return {width, height};
}

void VideoPlayer::Stop() {
    if (decoder) decoder->Stop();
    playing = false;
    clock = 0.0;
    ClearFrame();
}

void VideoPlayer::ClearFrame() {
    current.rgba.clear();  // keeps the buffer for the next clip
    current.width = current.height = 0;
    current.seconds = 0.0;
}

int VideoPlayer::AddEndReachedListener(EndListener listener) {
    listeners.emplace_back(nextListenerId, std::move(listener));
    return nextListenerId++;
}

void VideoPlayer::RemoveEndReachedListener(int id) {
    for (auto& entry : listeners)
        if (entry.first == id) entry.second = nullptr;
}

void VideoPlayer::OnUpdate() {
    if (!playing || !decoder) return;
    std::string reason;
    if (decoder->Failed(reason)) {
        Log::Error("#VideoPlayer: cannot play " + address + ": " + reason);
        Stop();
        decodeFailed = true;
        return;
    }
    if (awaitingFirstFrame) {
        // The decoder's start (the first video also loads the decoding module) is not played time.
        if (!decoder->HasFrame()) return;
        awaitingFirstFrame = false;
        startedAt = time().unscaledTime;
    }
    clock += std::min(static_cast<double>(time().unscaledDeltaTime), time().unscaledTime - startedAt);
    if (decoder->TakeDue(clock, current)) ++framesShown;
    if (!decoder->Ended() || clock + 1e-9 < current.seconds + decoder->FrameSeconds()) return;

    // The end: the last frame stays on screen; listeners may start another clip.
    decoder->Stop();
    playing = false;
    const size_t count = listeners.size();
    for (size_t i = 0; i < count; ++i) {
        if (!listeners[i].second) continue;
        EndListener listener = listeners[i].second;  // a listener may remove itself
        GuardHook("a video end listener", this, [&] { listener(*this); });
    }
    std::erase_if(listeners, [](const auto& entry) { return !entry.second; });
}

void VideoPlayer::OnDisable() { Stop(); }

void VideoPlayer::OnDestroy() {
    Stop();
    decoder.reset();
}

}  // namespace engine
