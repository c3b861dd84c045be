/*
 * Builds a small promotion scene by hand, wires the cross-promotion manager to the remote
 * configuration component, and lets tests drive and inspect both. A test prepares the server,
 * calls Build(), then advances frames with Frame(), Seconds() or RunUntil() while downloads go on
 * in wall time. Results are read from the scene's panels and list entries, from the cache folder,
 * and from log lines that other threads may be adding to.
 */
#pragma once
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/Bitmap.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/MainThreadQueue.h"
#include "engine/RectTransform.h"
#include "engine/Scene.h"
#include "engine/VideoPlayer.h"
#include "platform/PlatformOptions.h"
#include "platform/Services.h"
#include "platform/TestHttpServer.h"
#include "services/ItemMoreGame.h"
#include "services/ManagerCrossPromote.h"
#include "services/ManagerRemoteConfig.h"
#include "state/StateFixture.h"
#include "state/UtilScript.h"

// A cross-promotion area of its own (two panels, a video player, a list with its entry factory) and the remote
// configuration that feeds it, over the real HTTP client and a real server on 127.0.0.1. The log is captured
// thread-safely: the HTTP client logs from its worker.
class CrossPromoteFixture : public StateFixture {
protected:
    void SetUp() override {
        StateFixture::SetUp();
        engine::Log::SetSink([this](engine::LogLevel level, const std::string& line) {
            std::lock_guard lock(logMutex);
            lines.push_back({level, line});
        });
        engine::MainThreadQueue::Main().Clear();
        platform::PlatformOptions::ResetCurrent();
        platform::PlatformOptions::Current().headless = true;
        platform::PlatformOptions::Current().httpTotalTimeoutSeconds = 1.0;
        platform::PlatformOptions::Current().httpMaxBodyBytes = 64 * 1024;
        // The options are set before this reset, so a service created from here on finds the short
        // HTTP limits already in place.
        platform::Services::Reset();
    }
    void TearDown() override {
        // The scene goes first, while the services, the queue and the options its components may
        // reach are still there.
        scene.reset();
        platform::Services::Reset();
        engine::MainThreadQueue::Main().Clear();
        platform::PlatformOptions::ResetCurrent();
        StateFixture::TearDown();
    }

    // Fills in the references of both managers before Start(), so the first frame already sees a
    // complete set. Opening starts hidden and Closing stays active, which keeps Shown() false
    // until both have changed. Another call replaces the scene and the pointers into it.
    void Build() {
        scene = std::make_unique<engine::Scene>();
        engine::GameObject& area = scene->CreateObject("PromoArea");
        opening = &scene->CreateObject("Opening", &area);
        opening->SetActive(false);
        closing = &scene->CreateObject("Closing", &area);
        player = &scene->CreateObject("PromoVideo", opening).AddComponent<engine::VideoPlayer>();
        content = &scene->CreateObject("MoreGamesContent");
        engine::GameObject& managers = scene->CreateObject("ManagerRemoteConfig");
        promote = &managers.AddComponent<ManagerCrossPromote>();
        promote->openingPanels = {opening};
        promote->closingPanels = {closing};
        promote->videoPlayer = player;
        promote->moreGamesContent = content;
        // The factory looks up scene when it is called and returns a bare pointer; the entry
        // itself belongs to the scene.
        promote->moreGamesItem = [this](engine::GameObject& parent) {
            engine::GameObject& entry = scene->CreateObject("MoreGame", &parent);
            entry.AddComponent<engine::RectTransform>();
            auto& item = entry.AddComponent<ItemMoreGame>();
            item.image = &entry.AddComponent<engine::Image>();
            return &item;
        };
        remote = &managers.AddComponent<ManagerRemoteConfig>();
        remote->crossPromote = promote;
        scene->Start();
        Frame();
    }
    void Frame() { scene->Tick(1.0 / 60.0); }
    // Rounds to whole frames: 0.5 s gives int(30.5) = 30 ticks. They run back to back, leaving no
    // wall time for worker threads.
    void Seconds(double seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60.0 + 0.5); ++i) Frame();
    }
    // Frames (with a little wall time for the HTTP worker and the cache writer) until done or a wall limit.
    bool RunUntil(const std::function<bool()>& done, double wallSeconds = 10.0) {
        auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(wallSeconds);
        // A condition already met costs no frame, and the limit is looked at only after done has
        // said no. A frame adds 16.7 ms of scene time against a sleep of at least 2 ms, so scene
        // time can run up to about eight times faster than wall time.
        while (!done()) {
            if (std::chrono::steady_clock::now() > until) return false;
            Frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }
    // Frames for a stretch of wall time: what was going to arrive has arrived.
    void RunFor(double wallSeconds) {
        RunUntil([] { return false; }, wallSeconds);
    }

    // {"vids": ..., "pics": ...} with the "and" and "ios" ids.
    static std::string CrossPromoteText(const std::vector<std::pair<std::string, std::string>>& videos,
                                        const std::vector<std::pair<std::string, std::string>>& pictures) {
        // Entry i of urls belongs to entry i of ids, and both platforms get the same ids: {{"u",
        // "7"}} becomes urls ["u"] with "and" ["7"] and "ios" ["7"]. Starting from json::array()
        // makes an empty list [] instead of null.
        auto list = [](const std::vector<std::pair<std::string, std::string>>& entries) {
            nlohmann::json urls = nlohmann::json::array(), ids = nlohmann::json::array();
            for (const auto& [url, id] : entries) {
                urls.push_back(url);
                ids.push_back(id);
            }
            return nlohmann::json{{"urls", urls}, {"ids", {{"and", ids}, {"ios", ids}}}};
        };
        return nlohmann::json{{"vids", list(videos)}, {"pics", list(pictures)}}.dump();
    }

    bool Cached(const std::string& name) const { return UtilScript::IsCached(name); }
    std::string CachedText(const std::string& name) const {
        auto bytes = UtilScript::CacheRead(name);
        // The marker keeps a missing file apart from an empty one, which reads as "".
        return bytes ? std::string(bytes->begin(), bytes->end()) : std::string("<absent>");
    }
    // Every file of the cache folder, hidden partial files included.
    std::vector<std::string> CacheFiles() const {
        std::vector<std::string> names;
        std::error_code ec;
        // With the error code, a folder that does not exist gives an empty list instead of an
        // exception.
        for (const auto& entry : std::filesystem::directory_iterator(UtilScript::CacheFolder(), ec)) {
            names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }
    // Counts lines, not occurrences: a line holding the fragment twice adds one.
    int Logged(const std::string& fragment) {
        std::lock_guard lock(logMutex);
        int count = 0;
        for (const auto& line : lines) count += line.text.find(fragment) != std::string::npos ? 1 : 0;
        return count;
    }
    int LoggedErrors(const std::string& fragment) {
        std::lock_guard lock(logMutex);
        int count = 0;
        for (const auto& line : lines) {
            count += line.level == engine::LogLevel::Error && line.text.find(fragment) != std::string::npos ? 1 : 0;
        }
        return count;
    }
    // Needs Build() first, and each child of content must carry an ItemMoreGame because the found
    // component is dereferenced. The ids are the entries' url fields, in child order.
    std::vector<std::string> EntryIds() const {
        std::vector<std::string> ids;
        for (engine::GameObject* child : content->children()) ids.push_back(child->GetComponent<ItemMoreGame>()->url);
        return ids;
    }
    bool Shown() const { return opening->activeSelf() && !closing->activeSelf(); }

    // A short clip made with Debian's ffmpeg; empty when ffmpeg is missing.
    static std::string MakeClip(const std::filesystem::path& folder, const std::string& name, double seconds) {
        // ffmpeg picks the container from the extension of name. At 10 pictures a second, 0.5 s
        // gives five frames. Any non-zero exit, not just a missing program, returns the empty
        // string.
        std::filesystem::create_directories(folder);
        std::filesystem::path clip = folder / name;
        const std::string command = "ffmpeg -nostdin -v error -y -f lavfi -i testsrc=size=32x32:rate=10 -t " +
                                    std::to_string(seconds) + " -pix_fmt yuv420p \"" + clip.string() +
                                    "\" > /dev/null 2>&1";
        if (std::system(command.c_str()) != 0) return {};
        std::ifstream in(clip, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    // A 4 x 4 picture as PNG bytes.
    std::string TinyPng() const {
        engine::Bitmap picture(4, 4, engine::Bitmap::Format::Rgba32);
        std::filesystem::path file = folder / "tiny.png";
        picture.SavePng(file);
        std::ifstream in(file, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    platformtest::TestHttpServer server;
    std::unique_ptr<engine::Scene> scene;
    // Build() sets these pointers and TearDown() leaves them as they are, so they are valid just
    // as long as scene is.
    engine::GameObject* opening = nullptr;
    engine::GameObject* closing = nullptr;
    engine::GameObject* content = nullptr;
    engine::VideoPlayer* player = nullptr;
    ManagerCrossPromote* promote = nullptr;
    ManagerRemoteConfig* remote = nullptr;
    // Guards lines. The log sink takes it too and it is not recursive, so code holding it must not
    // log.
    std::mutex logMutex;
    std::vector<LogLine> lines;
};
