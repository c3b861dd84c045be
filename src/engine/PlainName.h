#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace engine {

// Names that come from outside (an account's display name, a typed or stored username) made safe to show,
// store and log: control characters (C0, DEL, C1, the Unicode line and paragraph separators) and broken
// UTF-8 bytes are dropped, and the name is cut after maxCharacters characters (code points, never inside
// one). A newline in a name can therefore never start a forged log line, and a huge name never reaches the
// text layout.
class PlainName {
public:
    static constexpr size_t defaultMaxCharacters = 32;

    static std::string Clean(std::string_view name, size_t maxCharacters = defaultMaxCharacters);
};

}  // namespace engine
