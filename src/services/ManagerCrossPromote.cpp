/*
 * Takes lists of ids and urls, fills the file cache from them and then runs the promotion area
 * from the cached files. Setup cleans the lists and calls Fetch per file; files already present or
 * newly written raise checkCount, and Check calls Ready when the count equals the number of files
 * wanted. From then on VideoFinished and OnUpdate move gameIndex through the clips, the first
 * after a normal end and the second after a clip that stopped early. The lists must be filled
 * before Setup, which acts once.
 */
#include "services/ManagerCrossPromote.h"

#include <algorithm>
#include <cctype>
#include <utility>

#include "engine/GameObject.h"
#include "engine/VideoPlayer.h"
#include "platform/DeviceFunctions.h"
#include "platform/HttpClient.h"
#include "platform/Services.h"
#include "services/ItemMoreGame.h"
#include "state/CacheWriter.h"
#include "state/UtilScript.h"

ManagerCrossPromote::ManagerCrossPromote() = default;
ManagerCrossPromote::~ManagerCrossPromote() = default;

// Path separators are not in the permitted set, so an id cannot lead a file name out of the cache
// folder. The empty id needs its own test because all_of is true for an empty range.
bool ManagerCrossPromote::IsSafeId(std::string_view id) {
    if (id.empty() || id == "." || id == "..") return false;
    return std::all_of(id.begin(), id.end(), [](char c) {
        // The cast is required: isalnum is undefined for negative values, which a plain char can
        // hold for bytes above 127.
        return std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '_' || c == '-';
    });
}

void ManagerCrossPromote::OpenGame(const std::string& id) {
    if (!IsSafeId(id)) {
        UtilScript::LogError(logTag, "Refused to open a game with the unsafe id \"" + id + "\"");
        return;
    }
    auto& device = platform::Services::Device();
    std::string package = std::string(packagePrefix) + id;
    if (device.IsPackageInstalled(package)) {
        device.StartApp(package);
    } else {
        device.OpenURL(std::string(storePrefix) + id);
    }
}

// A "!" in an id asks for a fresh download: "abc!" with ".png" becomes "abc", and the cached
// "abc.png" is deleted. The mark goes before the check, which would refuse it, and the deletion
// comes after, so only an accepted id names a file.
bool ManagerCrossPromote::PrepareId(std::string& id, std::string_view extension) {
    bool fresh = id.find('!') != std::string::npos;
    if (fresh) std::erase(id, '!');
    if (!IsSafeId(id)) {
        UtilScript::LogError(logTag, "Refused the unsafe id \"" + id + "\"");
        return false;
    }
    if (fresh) UtilScript::CacheDelete(id + std::string(extension));
    return true;
}

void ManagerCrossPromote::Setup() {
    if (hasSetup) return;
    hasSetup = true;
    // Refused ids leave the lists first, so the count of files to wait for is the count of files asked for.
    auto prepare = [this](std::vector<std::string>& ids, std::vector<std::string>& urls, std::string_view extension) {
        std::vector<std::string> keptIds, keptUrls;
        // Stops at the shorter list, so an id without a url, or the reverse, is dropped and the
        // kept lists stay paired by index.
        for (size_t i = 0; i < ids.size() && i < urls.size(); ++i) {
            std::string id = ids[i];
            if (!PrepareId(id, extension)) continue;
            keptIds.push_back(std::move(id));
            keptUrls.push_back(urls[i]);
        }
        ids = std::move(keptIds);
        urls = std::move(keptUrls);
    };
    prepare(vidIds, vidUrls, ".mp4");
    prepare(picIds, picUrls, ".png");
    // Copies: a later configuration may refill the lists while downloads run.
    const std::vector<std::string> videoIds = vidIds, videoUrls = vidUrls, pictureIds = picIds, pictureUrls = picUrls;
    for (size_t i = 0; i < videoIds.size(); ++i) Fetch(videoUrls[i], videoIds[i], ".mp4", "Video Downloaded: ");
    for (size_t i = 0; i < pictureIds.size(); ++i) Fetch(pictureUrls[i], pictureIds[i], ".png", "Photo Downloaded: ");
}

void ManagerCrossPromote::Fetch(const std::string& url, const std::string& id, std::string_view extension,
                                const char* logText) {
    std::string file = id + std::string(extension);
    // A cached file counts at once, without a request. When the whole set is cached, Ready
    // therefore runs inside Setup, during the last Fetch.
    if (UtilScript::IsCached(file)) {
        ++checkCount;
        Check();
        return;
    }
    platform::Services::Http().Get(url, [this, alive = std::weak_ptr<bool>(alive), id, file,
                                         logText](platform::HttpResult result) {
        // A failed download is not counted, so checkCount stays short of the total and the
        // promotion area does not open.
        if (alive.expired() || !result.hasResponse || result.status != 200) return;
        UtilScript::Log(logTag, logText + id);
        if (!writer) writer = std::make_unique<CacheWriter>();
        writer->Write(file, std::move(result.body), [this, alive, file](bool written) {
            if (alive.expired()) return;
            if (!written) {
                UtilScript::LogError(logTag, "Could not write " + file + " to the cache");
                return;
            }
            // Counted only after the write has succeeded, because the player and the list entries
            // read these files from the cache.
            ++checkCount;
            Check();
        });
    });
}

// The ready test keeps Ready to a single run, which matters because it adds a listener and list
// entries.
void ManagerCrossPromote::Check() {
    if (ready || checkCount != static_cast<int>(vidUrls.size() + picUrls.size())) return;
    Ready();
}

void ManagerCrossPromote::Ready() {
    ready = true;
    for (engine::GameObject* panel : closingPanels) engine::SetActiveIfPresent(panel, false);
    for (engine::GameObject* panel : openingPanels) engine::SetActiveIfPresent(panel, true);
    if (videoPlayer) {
        videoPlayer->AddEndReachedListener([this, alive = std::weak_ptr<bool>(alive)](engine::VideoPlayer&) {
            if (!alive.expired()) VideoFinished();
        });
    }
    PlayVideo();
    AddEntries();
}

// Runs once the pictures are cached, since the sprites are made from those files; without a parent
// or an entry maker the list stays empty.
void ManagerCrossPromote::AddEntries() {
    if (!moreGamesContent || !moreGamesItem) return;
    for (const std::string& id : picIds) {
        ItemMoreGame* item = moreGamesItem(*moreGamesContent);
        if (item) item->Set(UtilScript::GetSpriteFromTexture(id + ".png"), id);
    }
}

void ManagerCrossPromote::PlayVideo() {
    if (!videoPlayer || vidIds.empty() || loopStopped) return;
    // An index outside the list restarts at the first clip, so the lookup below stays in range.
    if (gameIndex < 0 || gameIndex >= static_cast<int>(vidIds.size())) gameIndex = 0;
    videoPlayer->SetUrl("file://" + (UtilScript::CacheFolder() / (vidIds[static_cast<size_t>(gameIndex)] + ".mp4")).string());
    videoPlayer->Play();
}

void ManagerCrossPromote::VideoFinished() {
    // One clip played to its end proves playback works, so the run of failures starts again from
    // zero.
    failedInARow = 0;
    ++gameIndex;
    if (gameIndex >= static_cast<int>(vidUrls.size())) gameIndex = 0;
    PlayVideo();
}

void ManagerCrossPromote::OnUpdate() {
    // A clip that does not decode stops without its end event: go on with the next one, unless every clip
    // has failed in a row.
    if (!ready || loopStopped || !videoPlayer || vidIds.empty()) return;
    // A hidden or disabled player, or one without a url, is not a failed clip and must not add to
    // the count.
    if (!videoPlayer->IsActiveAndEnabled() || videoPlayer->isPlaying() || videoPlayer->url().empty()) return;
    // With three clips, the first and second failures in a row move on to the next clip and the
    // third stops the loop; a single clip stops it at its first failure.
    if (++failedInARow >= static_cast<int>(vidIds.size())) {
        loopStopped = true;
        UtilScript::LogError(logTag, "No promotional video could be played");
        return;
    }
    ++gameIndex;
    if (gameIndex >= static_cast<int>(vidIds.size())) gameIndex = 0;
    PlayVideo();
}

void ManagerCrossPromote::OpenCrossPromote() {
    // The range test also covers an empty list, where index 0 names no game.
    if (gameIndex < 0 || gameIndex >= static_cast<int>(vidIds.size())) return;
    OpenGame(vidIds[static_cast<size_t>(gameIndex)]);
}

void ManagerCrossPromote::OnDestroy() {
    alive.reset();  // the video player may outlive this component: its end listener then does nothing
    writer.reset();
}
