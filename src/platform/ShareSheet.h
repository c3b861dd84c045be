#pragma once
#include <filesystem>
#include <string>

namespace platform {

// The system's share sheet. Main thread only. Whether the player actually shared is not reported.
class ShareSheet {
public:
    virtual ~ShareSheet() = default;

    // Offers text, and the file when one is given (empty path: text only).
    virtual void Share(const std::string& text, const std::filesystem::path& file = {}) = 0;
};

}  // namespace platform
