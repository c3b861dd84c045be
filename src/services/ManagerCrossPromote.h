#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Component.h"

namespace engine {
class GameObject;
class Image;
class VideoPlayer;
}  // namespace engine
class CacheWriter;
class ItemMoreGame;

// Promotes the maker's other games. Setup (once per run of the app) downloads every promotional video and
// picture missing from the file cache; when every file is present the promotion area shows, the videos play
// one after another in an endless loop and the list of more games gets one picture entry per game. Tapping
// the video or an entry starts that game when it is installed, else opens its store page.
//
// Ids come from downloaded configuration and become file names (id + ".mp4" / ".png"), package names
// ("com.Quarvel." + id) and store addresses: an id that is not a plain safe name is refused and logged before
// any use, and its file does not count. Main thread only; download answers and cache writes that arrive after
// the component is destroyed do nothing.
//
// What a configuration can make the game keep is bounded: the first maxVideos videos and maxPictures pictures
// are promoted, a download larger than its kind's limit is dropped, and one that would take the cache past
// maxCacheBytes is not written (each logged; the promotion then stays hidden for this run). Setup removes from
// the cache every file the lists no longer name, and a cached file that turns out not to decode (a clip that
// cannot be played, a picture without a sprite) is removed, so the next launch downloads it again.
//
// Where videos do not play (a build without video decoding, the browser page's) none is downloaded, and the
// tile shows the first promoted game's picture instead, its tap opening that game; so it does when no video is
// listed. A picture that does not decode leaves the tile without one.
class ManagerCrossPromote : public engine::Component {
public:
    static constexpr const char* logTag = "ManagerCrossPromote";
    static constexpr std::string_view packagePrefix = "com.Quarvel.";
    static constexpr std::string_view storePrefix = "market://details?id=com.Quarvel.";

    ManagerCrossPromote();
    ~ManagerCrossPromote() override;

    std::vector<engine::GameObject*> openingPanels;  // (scene) shown when ready
    std::vector<engine::GameObject*> closingPanels;  // (scene) hidden when ready
    engine::VideoPlayer* videoPlayer = nullptr;      // (scene)
    engine::Image* tilePicture = nullptr;            // (scene) the tile's picture where no video plays; inactive until set
    bool playsVideos;                                // whether this build plays the videos (set from the decoder)
    int gameIndex = 0;
    std::vector<std::string> vidUrls, vidIds;
    std::vector<std::string> picIds, picUrls;
    engine::GameObject* moreGamesContent = nullptr;  // (scene) parent of the list's entries
    // (scene) makes one entry of the list as the last child of the given parent, at its origin, unrotated.
    std::function<ItemMoreGame*(engine::GameObject& parent)> moreGamesItem;
    int checkCount = 0;
    bool hasSetup = false;
    // What a configuration can make the game download and keep.
    size_t maxVideos = 8;
    size_t maxPictures = 16;
    std::int64_t maxVideoBytes = std::int64_t(16) << 20;
    std::int64_t maxPictureBytes = std::int64_t(2) << 20;
    std::int64_t maxCacheBytes = std::int64_t(64) << 20;

    // Starts the downloads; acts only the first time.
    void Setup();
    // The video area's button: opens the game of the video playing now.
    void OpenCrossPromote();

    // Letters, digits, ".", "_" and "-", not empty, not "." or "..".
    static bool IsSafeId(std::string_view id);
    // Starts the game of that id when installed, else opens its store page; refuses (logs) an unsafe id.
    static void OpenGame(const std::string& id);

protected:
    void OnUpdate() override;
    void OnDestroy() override;

private:
    // Cleans the "!" mark (deleting the cached file), refuses unsafe ids; false: the pair is dropped.
    bool PrepareId(std::string& id, std::string_view extension);
    void Fetch(const std::string& url, const std::string& id, std::string_view extension, const char* logText);
    // Removes every cached file the lists do not name, and listed ones over their kind's limit; counts the rest.
    void TrimCache();
    // A cached file that did not decode goes, to be downloaded again at the next launch.
    void DropUndecodable(const std::string& file);
    void Check();
    void Ready();
    void PlayVideo();
    void VideoFinished();
    void AddEntries();
    // The tile's picture, where no video plays: the first promoted game's.
    void ShowTilePicture();
    bool TileShowsPicture() const { return !playsVideos || vidIds.empty(); }

    bool ready = false;
    int failedInARow = 0;      // clips that stopped without reaching their end, one after another
    bool loopStopped = false;  // every clip failed in a row: the loop gives up until the next launch
    std::int64_t cacheBytes = 0;  // the listed files in the cache, and those being written
    std::unique_ptr<CacheWriter> writer;
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);
};
