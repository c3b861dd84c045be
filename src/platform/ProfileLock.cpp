/*
 * Takes an exclusive flock on a file in the profile folder and leaves its descriptor open in a
 * file-level variable, so the lock outlasts the call. A refusal closes the descriptor and puts the
 * reason in error.
 */
#include "platform/ProfileLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace platform {
namespace {
int heldDescriptor = -1;  // open for the life of the process: closing it would let the lock go
}  // namespace

ProfileLock::Outcome ProfileLock::Take(const std::filesystem::path& folder, std::string& error) {
    if (heldDescriptor >= 0) return Outcome::Held;
    const std::filesystem::path file = folder / fileName;
    // O_NOFOLLOW refuses a symbolic link in the file's place, O_NONBLOCK avoids waiting on a FIFO,
    // and O_CLOEXEC keeps a program executed later from inheriting the lock.
    int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0644);
    if (fd < 0) fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);  // a read-only folder
    if (fd < 0) {
        error = "cannot make " + file.string() + " (" + std::strerror(errno) + ")";
        return Outcome::NotLocked;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // Saved first, since close may change errno.
        const int code = errno;
        ::close(fd);
        if (code == EWOULDBLOCK) {
            error = "the profile in " + folder.string() + " is in use by another Vorlo; close that one first";
            return Outcome::InUse;
        }
        error = "cannot lock " + file.string() + " (" + std::strerror(code) + ")";
        return Outcome::NotLocked;
    }
    heldDescriptor = fd;
    return Outcome::Held;
}

}  // namespace platform
