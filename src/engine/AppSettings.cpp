/*
 * Holds the app settings as process-wide values behind plain getters and setters. Multi-touch is
 * not stored here but passed on to Input::Main(), so Reset leaves it unchanged.
 */
#include "engine/AppSettings.h"

#include <algorithm>

#include "engine/Input.h"

namespace engine {
namespace {
int targetFrameRate = 60;
bool runInBackground = false;
bool screenNeverSleeps = true;
}  // namespace

int AppSettings::TargetFrameRate() { return targetFrameRate; }
// Zero and negative rates select 60 and large ones are capped, so 5000 becomes 1000.
void AppSettings::SetTargetFrameRate(int value) { targetFrameRate = value > 0 ? std::min(value, 1000) : 60; }
bool AppSettings::RunInBackground() { return runInBackground; }
void AppSettings::SetRunInBackground(bool value) { runInBackground = value; }
bool AppSettings::ScreenNeverSleeps() { return screenNeverSleeps; }
void AppSettings::SetScreenNeverSleeps(bool value) { screenNeverSleeps = value; }
void AppSettings::SetMultiTouchEnabled(bool value) { Input::Main().SetMultiTouchEnabled(value); }

void AppSettings::Reset() {
    targetFrameRate = 60;
    runInBackground = false;
    screenNeverSleeps = true;
}

}  // namespace engine
