#pragma once
#include "engine/Component.h"

// Registers the device for push notifications at the first frame; a notification that arrives while the game
// is in front shows as an ordinary system notification. Nothing handles received or opened notifications.
class ManagerPushNotif : public engine::Component {
public:
    static constexpr const char* logTag = "ManagerPushNotif";

protected:
    void OnStart() override;
};
