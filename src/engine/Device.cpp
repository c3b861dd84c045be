/*
 * Keeps the device profile, the app settings and the quit flag in file-local variables for the
 * whole process, with one slot for each kind of handler. SetResolution and SetQualityLevel bring
 * the value into range, store it, then call their listener if one is registered. The density may
 * come late: Get and Dpi pull it from a registered source on their next read, while Configure
 * discards that source.
 */
#include "engine/Device.h"

#include <algorithm>
#include <atomic>
#include <cmath>

namespace engine {
namespace {
Device::Profile profile;
std::function<void(int, int)> resolutionListener;
std::function<void(int)> qualityListener;
std::function<void()> unloadHandler;
std::function<void()> lowMemoryHandler;
std::function<float()> dpiSource;

// Runs a source at most once. It is moved out and the slot emptied before the call, so a source
// that itself reads Dpi gets the stored density instead of starting over.
void TakeDpi() {
    if (!dpiSource) return;
    const std::function<float()> source = std::move(dpiSource);
    dpiSource = nullptr;
    profile.dpi = Device::PhoneDpi(source());
}
std::atomic<bool> quitRequested{false};
int targetFrameRate = 60;
bool runInBackground = true;
bool multiTouchEnabled = true;
bool screenNeverSleeps = true;
}  // namespace

const Device::Profile& Device::Get() {
    TakeDpi();
    return profile;
}
void Device::Configure(const Profile& value) {
    dpiSource = nullptr;
    profile = value;
    profile.dpi = PhoneDpi(value.dpi);
}

float Device::PhoneDpi(float dpi) {
    // The negated comparison also catches NaN; infinity is refused here because the clamp would
    // turn it into 800. So -5 gives 0, 40 gives 72 and 1000 gives 800.
    if (!(dpi > 0.0f) || !std::isfinite(dpi)) return 0.0f;  // none known
    return std::clamp(dpi, minDpi, maxDpi);
}
void Device::SetDpiSource(std::function<float()> source) { dpiSource = std::move(source); }

int Device::ScreenWidth() { return profile.screenWidth; }
int Device::ScreenHeight() { return profile.screenHeight; }
int Device::SystemMemoryMB() { return profile.systemMemoryMB; }
const std::string& Device::SystemLanguage() { return profile.systemLanguage; }
float Device::Dpi() {
    TakeDpi();
    return profile.dpi;
}

void Device::SetResolution(int width, int height, bool) {
    profile.screenWidth = std::max(1, width);
    profile.screenHeight = std::max(1, height);
    // The new size is already stored, so a listener that reads ScreenWidth sees it. The call is
    // made even when the size is unchanged.
    if (resolutionListener) resolutionListener(profile.screenWidth, profile.screenHeight);
}

int Device::QualityLevel() { return profile.qualityLevel; }

void Device::SetQualityLevel(int level) {
    // Three levels make the range 0 to 2: 5 becomes 2.
    profile.qualityLevel = std::clamp(level, 0, qualityLevelCount - 1);
    if (qualityListener) qualityListener(profile.qualityLevel);
}

void Device::OnResolutionChanged(std::function<void(int, int)> listener) { resolutionListener = std::move(listener); }
void Device::OnQualityChanged(std::function<void(int)> listener) { qualityListener = std::move(listener); }

void Device::SetTargetFrameRate(int framesPerSecond) { targetFrameRate = std::max(1, framesPerSecond); }
int Device::TargetFrameRate() { return targetFrameRate; }
void Device::SetRunInBackground(bool run) { runInBackground = run; }
bool Device::RunInBackground() { return runInBackground; }
void Device::SetMultiTouchEnabled(bool enabled) { multiTouchEnabled = enabled; }
bool Device::MultiTouchEnabled() { return multiTouchEnabled; }
void Device::SetScreenNeverSleeps(bool neverSleeps) { screenNeverSleeps = neverSleeps; }
bool Device::ScreenNeverSleeps() { return screenNeverSleeps; }

void Device::RequestQuit() { quitRequested = true; }
bool Device::QuitRequested() { return quitRequested; }
void Device::ClearQuitRequest() { quitRequested = false; }

void Device::OnLowMemory(std::function<void()> handler) { lowMemoryHandler = std::move(handler); }
void Device::RaiseLowMemory() {
    if (lowMemoryHandler) lowMemoryHandler();
}

void Device::UnloadUnusedAssets() {
    if (unloadHandler) unloadHandler();
}
void Device::OnUnloadUnusedAssets(std::function<void()> handler) { unloadHandler = std::move(handler); }

}  // namespace engine
