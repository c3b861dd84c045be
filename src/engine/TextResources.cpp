/*
 * Finds a text file under the asset folder by trying extensions in a fixed order and returns its
 * bytes unchanged.
 */
#include "engine/TextResources.h"

#include <fstream>
#include <sstream>

#include "engine/DataFolders.h"

namespace engine {

std::optional<std::string> TextResources::Load(std::string_view resourcePath) {
    // Resource paths are the game's own constants; still, never leave the asset folder.
    if (resourcePath.empty() || resourcePath.find("..") != std::string_view::npos || resourcePath.front() == '/') {
        return std::nullopt;
    }
    const auto base = DataFolders::Assets() / std::string(resourcePath);
    for (const char* extension : {".xml", ".txt", ".json", ""}) {
        std::ifstream in(base.string() + extension, std::ios::binary);
        if (!in) continue;
        std::ostringstream contents;
        contents << in.rdbuf();
        // A read error ends the search without trying the next extension; an empty file gives an
        // empty string, not nullopt.
        if (in.bad()) return std::nullopt;
        return contents.str();
    }
    return std::nullopt;
}

}  // namespace engine
