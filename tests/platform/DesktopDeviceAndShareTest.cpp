/*
 * Checks the desktop versions of opening addresses, vibrating, starting other apps, sharing and
 * push registration. What they do is set by options, which the tests fill in before building the
 * object under test. Effects are read from return values, from the log, from the last opened
 * address or from the share toast, so the tests need no browser, clipboard or second app.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/DesktopDeviceFunctions.h"
#include "platform/DesktopPushService.h"
#include "platform/DesktopShareSheet.h"
#include "platform/PlatformTestFixture.h"

namespace platformtest {
namespace {
using platform::DesktopDeviceFunctions;

class DesktopDeviceAndShareTest : public PlatformTestFixture {};

TEST_F(DesktopDeviceAndShareTest, OnlyWebAndStoreAddressesAreOpened) {
    const std::string store = "https://store.example/apps?id=";
    struct Case {
        const char* url;
        std::string opens;  // empty: refused
    };
    const Case cases[] = {
        {"market://details?id=com.Quarvel.VorloGame", store + "com.Quarvel.VorloGame"},
        {"market://details?id=com.Quarvel.Other&referrer=x", store + "com.Quarvel.Other"},
        {"https://quarvel.example/en/privacy-policy", "https://quarvel.example/en/privacy-policy"},
        {"HTTP://quarvel.example/", "HTTP://quarvel.example/"},
        {"market://details?id=com.x\"; rm -rf", ""},
        {"market://details?id=", ""},
        {"App-prefs:root=GameCenter:", ""},
        {"file:///etc/passwd", ""},
        {"javascript:alert(1)", ""},
        {"https://quarvel.example/a b", ""},
        {"https://", ""},
        {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(DesktopDeviceFunctions::WebAddress(c.url, store), c.opens);
    }
}

TEST_F(DesktopDeviceAndShareTest, HeadlessNothingIsLaunchedTheAddressIsLogged) {
    DesktopDeviceFunctions device(options);
    device.OpenURL("market://details?id=com.Quarvel.VorloGame");
    // LastOpened keeps the full address with its id, while the log line has it without the query.
    // The two expectations on the log depend on that difference.
    EXPECT_EQ(device.LastOpened(), options.webStoreAddress + "com.Quarvel.VorloGame");
    // The log names the address without its query (ids, tokens).
    EXPECT_TRUE(Logged("would open https://play.google.com/store/apps/details"));
    EXPECT_FALSE(Logged("com.Quarvel.VorloGame"));
    device.OpenURL("App-prefs:root=GameCenter:");
    // A refused address does not touch LastOpened, so it still holds the one from before.
    EXPECT_EQ(device.LastOpened(), options.webStoreAddress + "com.Quarvel.VorloGame");
    EXPECT_TRUE(Logged("not opened"));
}

TEST_F(DesktopDeviceAndShareTest, VibratorAndPackagesFollowTheOptions) {
    {
        // With the default options there is no vibrator and no installed package, so Vibrate does
        // nothing and leaves no log line. The block ends this object before the options change for
        // the second one.
        DesktopDeviceFunctions device(options);
        EXPECT_FALSE(device.HasVibrator());
        device.Vibrate(100);
        EXPECT_FALSE(Logged("vibrate"));
        EXPECT_FALSE(device.IsPackageInstalled("com.Quarvel.Other"));
        EXPECT_FALSE(device.StartApp("com.Quarvel.Other"));
    }
    options.vibrator = true;
    options.installedPackages = {"com.Quarvel.Other"};
    DesktopDeviceFunctions device(options);
    EXPECT_TRUE(device.HasVibrator());
    device.Vibrate(100);
    EXPECT_TRUE(Logged("vibrate 100 ms"));
    EXPECT_TRUE(device.IsPackageInstalled("com.Quarvel.Other"));
    // The name is a prefix of the installed package; only a whole name counts as a match.
    EXPECT_FALSE(device.IsPackageInstalled("com.Quarvel"));
    EXPECT_TRUE(device.StartApp("com.Quarvel.Other"));
    EXPECT_TRUE(Logged("starting app com.Quarvel.Other"));
}

TEST_F(DesktopDeviceAndShareTest, ShareShowsTheToastForItsTimeAndLogsTheFile) {
    options.shareToastSeconds = 2.5;
    platform::DesktopShareSheet share(options, overlays.shareToast);
    auto screenshot = folder / "Vorlo_SS.png";
    WriteFile(screenshot, "png");
    share.Share("Ride with me", screenshot);
    EXPECT_TRUE(overlays.shareToast->Visible());
    EXPECT_EQ(overlays.shareToast->Text(), "Shared");  // headless: no clipboard
    EXPECT_TRUE(Logged("shared text: Ride with me"));
    EXPECT_TRUE(Logged("shared file: " + screenshot.string()));
    // With shareToastSeconds at 2.5 the toast is looked at after 2.4 s and after 2.6 s, one step
    // on each side of its end.
    Advance(2.4);
    EXPECT_TRUE(overlays.shareToast->Visible());
    Advance(0.2);
    EXPECT_FALSE(overlays.shareToast->Visible());

    // A missing file is reported in the log, and the caller of Share gets no error to handle.
    share.Share("again", folder / "missing.png");
    EXPECT_TRUE(Logged("shared file is missing"));
}

TEST_F(DesktopDeviceAndShareTest, PushRegistrationIsLoggedForAWellFormedAppId) {
    using Display = platform::PushService::ForegroundDisplay;
    platform::DesktopPushService push(options);
    push.Start("not-a-uuid", Display::Notification);
    // An app id that is not a UUID leaves the service not started, and a later Start with a
    // well-formed id still works.
    EXPECT_FALSE(push.Started());
    push.Start(options.pushAppId, Display::Notification);
    push.SetForegroundDisplay(Display::Notification);
    EXPECT_TRUE(push.Started());
    EXPECT_EQ(push.Display(), Display::Notification);
    EXPECT_TRUE(Logged("registered for app " + options.pushAppId + ", foreground display notification"));
}

}  // namespace
}  // namespace platformtest
