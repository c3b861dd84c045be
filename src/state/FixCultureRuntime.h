#pragma once

// Start-up step, run once when the app loads, before the scene is built: switches the C and C++ global
// locales to the classic ("C") locale, so no number text the game writes or parses depends on the user's
// region (digits, "-" as the only sign, "." as the decimal point, no grouping).
class FixCultureRuntime {
public:
    static void FixCulture();
};
