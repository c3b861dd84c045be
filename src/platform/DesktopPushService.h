#pragma once
#include <string>

#include "platform/PlatformOptions.h"
#include "platform/PushService.h"

namespace platform {

// Push notifications on the desktop: the registration is logged, nothing ever arrives.
class DesktopPushService : public PushService {
public:
    explicit DesktopPushService(const PlatformOptions& options);

    void Start(const std::string& appId, ForegroundDisplay foregroundDisplay) override;
    void SetForegroundDisplay(ForegroundDisplay foregroundDisplay) override;

    bool Started() const { return started; }
    ForegroundDisplay Display() const { return display; }

    // True for the 8-4-4-4-12 hexadecimal form of an app id.
    static bool IsUuid(const std::string& text);
    static const char* DisplayName(ForegroundDisplay foregroundDisplay);

private:
    bool offline;
    bool started = false;
    ForegroundDisplay display = ForegroundDisplay::InAppAlert;
};

}  // namespace platform
