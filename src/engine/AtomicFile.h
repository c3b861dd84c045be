#pragma once
#include <filesystem>
#include <string>
#include <string_view>

namespace engine {

// Writes a whole file so that it appears complete under its name or not at all: the bytes go to a temporary file
// beside it, every write and the close are checked (a full disk, a file size limit, a vanished folder), and only
// then is the temporary renamed over the target. On any failure the temporary is removed and the target is left
// as it was. Any thread.
class AtomicFile {
public:
    // `temporary` defaults to the target's name followed by ".tmp". False with a one-line reason in `error`.
    static bool Write(const std::filesystem::path& target, std::string_view bytes, std::string& error,
                      const std::filesystem::path& temporary = {});
    // Into what already stands under the name when it is a pipe or a device (a FIFO a script reads, /dev/stdout),
    // where there is nothing to replace; every write and the close are checked. False with the reason.
    static bool WriteThrough(const std::filesystem::path& target, std::string_view bytes, std::string& error);
    // Whether the name holds a pipe or a device rather than a file (or nothing).
    static bool IsStream(const std::filesystem::path& target);
};

}  // namespace engine
