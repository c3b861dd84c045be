#pragma once
#include <filesystem>
#include <string>

namespace platform {

// One game at a time on a profile: a lock on "vorlo.lock" in the data folder, held by the process until it ends
// (the system lets it go however the process ends, a kill included). A second game on the same folder is
// refused before it reads the profile: two at once would each spend the same coins and overwrite the other's
// levels.
class ProfileLock {
public:
    static constexpr const char* fileName = "vorlo.lock";
    static constexpr int exitProfileInUse = 4;

    enum class Outcome {
        Held,       // this process holds the profile now
        InUse,      // another process holds it
        NotLocked,  // the folder takes no lock file (a read-only folder without one): played without a lock
    };
    // Takes the lock of `folder` for the rest of the process; a second call does nothing more.
    static Outcome Take(const std::filesystem::path& folder, std::string& error);
};

}  // namespace platform
