#pragma once
#include <cstddef>
#include <filesystem>
#include <string>

namespace engine {

// Reads small configuration files (settings, scripts) whole, refusing anything that is not a plain file:
// a directory, a FIFO, a device (/dev/zero) or a file larger than the caller's limit. The kind is checked
// before the file is opened (a FIFO without a writer does not hang it), and reading stops past the limit, so
// a file that grows meanwhile costs at most the limit and one buffer. Any thread.
class RegularFile {
public:
    // True with the whole content in `text`; false with a one-line reason in `error` (text untouched).
    static bool Read(const std::filesystem::path& file, size_t maxBytes, std::string& text, std::string& error);
};

}  // namespace engine
