/*
 * Turns JSON text into a value under limits on size and nesting, or gives nothing and a reason.
 * ReadFile loads the text and passes it to Parse, which checks size, then depth, then syntax.
 */
#include "engine/JsonReader.h"

#include <algorithm>

#include "engine/RegularFile.h"

namespace engine {

// Counts brackets without parsing. Those inside strings are skipped, and an escaped quote does not
// end a string, so ["]["] has depth 1. Unmatched closing brackets cannot push the count below
// zero.
int JsonReader::Depth(std::string_view text) {
    int depth = 0, deepest = 0;
    bool inString = false, escaped = false;
    for (char c : text) {
        if (inString) {
            if (escaped) {
                escaped = false;
            } else if (c == '\\') {
                escaped = true;
            } else if (c == '"') {
                inString = false;
            }
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            deepest = std::max(deepest, ++depth);
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;
        }
    }
    return deepest;
}

std::optional<nlohmann::json> JsonReader::Parse(std::string_view text, size_t maxBytes, int maxDepth,
                                                std::string& error) {
    if (text.size() > maxBytes) {
        error = "is larger than " + std::to_string(maxBytes) + " bytes";
        return std::nullopt;
    }
    // Checked before parsing, so text nested too deep does not reach the parser.
    if (Depth(text) > maxDepth) {
        error = "is nested deeper than " + std::to_string(maxDepth) + " levels";
        return std::nullopt;
    }
    // The last argument turns exceptions off; bad syntax comes back as a discarded value.
    nlohmann::json parsed = nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
    if (parsed.is_discarded()) {
        error = "is not JSON";
        return std::nullopt;
    }
    return parsed;
}

std::optional<nlohmann::json> JsonReader::ReadFile(const std::filesystem::path& file, size_t maxBytes, int maxDepth,
                                                   std::string& error) {
    std::string text;
    if (!RegularFile::Read(file, maxBytes, text, error)) return std::nullopt;
    auto parsed = Parse(text, maxBytes, maxDepth, error);
    // Parse's reasons lack a subject, so the path goes in front.
    if (!parsed) error = file.string() + " " + error;
    return parsed;
}

}  // namespace engine
