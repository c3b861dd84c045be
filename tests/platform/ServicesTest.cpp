/*
 * Checks how the Services registry chooses what it hands out. The first test looks at the concrete
 * types behind the default services, then swaps the device service for a fake and back out. The
 * second changes the current options, resets the services and plays a rewarded video through the
 * shared overlays. Time passes there only through the fixture's Advance.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/DesktopAdvertising.h"
#include "platform/DesktopGameServices.h"
#include "platform/PlatformTestFixture.h"
#include "platform/Services.h"

namespace platformtest {
namespace {
using platform::Services;

class ServicesTest : public PlatformTestFixture {};

// A fake the game's tests can install: remembers what it was asked.
class FakeDeviceFunctions : public platform::DeviceFunctions {
public:
    bool HasVibrator() override { return true; }
    void Vibrate(int milliseconds) override { vibrations.push_back(milliseconds); }
    bool IsPackageInstalled(const std::string&) override { return false; }
    bool StartApp(const std::string&) override { return false; }
    void OpenURL(const std::string& url) override { opened.push_back(url); }
    std::vector<int> vibrations;
    std::vector<std::string> opened;
};

TEST_F(ServicesTest, DesktopServicesByDefaultFakesWhenInstalled) {
    EXPECT_NE(dynamic_cast<platform::DesktopAdvertising*>(&Services::Ads()), nullptr);
    EXPECT_NE(dynamic_cast<platform::DesktopGameServices*>(&Services::Games()), nullptr);
    EXPECT_FALSE(Services::Device().HasVibrator());

    // The test keeps its own pointer, so it can read what the fake recorded from a call made
    // through Services.
    auto fake = std::make_shared<FakeDeviceFunctions>();
    Services::Install(fake);
    Services::Device().Vibrate(100);
    EXPECT_EQ(fake->vibrations, std::vector<int>{100});

    // Installing a null pointer of this type takes the fake out again; the test still owns the
    // fake.
    Services::Install(std::shared_ptr<platform::DeviceFunctions>());
    EXPECT_EQ(dynamic_cast<FakeDeviceFunctions*>(&Services::Device()), nullptr);
}

TEST_F(ServicesTest, DefaultServicesFollowTheCurrentOptionsAndDrawIntoTheSharedOverlays) {
    platform::PlatformOptions::Current().vibrator = true;
    platform::PlatformOptions::Current().rewardedCountdownSeconds = 1.0;
    // The reset comes after the option changes and before the video is fetched, so the services
    // used below follow the new options.
    Services::Reset();
    EXPECT_TRUE(Services::Device().HasVibrator());

    auto& video = Services::Ads().RewardedVideo();
    bool rewarded = false;
    platform::RewardedVideoAd::Listener listener;
    listener.onRewarded = [&](const platform::RewardedVideoAd::Reward&) { rewarded = true; };
    video.SetListener(listener);
    video.Load({}, "unit");
    Advance(0.6);
    video.Show();
    EXPECT_EQ(Services::Overlays().ads->FullScreen(), platform::AdPresentation::FullScreenKind::RewardedVideo);
    EXPECT_TRUE(Services::Overlays().CoversScreen());
    // 1.1 s is 66 frames, just past the 1.0 s countdown set above, which is 60 frames.
    Advance(1.1);  // Services::Update advances the shared overlays
    EXPECT_TRUE(rewarded);
    EXPECT_FALSE(Services::Overlays().CoversScreen());
}

}  // namespace
}  // namespace platformtest
