#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace engine {

// The one way the game reads a file: whole, or opened for a decoder that streams it, refusing anything that is
// not a plain file: a directory, a FIFO, a socket, a device (/dev/zero, also through a link) or a file larger
// than the caller's limit. The file is opened without waiting (a FIFO without a writer does not hang it) and its
// kind and size are taken from the open file itself, so nothing swapped in between a check and the open slips
// through; reading stops past the limit, so a file that grows meanwhile costs at most the limit and one buffer.
// Any thread.
class RegularFile {
public:
    struct Closer {
        void operator()(std::FILE* file) const;
    };
    using Handle = std::unique_ptr<std::FILE, Closer>;

    // True with the whole content in `text`; false with a one-line reason in `error` (text untouched).
    static bool Read(const std::filesystem::path& file, size_t maxBytes, std::string& text, std::string& error);
    static bool Read(const std::filesystem::path& file, size_t maxBytes, std::vector<uint8_t>& bytes,
                     std::string& error);
    // The file opened for reading ("rb"), or null with the reason in `error`.
    static Handle Open(const std::filesystem::path& file, size_t maxBytes, std::string& error);
    // Whether the file could be read by a library that opens it by name (a video decoder): a regular file within
    // the limit.
    static bool Check(const std::filesystem::path& file, size_t maxBytes, std::string& error);
    // Whether there is anything under that name (a link to nothing counts: it is not a file either).
    static bool Exists(const std::filesystem::path& file);
};

}  // namespace engine
