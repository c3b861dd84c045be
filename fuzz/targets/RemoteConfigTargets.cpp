// The remote configuration: a whole remote document (remote_config.json, or the server's answer) and each of its
// two values, rcAdsRanges and rcCrossPromote, given to the setters on their own.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "FuzzTargets.h"
#include "engine/DataFolders.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "platform/HttpClient.h"
#include "platform/Services.h"
#include "services/ManagerCrossPromote.h"
#include "services/ManagerRemoteConfig.h"
#include "state/Global.h"

namespace fuzz {
namespace {
void Check(bool condition) {
    if (!condition) std::abort();
}

// Keeps the addresses asked for and never answers: no download leaves the process.
class RecordingHttp : public platform::HttpClient {
public:
    void Get(const std::string& url, Completion) override { urls.push_back(url); }
    void Shutdown() override {}
    std::vector<std::string> urls;
};

void ResetValues() {
    Global::rcAdsRanges.clear();
    Global::rcCrossPromote.clear();
    Global::adPerSceneOpen = 5;
    Global::adPerSPGame = 2;
}

// What the cross-promotion was handed: pairs of a url and a safe id, and a download only for an address of
// the lists.
void CheckPromotion(const ManagerCrossPromote& promote, const RecordingHttp& http) {
    Check(promote.vidIds.size() == promote.vidUrls.size() && promote.picIds.size() == promote.picUrls.size());
    if (promote.hasSetup) {
        for (const auto* ids : {&promote.vidIds, &promote.picIds}) {
            for (const std::string& id : *ids) Check(ManagerCrossPromote::IsSafeId(id));
        }
    }
    Check(http.urls.size() <= promote.vidUrls.size() + promote.picUrls.size());
    for (const std::string& url : http.urls) {
        Check(std::find(promote.vidUrls.begin(), promote.vidUrls.end(), url) != promote.vidUrls.end() ||
              std::find(promote.picUrls.begin(), promote.picUrls.end(), url) != promote.picUrls.end());
    }
}
}  // namespace

int RemoteConfigText(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    auto http = std::make_shared<RecordingHttp>();
    platform::Services::Install(http);
    ResetValues();
    {
        // As the remote file, read by the component at its first frame.
        std::filesystem::create_directories(engine::DataFolders::Persistent());
        std::ofstream(engine::DataFolders::Persistent() / ManagerRemoteConfig::fileName, std::ios::binary)
            .write(text.data(), static_cast<std::streamsize>(text.size()));
        engine::Scene scene;
        engine::GameObject& managers = scene.CreateObject("ManagerRemoteConfig");
        auto& promote = managers.AddComponent<ManagerCrossPromote>();
        auto& remote = managers.AddComponent<ManagerRemoteConfig>();
        remote.crossPromote = &promote;
        scene.Start();
        scene.Tick(1.0 / 60.0);
        CheckPromotion(promote, *http);
        Check(!promote.hasSetup || !Global::rcCrossPromote.empty());  // only a value sets the promotion up

        // Each value on its own, to a promotion not yet set up: the text is stored whatever it holds, and the
        // downloads start only once the whole text has been taken.
        ResetValues();
        remote.SetRcAdsRanges(text);
        Check(Global::rcAdsRanges == text);
        promote.hasSetup = false;
        promote.checkCount = 0;
        for (auto* list : {&promote.vidUrls, &promote.vidIds, &promote.picUrls, &promote.picIds}) list->clear();
        http->urls.clear();
        remote.SetRcCrossPromote(text);
        Check(Global::rcCrossPromote == text);
        Check(promote.hasSetup || http->urls.empty());
        CheckPromotion(promote, *http);
    }
    std::error_code ec;
    std::filesystem::remove(engine::DataFolders::Persistent() / ManagerRemoteConfig::fileName, ec);
    ResetValues();
    platform::Services::Install(std::shared_ptr<platform::HttpClient>());
    return 0;
}

}  // namespace fuzz
