#pragma once
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace engine {

// Reads JSON that comes from outside the game (a file in the data folder, a download): a text over the size limit
// or nested deeper than the depth limit is refused before it is parsed, so neither the parser's memory nor the
// writer's recursion (dump() descends once per level) grows with what a hostile file holds. Any thread.
class JsonReader {
public:
    // The parsed text, or nothing with the reason in `error` ("is larger than N bytes", "is nested deeper than
    // N levels", "is not JSON").
    static std::optional<nlohmann::json> Parse(std::string_view text, size_t maxBytes, int maxDepth,
                                               std::string& error);
    // The file read through RegularFile, then parsed as above; the reason names the file.
    static std::optional<nlohmann::json> ReadFile(const std::filesystem::path& file, size_t maxBytes, int maxDepth,
                                                  std::string& error);
    // The deepest nesting of arrays and objects in a text (strings skipped), counted without parsing it.
    static int Depth(std::string_view text);
};

}  // namespace engine
