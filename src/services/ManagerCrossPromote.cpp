/*
 * Turns the configured id and address lists into cached files, then into a video loop, a tile
 * picture and list entries. Setup filters the lists, trims the cache and calls Fetch per file;
 * each file found or written raises checkCount, and Check calls Ready once the count equals the
 * listed total. From then on the player's end event and the per-frame poll both advance gameIndex,
 * which also decides what a tap on the tile opens. Callbacks that can outlive the component hold a
 * weak reference to alive and return when it has expired.
 */
#include "services/ManagerCrossPromote.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <set>
#include <utility>

#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/VideoDecoder.h"
#include "engine/VideoPlayer.h"
#include "platform/DeviceFunctions.h"
#include "platform/HttpClient.h"
#include "platform/Services.h"
#include "services/ItemMoreGame.h"
#include "state/CacheWriter.h"
#include "state/UtilScript.h"

ManagerCrossPromote::ManagerCrossPromote() : playsVideos(engine::VideoDecoder::Available()) {}
// Defined here because destroying the unique_ptr needs the full CacheWriter type, which the header
// only declares.
ManagerCrossPromote::~ManagerCrossPromote() = default;

bool ManagerCrossPromote::IsSafeId(std::string_view id) {
    if (id.empty() || id == "." || id == "..") return false;
    // No slash passes, so id plus extension stays a single name inside the cache folder. The cast
    // matters: isalnum is undefined for negative char values.
    return std::all_of(id.begin(), id.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '_' || c == '-';
    });
}

// Checks the id again because the lists are public and can be refilled after Setup has prepared
// them.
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

// A "!" anywhere in an id asks for a fresh copy: "abc!" with ".mp4" becomes "abc" and abc.mp4 is
// deleted, so Fetch finds nothing cached and downloads it. The mark is removed before the check,
// which would refuse it, and the deletion comes after the check, so a refused id never reaches the
// file system.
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
    // Refused ids and those past the limit leave the lists first, so the count of files to wait for is the count
    // of files asked for.
    auto prepare = [this](std::vector<std::string>& ids, std::vector<std::string>& urls, std::string_view extension,
                          size_t limit, const char* kind) {
        std::vector<std::string> keptIds, keptUrls;
        size_t listed = 0;
        for (size_t i = 0; i < ids.size() && i < urls.size(); ++i) {
            std::string id = ids[i];
            if (!PrepareId(id, extension)) continue;
            // Counting goes on past the limit for the log: ten usable ids with a limit of 8 keep
            // the first eight and report ten. Refused ids use up no place.
            if (++listed > limit) continue;
            keptIds.push_back(std::move(id));
            keptUrls.push_back(urls[i]);
        }
        if (listed > limit) {
            UtilScript::LogError(logTag, std::to_string(listed) + " promoted " + kind + " listed; the first " +
                                             std::to_string(limit) + " are kept");
        }
        ids = std::move(keptIds);
        urls = std::move(keptUrls);
    };
    // Clearing the videos before TrimCache lets it delete their cached files too, and leaves only
    // pictures in the total that Check waits for.
    if (!playsVideos && !vidIds.empty()) {
        UtilScript::Log(logTag, "Videos do not play here: the tile shows the promoted game's picture");
        vidIds.clear();
        vidUrls.clear();
    }
    prepare(vidIds, vidUrls, ".mp4", maxVideos, "videos");
    prepare(picIds, picUrls, ".png", maxPictures, "pictures");
    // Runs after prepare, as it compares file names with the cleaned ids, and before the fetches,
    // which rely on its byte count and must not find an oversized file still cached.
    TrimCache();
    // Copies: a later configuration may refill the lists while downloads run.
    const std::vector<std::string> videoIds = vidIds, videoUrls = vidUrls, pictureIds = picIds, pictureUrls = picUrls;
    for (size_t i = 0; i < videoIds.size(); ++i) Fetch(videoUrls[i], videoIds[i], ".mp4", "Video Downloaded: ");
    for (size_t i = 0; i < pictureIds.size(); ++i) Fetch(pictureUrls[i], pictureIds[i], ".png", "Photo Downloaded: ");
}

void ManagerCrossPromote::TrimCache() {
    namespace fs = std::filesystem;
    std::set<std::string> listed;
    for (const std::string& id : vidIds) listed.insert(id + ".mp4");
    for (const std::string& id : picIds) listed.insert(id + ".png");
    cacheBytes = 0;
    std::error_code ec;
    std::vector<fs::path> unwanted;
    for (const auto& entry : fs::directory_iterator(UtilScript::CacheFolder(), ec)) {
        const std::string name = entry.path().filename().string();
        std::error_code fileError;
        const bool regular = entry.is_regular_file(fileError);
        const std::uintmax_t size = regular ? entry.file_size(fileError) : 0;
        const bool video = name.size() > 4 && name.compare(name.size() - 4, 4, ".mp4") == 0;
        const std::int64_t limit = video ? maxVideoBytes : maxPictureBytes;
        // A file exactly at its limit stays. One that is larger, unlisted or of unreadable size
        // goes; a listed one is then fetched again.
        if (regular && !fileError && listed.count(name) && static_cast<std::int64_t>(size) <= limit) {
            cacheBytes += static_cast<std::int64_t>(size);
        } else if (regular || entry.is_symlink(fileError)) {
            unwanted.push_back(entry.path());
        }
    }
    // Deletion waits until the scan is over, because changing a folder while iterating it leaves
    // open what the iterator still returns.
    for (const fs::path& file : unwanted) fs::remove(file, ec);
    if (!unwanted.empty()) {
        UtilScript::Log(logTag, "Removed " + std::to_string(unwanted.size()) + " cached files no longer promoted");
    }
}

void ManagerCrossPromote::DropUndecodable(const std::string& file) {
    // A picture can fail in both the list and the tile; the second call finds the file gone and
    // logs nothing.
    if (!UtilScript::IsCached(file)) return;
    UtilScript::LogError(logTag, "Cached " + file + " does not decode; it is downloaded again at the next launch");
    UtilScript::CacheDelete(file);
}

void ManagerCrossPromote::Fetch(const std::string& url, const std::string& id, std::string_view extension,
                                const char* logText) {
    std::string file = id + std::string(extension);
    // With everything cached, the last of these calls reaches Ready while Setup is still running.
    if (UtilScript::IsCached(file)) {
        ++checkCount;
        Check();
        return;
    }
    const std::int64_t limit = extension == ".mp4" ? maxVideoBytes : maxPictureBytes;
    platform::Services::Http().Get(url, limit, [this, alive = std::weak_ptr<bool>(alive), id, file,
                                                logText](platform::HttpResult result) {
        // A failed download leaves checkCount short for the whole run: with two videos and three
        // pictures, one 404 stops it at 4 of 5 and Ready is not called.
        if (alive.expired() || !result.hasResponse || result.status != 200) return;
        const auto size = static_cast<std::int64_t>(result.body.size());
        if (cacheBytes + size > maxCacheBytes) {
            UtilScript::LogError(logTag, "Not cached: " + file + " would take the promotion files past " +
                                             std::to_string(maxCacheBytes) + " bytes");
            return;
        }
        UtilScript::Log(logTag, logText + id);
        // The bytes are reserved before the write finishes, so another download arriving meanwhile
        // is measured against them; a failed write gives them back.
        cacheBytes += size;
        if (!writer) writer = std::make_unique<CacheWriter>();
        writer->Write(file, std::move(result.body), [this, alive, file, size](bool written) {
            if (alive.expired()) return;
            if (!written) {
                cacheBytes -= size;
                UtilScript::LogError(logTag, "Could not write " + file + " to the cache");
                return;
            }
            ++checkCount;
            Check();
        });
    });
}

void ManagerCrossPromote::Check() {
    if (ready || checkCount != static_cast<int>(vidUrls.size() + picUrls.size())) return;
    Ready();
}

void ManagerCrossPromote::Ready() {
    ready = true;
    for (engine::GameObject* panel : closingPanels) engine::SetActiveIfPresent(panel, false);
    for (engine::GameObject* panel : openingPanels) engine::SetActiveIfPresent(panel, true);
    // Ready runs once, so the listener is added once, and before PlayVideo so that the first
    // clip's end is heard.
    if (videoPlayer) {
        videoPlayer->AddEndReachedListener([this, alive = std::weak_ptr<bool>(alive)](engine::VideoPlayer&) {
            if (!alive.expired()) VideoFinished();
        });
    }
    PlayVideo();
    AddEntries();
    ShowTilePicture();
}

void ManagerCrossPromote::ShowTilePicture() {
    if (!tilePicture || !TileShowsPicture() || picIds.empty()) return;
    auto sprite = UtilScript::GetSpriteFromTexture(picIds.front() + ".png");
    if (!sprite) {
        DropUndecodable(picIds.front() + ".png");
        return;
    }
    tilePicture->sprite = std::move(sprite);
    engine::SetActiveIfPresent(&tilePicture->gameObject(), true);
}

void ManagerCrossPromote::AddEntries() {
    if (!moreGamesContent || !moreGamesItem) return;
    for (const std::string& id : picIds) {
        ItemMoreGame* item = moreGamesItem(*moreGamesContent);
        auto sprite = UtilScript::GetSpriteFromTexture(id + ".png");
        if (!sprite) DropUndecodable(id + ".png");
        // An entry whose picture failed still gets its id, so its button has a game to open.
        if (item) item->Set(std::move(sprite), id);
    }
}

void ManagerCrossPromote::PlayVideo() {
    if (!videoPlayer || vidIds.empty() || loopStopped) return;
    // The index is public and the list can shrink, so an index out of range restarts at the first
    // clip.
    if (gameIndex < 0 || gameIndex >= static_cast<int>(vidIds.size())) gameIndex = 0;
    videoPlayer->SetUrl("file://" + (UtilScript::CacheFolder() / (vidIds[static_cast<size_t>(gameIndex)] + ".mp4")).string());
    videoPlayer->Play();
}

void ManagerCrossPromote::VideoFinished() {
    // Reaching an end breaks the run of failures: with three clips of which one is broken, the
    // count goes to 1 and back to 0, and the loop continues.
    failedInARow = 0;
    ++gameIndex;
    if (gameIndex >= static_cast<int>(vidUrls.size())) gameIndex = 0;
    PlayVideo();
}

void ManagerCrossPromote::OnUpdate() {
    // A clip that does not decode stops without its end event: go on with the next one, unless every clip
    // has failed in a row.
    if (!ready || loopStopped || !videoPlayer || vidIds.empty()) return;
    // An inactive player is skipped, since a clip halted by a hidden panel would otherwise count
    // as a failure.
    if (!videoPlayer->IsActiveAndEnabled() || videoPlayer->isPlaying() || videoPlayer->url().empty()) return;
    if (videoPlayer->failed() && gameIndex >= 0 && gameIndex < static_cast<int>(vidIds.size())) {
        DropUndecodable(vidIds[static_cast<size_t>(gameIndex)] + ".mp4");
    }
    // With three clips the third failure in a row ends the loop; a single clip gets one try.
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
    if (TileShowsPicture()) {
        if (!picIds.empty()) OpenGame(picIds.front());
        return;
    }
    if (gameIndex < 0 || gameIndex >= static_cast<int>(vidIds.size())) return;
    OpenGame(vidIds[static_cast<size_t>(gameIndex)]);
}

void ManagerCrossPromote::OnDestroy() {
    alive.reset();  // the video player may outlive this component: its end listener then does nothing
    // Comes after alive is reset, so a write callback that runs from here on returns without
    // touching the component.
    writer.reset();
}
