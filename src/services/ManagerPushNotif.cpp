/*
 * Starts the push service with the configured app id and passes the same foreground display at
 * start and as a setting.
 */
#include "services/ManagerPushNotif.h"

#include "platform/PlatformOptions.h"
#include "platform/PushService.h"
#include "platform/Services.h"

void ManagerPushNotif::OnStart() {
    using Display = platform::PushService::ForegroundDisplay;
    auto& push = platform::Services::Push();
    push.Start(platform::PlatformOptions::Current().pushAppId, Display::Notification);
    push.SetForegroundDisplay(Display::Notification);
}
