// What the window's start hands over from its opening thread: the display's density, read when first needed, and
// the phases run aside in the start-up timeline.
#include <gtest/gtest.h>

#include <string>

#include "engine/Device.h"
#include "engine/StartupTimeline.h"

using engine::Device;
using engine::StartupTimeline;

namespace {

class SavedDevice {
public:
    SavedDevice() : saved(Device::Get()) {}
    ~SavedDevice() { Device::Configure(saved); }

private:
    Device::Profile saved;
};

}  // namespace

TEST(StartupDensity, ADensityStillToComeIsAskedForOnceWhenFirstRead) {
    const SavedDevice restore;
    Device::Profile profile;
    profile.dpi = 0.0f;
    Device::Configure(profile);
    int asked = 0;
    Device::SetDpiSource([&asked] {
        ++asked;
        return 401.5f;
    });
    EXPECT_EQ(asked, 0) << "not asked before it is read";
    EXPECT_FLOAT_EQ(Device::Dpi(), 401.5f);
    EXPECT_FLOAT_EQ(Device::Get().dpi, 401.5f);
    EXPECT_FLOAT_EQ(Device::Dpi(), 401.5f);
    EXPECT_EQ(asked, 1);

    // Through the profile as well, and a profile configured meanwhile wins over a density still to come.
    int late = 0;
    Device::SetDpiSource([&late] {
        ++late;
        return 200.0f;
    });
    EXPECT_FLOAT_EQ(Device::Get().dpi, 200.0f);
    Device::SetDpiSource([&late] {
        ++late;
        return 300.0f;
    });
    profile.dpi = 160.0f;
    Device::Configure(profile);
    EXPECT_FLOAT_EQ(Device::Dpi(), 160.0f);
    EXPECT_EQ(late, 1);
}

TEST(StartupTimelineSummary, PhasesRunAsideAreListedApartWithTheirOwnLengths) {
    StartupTimeline::Clear();
    StartupTimeline::MarkAt("renderer", 2.0);
    StartupTimeline::MarkAside("video", 2.0, 30.0);
    StartupTimeline::MarkAt("scene", 22.5);
    StartupTimeline::MarkAside("window", 30.0, 31.5);
    StartupTimeline::MarkAt("first present", 60.0);
    const std::string summary = StartupTimeline::Summary();
    StartupTimeline::Clear();
    EXPECT_EQ(summary.rfind("renderer 2.0 ms, scene 20.5 ms, first present 37.5 ms; aside: video 28.0 ms, window 1.5 ms; "
                            "total 60.0 ms, processor ",
                            0),
              0u)
        << summary;
}
