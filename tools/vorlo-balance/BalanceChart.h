#pragma once
#include <filesystem>
#include <string>
#include <vector>

#include "BalanceReport.h"

// The difficulty curve at a glance: four panels over the levels (time per level with its min-max band; jumps
// and tricks; crashes and revives; coins earned in total against the market's prices), drawn with SDL's
// software renderer and saved as PNG. Fonts come from `fontDir` (DejaVuSans.ttf, DejaVuSans-Bold.ttf).
class BalanceChart {
public:
    static constexpr int width = 1600;
    static constexpr int height = 2200;

    // False (error set) when nothing could be drawn or written.
    static bool Save(const std::vector<LevelSummary>& rows, int seedCount, const std::filesystem::path& fontDir,
                     const std::filesystem::path& file, std::string& error);
};
