#pragma once
#include <string>

namespace platform {

// The push-notification service. Main thread only.
class PushService {
public:
    // How a notification that arrives while the app is in the foreground is shown.
    enum class ForegroundDisplay { None, InAppAlert, Notification };

    virtual ~PushService() = default;

    // Registers the device for the app's notifications.
    virtual void Start(const std::string& appId, ForegroundDisplay foregroundDisplay) = 0;
    virtual void SetForegroundDisplay(ForegroundDisplay foregroundDisplay) = 0;
};

}  // namespace platform
