/*
 * Reads regular files whole or opens them as streams, refusing other kinds of file and those above
 * a caller's byte limit. On Unix, reading, opening and checking go through one descriptor-opening
 * step that applies both rules, and the caller then reads, wraps or closes the descriptor it gets.
 * Elsewhere whole reads go through SDL, while opening and checking use the standard library.
 * Failures come back as a false or null result with the reason in the error string.
 */
#include "engine/RegularFile.h"

#include <SDL.h>

#include <cerrno>
#include <cstring>
#include <system_error>

#if defined(__unix__)
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace engine {
namespace {

std::string Reason(int code) { return std::strerror(code); }

#if defined(__unix__)

// An open descriptor on a regular file of at most maxBytes, or -1 with the reason.
int OpenChecked(const std::filesystem::path& file, size_t maxBytes, uintmax_t& size, std::string& error) {
    // Not waiting: opening a FIFO for reading would otherwise wait for a writer.
    const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        const int code = errno;
        error = "cannot read " + file.string() + " (" + (code == ENOENT ? std::string("no such file") : Reason(code)) + ")";
        return -1;
    }
    struct stat info{};
    // Asked of the open descriptor, not of the path, so the kind and size belong to the very file
    // that will be read, even if the path is renamed or replaced meanwhile.
    if (::fstat(fd, &info) != 0) {
        // Saved before close, which may set errno itself.
        const int code = errno;
        ::close(fd);
        error = "cannot read " + file.string() + " (" + Reason(code) + ")";
        return -1;
    }
    // A directory also opens read-only, so it is turned away here. open follows symbolic links, so
    // a link to a regular file passes.
    if (!S_ISREG(info.st_mode)) {
        ::close(fd);
        error = file.string() + " is not a regular file";
        return -1;
    }
    size = static_cast<uintmax_t>(info.st_size);
    // A file of exactly maxBytes is accepted.
    if (size > maxBytes) {
        ::close(fd);
        error = file.string() + " is too large (" + std::to_string(size) + " bytes, at most " +
                std::to_string(maxBytes) + ")";
        return -1;
    }
    // A regular file: reads block as usual again.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    return fd;
}

template <typename Buffer>
bool ReadWhole(const std::filesystem::path& file, size_t maxBytes, Buffer& into, std::string& error) {
    uintmax_t size = 0;
    const int fd = OpenChecked(file, maxBytes, size, error);
    if (fd < 0) return false;
    Buffer content;
    // Only a hint: the loop reads to the end of the file whatever size was reported. The size is
    // at most maxBytes, so the cast loses nothing.
    content.reserve(static_cast<size_t>(size));
    char buffer[16384];
    while (true) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        // A signal interrupted the read before any data came; it is simply tried again.
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            const int code = errno;
            ::close(fd);
            error = "cannot read " + file.string() + " (" + Reason(code) + ")";
            return false;
        }
        if (got == 0) break;
        content.insert(content.end(), buffer, buffer + got);
        // With maxBytes 100, a file of 80 bytes at opening that has grown to 150 is refused here.
        // Testing after each block keeps the excess held to at most one buffer.
        if (content.size() > maxBytes) {  // the file grew after it was opened
            ::close(fd);
            error = file.string() + " is too large (more than " + std::to_string(maxBytes) + " bytes)";
            return false;
        }
    }
    ::close(fd);
    // Handed over only once all is read, so a failure leaves the caller's buffer as it was.
    into = std::move(content);
    return true;
}

#else
// Elsewhere SDL opens the file (on a phone the asset folder lives inside the package); a plain file's size is
// known to it, a stream's is not and is refused.
template <typename Buffer>
bool ReadWhole(const std::filesystem::path& file, size_t maxBytes, Buffer& into, std::string& error) {
    SDL_RWops* rw = SDL_RWFromFile(file.string().c_str(), "rb");
    if (!rw) {
        error = "cannot read " + file.string() + " (" + SDL_GetError() + ")";
        return false;
    }
    const Sint64 size = SDL_RWsize(rw);
    // The sign is tested first: cast to unsigned, -1 would become a huge size.
    if (size < 0 || static_cast<uint64_t>(size) > maxBytes) {
        SDL_RWclose(rw);
        error = size < 0 ? file.string() + " is not a regular file"
                         : file.string() + " is too large (" + std::to_string(size) + " bytes, at most " +
                               std::to_string(maxBytes) + ")";
        return false;
    }
    // Parentheses, not braces: this must mean size zeros, not a list of two elements.
    Buffer content(static_cast<size_t>(size), 0);
    const size_t got = size > 0 ? SDL_RWread(rw, content.data(), 1, content.size()) : 0;
    SDL_RWclose(rw);
    content.resize(got);
    into = std::move(content);
    return true;
}
#endif
}  // namespace

void RegularFile::Closer::operator()(std::FILE* file) const {
    if (file) std::fclose(file);
}

bool RegularFile::Read(const std::filesystem::path& file, size_t maxBytes, std::string& text, std::string& error) {
    return ReadWhole(file, maxBytes, text, error);
}

bool RegularFile::Read(const std::filesystem::path& file, size_t maxBytes, std::vector<uint8_t>& bytes,
                       std::string& error) {
    return ReadWhole(file, maxBytes, bytes, error);
}

#if defined(__unix__)
RegularFile::Handle RegularFile::Open(const std::filesystem::path& file, size_t maxBytes, std::string& error) {
    uintmax_t size = 0;
    const int fd = OpenChecked(file, maxBytes, size, error);
    if (fd < 0) return nullptr;
    // On success the stream owns the descriptor and fclose closes it; on failure it is still ours
    // to close.
    std::FILE* stream = ::fdopen(fd, "rb");
    if (!stream) {
        error = "cannot read " + file.string() + " (" + Reason(errno) + ")";
        ::close(fd);
        return nullptr;
    }
    return Handle(stream);
}

bool RegularFile::Check(const std::filesystem::path& file, size_t maxBytes, std::string& error) {
    uintmax_t size = 0;
    const int fd = OpenChecked(file, maxBytes, size, error);
    if (fd < 0) return false;
    ::close(fd);
    return true;
}

#else
RegularFile::Handle RegularFile::Open(const std::filesystem::path& file, size_t maxBytes, std::string& error) {
    std::error_code ec;
    const auto status = std::filesystem::status(file, ec);
    if (ec || !std::filesystem::is_regular_file(status)) {
        error = file.string() + " is not a regular file";
        return nullptr;
    }
    if (std::filesystem::file_size(file, ec) > maxBytes || ec) {
        error = file.string() + " is too large (at most " + std::to_string(maxBytes) + " bytes)";
        return nullptr;
    }
    std::FILE* stream = std::fopen(file.string().c_str(), "rb");
    if (!stream) error = "cannot read " + file.string();
    return Handle(stream);
}

bool RegularFile::Check(const std::filesystem::path& file, size_t maxBytes, std::string& error) {
    // The temporary handle closes the file again at the end of this statement.
    return Open(file, maxBytes, error) != nullptr;
}
#endif

bool RegularFile::Exists(const std::filesystem::path& file) {
    std::error_code ec;
    // The link itself is looked at, not its target, so a dangling symbolic link counts as
    // existing.
    return std::filesystem::exists(std::filesystem::symlink_status(file, ec));
}

}  // namespace engine
