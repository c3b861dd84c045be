#pragma once

namespace platform {

// How the process answers the system's signals.
class ProcessSignals {
public:
    // A file size limit (ulimit -f) ends the process with SIGXFSZ by default; ignored, a write past the limit
    // fails instead and takes the same path as a full disk (the change is kept, the player told).
    static void IgnoreFileSizeLimit();
};

}  // namespace platform
