#pragma once
#include <string>

#include "platform/DeviceFunctions.h"
#include "platform/PlatformOptions.h"

struct _SDL_GameController;

namespace platform {

// Device functions on the desktop. A vibrator exists with the vibrator option, or when the engine has
// started SDL's game-controller subsystem and a controller can rumble (then Vibrate rumbles it). Installed
// packages come from the options; starting one is logged. Addresses open in the system browser through SDL,
// only http and https ones (market:// store addresses become webStoreAddress + id); headless, or without
// SDL video, nothing is launched and the address is only logged. Hardware is never probed headless.
class DesktopDeviceFunctions : public DeviceFunctions {
public:
    explicit DesktopDeviceFunctions(const PlatformOptions& options);
    ~DesktopDeviceFunctions() override;

    bool HasVibrator() override;
    void Vibrate(int milliseconds) override;
    bool IsPackageInstalled(const std::string& packageName) override;
    bool StartApp(const std::string& packageName) override;
    void OpenURL(const std::string& url) override;

    // The web address an address opens, empty when it must not be opened (not http, https or a valid
    // market:// store address).
    static std::string WebAddress(const std::string& url, const std::string& webStoreAddress);
    // The address last opened (or, headless, that would have been opened); empty if none.
    const std::string& LastOpened() const { return lastOpened; }

private:
    _SDL_GameController* RumbleController();

    PlatformOptions options;
    _SDL_GameController* controller = nullptr;
    std::string lastOpened;
};

}  // namespace platform
