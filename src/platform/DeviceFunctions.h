#pragma once
#include <string>

namespace platform {

// Native functions of the device. Main thread only.
class DeviceFunctions {
public:
    virtual ~DeviceFunctions() = default;

    virtual bool HasVibrator() = 0;
    // Vibrates for the given time; does nothing without a vibrator or for a time <= 0.
    virtual void Vibrate(int milliseconds) = 0;
    // Whether an app with this package name is installed.
    virtual bool IsPackageInstalled(const std::string& packageName) = 0;
    // Starts an installed app without closing this one; false when it is not installed.
    virtual bool StartApp(const std::string& packageName) = 0;
    // Opens an address with the system (browser, store). A "market://details?id=..." store address opens
    // the store's page for the package. Whether it opened is not reported.
    virtual void OpenURL(const std::string& url) = 0;
};

}  // namespace platform
