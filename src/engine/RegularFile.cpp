#include "engine/RegularFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace engine {

bool RegularFile::Read(const std::filesystem::path& file, size_t maxBytes, std::string& text, std::string& error) {
    // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a writer. It is cleared below for the
    // regular file that is left.
    int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        error = "cannot read " + file.string() + " (" + std::strerror(errno) + ")";
        return false;
    }
    struct FdCloser {
        int fd;
        ~FdCloser() { ::close(fd); }
    } closer{fd};
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        error = "cannot read " + file.string() + " (" + std::strerror(errno) + ")";
        return false;
    }
    if (!S_ISREG(info.st_mode)) {
        error = file.string() + " is not a regular file";
        return false;
    }
    if (static_cast<unsigned long long>(info.st_size) > maxBytes) {
        error = file.string() + " is too large (" + std::to_string(info.st_size) + " bytes, at most " +
                std::to_string(maxBytes) + ")";
        return false;
    }
    int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);

    std::string content;
    content.reserve(static_cast<size_t>(info.st_size));
    char buffer[16384];
    for (;;) {
        ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR) continue;
            error = "cannot read " + file.string() + " (" + std::strerror(errno) + ")";
            return false;
        }
        if (got == 0) break;
        content.append(buffer, static_cast<size_t>(got));
        if (content.size() > maxBytes) {  // the file grew while it was read
            error = file.string() + " is too large (more than " + std::to_string(maxBytes) + " bytes)";
            return false;
        }
    }
    text = std::move(content);
    return true;
}

}  // namespace engine
