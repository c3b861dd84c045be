#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// Text files shipped with the game, addressed like "Localization/Lang_en": a path under the asset folder
// without its extension (".xml", ".txt" and ".json" are tried, then the bare name).
class TextResources {
public:
    // The whole file, or nothing when there is no such resource or it cannot be read.
    static std::optional<std::string> Load(std::string_view resourcePath);
};

}  // namespace engine
