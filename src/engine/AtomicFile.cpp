/*
 * Replaces files by way of a temporary that is renamed over the target, with POSIX calls where
 * __unix__ is defined and SDL's file layer elsewhere. Both variants take the same steps: clear the
 * temporary name, create, write, close, rename. A caller can ask IsStream first and use
 * WriteThrough for pipes and devices, where a rename would put an ordinary file in the place of
 * the pipe.
 */
#include "engine/AtomicFile.h"

#include <SDL.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <system_error>

#if defined(__unix__)
#include <fcntl.h>
#include <unistd.h>
#endif

namespace engine {

#if defined(__unix__)

bool AtomicFile::Write(const std::filesystem::path& target, std::string_view bytes, std::string& error,
                       const std::filesystem::path& temporary) {
    std::filesystem::path partial = temporary;
    if (partial.empty()) {
        partial = target;
        partial += ".tmp";
    }
    // The error code comes in as an argument because unlink may overwrite errno before the message
    // is built.
    auto fail = [&](const std::string& what, int code) {
        error = what + " (" + std::strerror(code) + ")";
        ::unlink(partial.c_str());
        return false;
    };
    // Whatever was left under the temporary name (a stale file, a FIFO, a link) goes first: the file is made new.
    ::unlink(partial.c_str());
    // O_EXCL makes the open fail if the name has reappeared since the unlink. That failure returns
    // without fail(), as the file there is not ours to delete.
    const int fd = ::open(partial.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0) {
        error = "cannot create " + partial.string() + " (" + std::strerror(errno) + ")";
        return false;
    }
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t wrote = ::write(fd, bytes.data() + done, bytes.size() - done);
        // A signal before any byte went out is no failure: the same range is tried again.
        if (wrote < 0 && errno == EINTR) continue;
        if (wrote <= 0) {
            // A write of 0 bytes sets no errno, so it is reported as a full disk. The code is
            // saved before close can change it.
            const int code = wrote < 0 ? errno : ENOSPC;
            ::close(fd);
            return fail("cannot write " + partial.string(), code);
        }
        done += static_cast<size_t>(wrote);
    }
    if (::close(fd) != 0) return fail("cannot write " + partial.string(), errno);
    if (::rename(partial.c_str(), target.c_str()) != 0) return fail("cannot replace " + target.string(), errno);
    return true;
}

#else
// Elsewhere through SDL's files: every write and the close are checked the same way.
bool AtomicFile::Write(const std::filesystem::path& target, std::string_view bytes, std::string& error,
                       const std::filesystem::path& temporary) {
    std::filesystem::path partial = temporary;
    if (partial.empty()) {
        partial = target;
        partial += ".tmp";
    }
    std::error_code ec;
    std::filesystem::remove(partial, ec);
    SDL_RWops* out = SDL_RWFromFile(partial.string().c_str(), "wb");
    if (!out) {
        error = "cannot create " + partial.string() + " (" + SDL_GetError() + ")";
        return false;
    }
    const bool written = SDL_RWwrite(out, bytes.data(), 1, bytes.size()) == bytes.size();
    const bool closed = SDL_RWclose(out) == 0;
    // The rename sets ec anew, so an error left by the earlier remove does not count against a
    // good write.
    if (written && closed) std::filesystem::rename(partial, target, ec);
    if (!written || !closed || ec) {
        error = "cannot write " + partial.string();
        std::filesystem::remove(partial, ec);
        return false;
    }
    return true;
}
#endif

bool AtomicFile::WriteThrough(const std::filesystem::path& target, std::string_view bytes, std::string& error) {
    std::FILE* out = std::fopen(target.string().c_str(), "wb");
    if (!out) {
        error = "cannot open " + target.string() + " (" + std::strerror(errno) + ")";
        return false;
    }
    // fwrite may only fill the stdio buffer; fflush brings a device's write error out here.
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size() && std::fflush(out) == 0;
    const bool closed = std::fclose(out) == 0;
    if (!written || !closed) {
        error = "cannot write " + target.string();
        return false;
    }
    return true;
}

bool AtomicFile::IsStream(const std::filesystem::path& target) {
    std::error_code ec;
    const auto status = std::filesystem::status(target, ec);
    // status follows links, so a link to a FIFO counts as a stream.
    if (ec) return false;
    return std::filesystem::is_fifo(status) || std::filesystem::is_character_file(status) ||
           std::filesystem::is_block_file(status) || std::filesystem::is_socket(status);
}

}  // namespace engine
