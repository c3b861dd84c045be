#include "engine/TextResources.h"

#include "engine/DataFolders.h"
#include "engine/Log.h"
#include "engine/RegularFile.h"

namespace engine {
namespace {
// A language file is some tens of kilobytes.
constexpr size_t maxBytes = size_t(4) << 20;
}  // namespace

std::optional<std::string> TextResources::Load(std::string_view resourcePath) {
    // Resource paths are the game's own constants; still, never leave the asset folder.
    if (resourcePath.empty() || resourcePath.find("..") != std::string_view::npos || resourcePath.front() == '/') {
        return std::nullopt;
    }
    const auto base = DataFolders::Assets() / std::string(resourcePath);
    for (const char* extension : {".xml", ".txt", ".json", ""}) {
        const std::filesystem::path file = base.string() + extension;
        if (!RegularFile::Exists(file)) continue;
        // The first file of the name is the resource: one that cannot be read (a FIFO, a folder, a huge file)
        // gives none rather than another extension's.
        std::string text, error;
        if (!RegularFile::Read(file, maxBytes, text, error)) {
            Log::Error("#TextResources: " + error);
            return std::nullopt;
        }
        return text;
    }
    return std::nullopt;
}

}  // namespace engine
