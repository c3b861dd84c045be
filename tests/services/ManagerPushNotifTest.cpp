/*
 * Checks the calls the game makes on the platform's push service while it starts and runs. A
 * recording service turns each call into one line of text, and the test compares the whole list,
 * so order, arguments and number of calls all count. The service and its app id must be in place
 * before the scene is built, because the calls are expected as soon as the build returns.
 */
#include <memory>
#include <string>
#include <vector>

#include "platform/PushService.h"
#include "scene/GameFixture.h"

namespace {

// A push service that writes down every call the game makes on it.
class RecordingPushService : public platform::PushService {
public:
    void Start(const std::string& appId, ForegroundDisplay foregroundDisplay) override {
        calls.push_back("Start " + appId + " " + Name(foregroundDisplay));
    }
    void SetForegroundDisplay(ForegroundDisplay foregroundDisplay) override {
        calls.push_back("SetForegroundDisplay " + Name(foregroundDisplay));
    }
    static std::string Name(ForegroundDisplay display) {
        switch (display) {
            case ForegroundDisplay::None: return "None";
            case ForegroundDisplay::InAppAlert: return "InAppAlert";
            case ForegroundDisplay::Notification: return "Notification";
        }
        return "?";
    }
    std::vector<std::string> calls;
};

class ManagerPushNotifTest : public GameFixture {};

TEST_F(ManagerPushNotifTest, TheGameRegistersOnceAtItsFirstFrameWithTheAppIdAndSystemNotificationsInFront) {
    platform::PlatformOptions::Current().pushAppId = "0e1d2c3b-aaaa-4bbb-8ccc-123456789abc";
    auto push = std::make_shared<RecordingPushService>();
    // Installed under its base type while the test keeps its own pointer, so the recorded calls
    // stay readable after the game has used the service.
    platform::Services::Install(std::shared_ptr<platform::PushService>(push));

    Build();
    const std::vector<std::string> expected = {"Start 0e1d2c3b-aaaa-4bbb-8ccc-123456789abc Notification",
                                               "SetForegroundDisplay Notification"};
    EXPECT_EQ(push->calls, expected);
    Seconds(2.0);
    EXPECT_EQ(push->calls, expected);  // nothing later asks again
}

}  // namespace
