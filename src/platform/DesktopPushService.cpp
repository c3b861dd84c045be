/*
 * Handles push registration on the desktop without sending anything: Start checks the shape of the
 * app id with IsUuid, and on success sets the started flag and logs the registration, with a note
 * when offline. The display mode it shares with SetForegroundDisplay is stored and named in the
 * log.
 */
#include "platform/DesktopPushService.h"

#include <cctype>

#include "engine/Log.h"

namespace platform {

DesktopPushService::DesktopPushService(const PlatformOptions& options) : offline(options.offline) {}

bool DesktopPushService::IsUuid(const std::string& text) {
    // The fixed length makes the index test below valid: four dashes and 32 hexadecimal digits, in
    // either case.
    if (text.size() != 36) return false;
    for (size_t i = 0; i < text.size(); ++i) {
        bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        if (dash ? text[i] != '-' : !std::isxdigit(static_cast<unsigned char>(text[i]))) return false;
    }
    return true;
}

const char* DesktopPushService::DisplayName(ForegroundDisplay foregroundDisplay) {
    switch (foregroundDisplay) {
        case ForegroundDisplay::None: return "none";
        case ForegroundDisplay::InAppAlert: return "in-app alert";
        case ForegroundDisplay::Notification: return "notification";
    }
    return "none";
}

void DesktopPushService::Start(const std::string& appId, ForegroundDisplay foregroundDisplay) {
    // Stored before the id is checked, so the mode holds even when the registration is refused.
    display = foregroundDisplay;
    if (!IsUuid(appId)) {
        engine::Log::Error("#DesktopPushService: app id \"" + appId + "\" is not a UUID; not registered");
        return;
    }
    started = true;
    engine::Log::Info("#DesktopPushService: registered for app " + appId + ", foreground display " +
                      DisplayName(display) + (offline ? " (offline: the registration would be sent later)" : ""));
}

void DesktopPushService::SetForegroundDisplay(ForegroundDisplay foregroundDisplay) {
    display = foregroundDisplay;
    engine::Log::Info(std::string("#DesktopPushService: foreground display ") + DisplayName(display));
}

}  // namespace platform
