/*
 * Turns per-level summary rows into one PNG. Save draws into an off-screen surface and stacks four
 * panels from top to bottom. Each panel first finds the largest value it must show, derives an
 * axis from it, and then maps levels to x and values to y through two lambdas that all later
 * drawing shares. Canvas borrows the renderer and the fonts, so Save keeps them alive until the
 * last panel is drawn and then releases them. Drawing order is layering: grid, price lines, band,
 * series, and the axes on top.
 */
#include "BalanceChart.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>

#include "state/Global.h"

namespace {
struct Rgb {
    Uint8 r, g, b;
};
constexpr Rgb background{250, 250, 252}, ink{34, 34, 59}, grid{222, 224, 232}, band{198, 219, 255};
constexpr Rgb blue{52, 120, 246}, orange{245, 140, 40}, red{220, 60, 70}, green{40, 170, 90}, gold{196, 150, 20};

// One curve or set of bars in a panel. The member pointer picks the LevelSummary field to plot, so
// the same drawing code serves every metric.
struct Series {
    const char* name;
    Rgb color;
    double LevelSummary::*value;
    bool bars;
};

class Canvas {
public:
    Canvas(SDL_Renderer* renderer, TTF_Font* font, TTF_Font* bold) : renderer(renderer), font(font), bold(bold) {}

    void Color(Rgb c) { SDL_SetRenderDrawColor(renderer, c.r, c.g, c.b, 255); }
    void Fill(int x, int y, int w, int h, Rgb c) {
        Color(c);
        SDL_Rect rect{x, y, w, h};
        SDL_RenderFillRect(renderer, &rect);
    }
    void Line(double x1, double y1, double x2, double y2, Rgb c, int thickness = 1) {
        Color(c);
        // Thickness comes from repeating the line shifted in y: 3 gives the offsets -1, 0 and 1.
        for (int t = -(thickness / 2); t <= thickness / 2; ++t) {
            SDL_RenderDrawLineF(renderer, static_cast<float>(x1), static_cast<float>(y1 + t), static_cast<float>(x2),
                                static_cast<float>(y2 + t));
        }
    }
    // Draws `text` with its left (align 0), centre (1) or right (2) edge at x, its top at y.
    void Text(const std::string& text, int x, int y, Rgb c, bool isBold = false, int align = 0) {
        TTF_Font* f = isBold ? bold : font;
        // A font that could not be opened switches its text off instead of failing, so the curves
        // are still drawn.
        if (!f || text.empty()) return;
        SDL_Surface* s = TTF_RenderUTF8_Blended(f, text.c_str(), SDL_Color{c.r, c.g, c.b, 255});
        if (!s) return;
        SDL_Texture* t = SDL_CreateTextureFromSurface(renderer, s);
        // The width is known only after rendering, so alignment moves the left edge here: back by
        // half the width for centre, by all of it for right.
        SDL_Rect rect{x - (align == 1 ? s->w / 2 : align == 2 ? s->w : 0), y, s->w, s->h};
        if (t) SDL_RenderCopy(renderer, t, nullptr, &rect);
        SDL_DestroyTexture(t);
        SDL_FreeSurface(s);
    }

private:
    SDL_Renderer* renderer;
    TTF_Font* font;
    TTF_Font* bold;
};

// Compact tick label: 20000 becomes "20k", 40 stays "40" and 0.5 stays "0.5". The tolerance is
// there because ticks are built by repeated addition and may miss a whole number by a rounding
// error.
std::string Short(double value) {
    char buffer[32];
    if (std::fabs(value) >= 1000.0) {
        std::snprintf(buffer, sizeof buffer, "%.0fk", value / 1000.0);
    } else if (std::fabs(value - std::round(value)) < 1e-9) {
        std::snprintf(buffer, sizeof buffer, "%.0f", value);
    } else {
        std::snprintf(buffer, sizeof buffer, "%.1f", value);
    }
    return buffer;
}

// A "nice" axis for values up to `value`: a step of 1, 2 or 5 times a power of ten (about four steps) and the
// top at the first step at or above the value.
std::pair<double, double> NiceAxis(double value) {
    // A panel whose values are all zero has no usable logarithm, so it gets a fixed axis from 0 to
    // 1.
    if (value <= 0.0) return {1.0, 0.5};
    const double rough = value / 4.0;
    // Example: 130 gives rough 32.5 and magnitude 10, so the step is 50 and the top 150. For 37,
    // rough is 9.25 and even 5 is too small, so the step stays at 10 and the top is 40.
    const double magnitude = std::pow(10.0, std::floor(std::log10(rough)));
    double step = 10.0 * magnitude;
    for (double f : {1.0, 2.0, 5.0}) {
        if (rough <= f * magnitude) {
            step = f * magnitude;
            break;
        }
    }
    // The small subtraction keeps a value that is already a multiple of the step from being pushed
    // one step higher by rounding error.
    return {std::ceil(value / step - 1e-9) * step, step};
}

// One panel: the series over the levels, on a linear axis from 0 or (logScale) a logarithmic one from 100;
// `marks` are dashed horizontal lines with a label (the market's prices).
void Panel(Canvas& c, int top, int h, const char* title, const char* unit, const std::vector<LevelSummary>& rows,
           const std::vector<Series>& series, bool withBand, const std::vector<std::pair<double, std::string>>& marks,
           bool logScale = false) {
    const int left = 150, right = BalanceChart::width - 60, plotTop = top + 70, plotBottom = top + h - 60;
    c.Text(title, left, top + 10, ink, true);
    // Needs at least one row, in increasing level order; Save turns an empty list away before it
    // gets here.
    const int firstLevel = rows.front().level, lastLevel = rows.back().level;
    const int span = std::max(1, lastLevel - firstLevel);
    // Each level number owns one slot and is drawn at its middle. Levels 1 to 55 share 1390
    // pixels, about 25.3 each, so level 1 sits near x = 162.6.
    const double slot = static_cast<double>(right - left) / (span + 1);
    auto x = [&](int level) { return left + slot * (level - firstLevel + 0.5); };

    // The maximum covers the series, the band's upper edge and the price lines, so none of them
    // rises above the plot.
    double top_ = 0.0;
    for (const auto& r : rows) {
        for (const auto& s : series) top_ = std::max(top_, r.*(s.value));
        if (withBand) top_ = std::max(top_, r.maxRideSeconds);
    }
    for (const auto& m : marks) top_ = std::max(top_, m.first);
    const auto axis = NiceAxis(top_);  // named copies: a lambda below captures the top
    const double axisTop = axis.first, step = axis.second;
    constexpr double logBottom = 100.0;
    // The top is the power of ten at or above the largest value: 20000 gives 100000. It is at
    // least 1000, which keeps the divisor in y() from becoming zero.
    const double logTop = std::pow(10.0, std::ceil(std::log10(std::max(top_, logBottom * 10.0))));
    // Screen y grows downwards, hence the subtraction from plotBottom. On the logarithmic axis
    // anything below 100 is lifted to 100, so a balance of 0 lies on the bottom edge. With a top
    // of 10000, the value 1000 lands exactly halfway.
    auto y = [&](double v) {
        if (!logScale) return plotBottom - (plotBottom - plotTop) * v / axisTop;
        const double t = (std::log10(std::max(v, logBottom)) - std::log10(logBottom)) /
                         (std::log10(logTop) - std::log10(logBottom));
        return plotBottom - (plotBottom - plotTop) * t;
    };
    std::vector<double> ticks;
    if (logScale) {
        // Ticks fall at 1, 2 and 5 times each decade; the last decade adds only the top itself,
        // since its other two would lie beyond the axis.
        for (double decade = logBottom; decade <= logTop + 1e-9; decade *= 10.0) {
            for (double f : {1.0, 2.0, 5.0}) {
                if (decade * f <= logTop + 1e-9) ticks.push_back(decade * f);
            }
        }
    } else {
        for (double v = 0.0; v <= axisTop + 1e-9; v += step) ticks.push_back(v);
    }
    for (double v : ticks) {
        c.Line(left, y(v), right, y(v), grid);
        c.Text(Short(v), left - 12, static_cast<int>(y(v)) - 12, ink, false, 2);
    }
    c.Text(unit, left - 12, plotTop - 50, ink, false, 2);
    for (int level = firstLevel; level <= lastLevel; ++level) {
        // Levels count from 1, so subtracting 1 makes level 1 the start of the first map and every
        // episodeCount-th level after it the start of another.
        const bool mapStart = (level - 1) % Global::episodeCount == 0;
        if (mapStart) c.Line(x(level) - slot / 2, plotTop, x(level) - slot / 2, plotBottom, grid);
        if (mapStart || level == firstLevel || level == lastLevel) {
            c.Text(std::to_string(level), static_cast<int>(x(level)), plotBottom + 8, ink, false, 1);
        }
    }
    // Starts far below the plot so that the first label passes. The spacing test expects prices
    // from low to high: a mark lower than the last labelled one would keep its line but lose its
    // text.
    double lastLabelY = 1e9;
    for (const auto& [value, label] : marks) {
        for (double px = left; px < right; px += 16) c.Line(px, y(value), std::min<double>(px + 8, right), y(value), gold);
        if (lastLabelY - y(value) >= 24.0) {  // labels that would overlap the one below are left out
            c.Text(label, left + 10, static_cast<int>(y(value)) - 25, gold);
            lastLabelY = y(value);
        }
    }
    if (withBand) {
        // Drawn before the series so that the mean line stays visible on top. The box runs from
        // maximum down to minimum and is at least one pixel high, which keeps it visible when both
        // are equal, as with a single seed.
        for (const auto& r : rows) {
            const int bx = static_cast<int>(x(r.level) - slot * 0.3);
            c.Fill(bx, static_cast<int>(y(r.maxRideSeconds)), std::max(1, static_cast<int>(slot * 0.6)),
                   std::max(1, static_cast<int>(y(r.minRideSeconds) - y(r.maxRideSeconds))), band);
        }
    }
    // Bar series share 80 percent of a slot side by side: with two, each bar takes 0.4 of the slot
    // and the pair is centred on the level.
    const int barSeries = static_cast<int>(std::count_if(series.begin(), series.end(), [](const Series& s) { return s.bars; }));
    int barIndex = 0;
    // The legend reserves 280 pixels per series and ends at the right edge, so two entries start
    // at x = 980.
    int legendX = right - 280 * static_cast<int>(series.size());
    for (const auto& s : series) {
        if (s.bars) {
            const double barWidth = slot * 0.8 / std::max(1, barSeries);
            for (const auto& r : rows) {
                const double bx = x(r.level) - slot * 0.4 + barWidth * barIndex;
                const double v = r.*(s.value);
                // A tiny positive value still gets one pixel, while zero gets a height of 0, so
                // the two can be told apart.
                c.Fill(static_cast<int>(bx), static_cast<int>(y(v)), std::max(1, static_cast<int>(barWidth)),
                       std::max(v > 0 ? 1 : 0, static_cast<int>(plotBottom - y(v))), s.color);
            }
            ++barIndex;
        } else {
            // Each segment needs a left neighbour. With a single row there is no line, only the
            // square marker drawn below.
            for (size_t i = 1; i < rows.size(); ++i) {
                c.Line(x(rows[i - 1].level), y(rows[i - 1].*(s.value)), x(rows[i].level), y(rows[i].*(s.value)), s.color, 3);
            }
            for (const auto& r : rows) c.Fill(static_cast<int>(x(r.level)) - 3, static_cast<int>(y(r.*(s.value))) - 3, 7, 7, s.color);
        }
        c.Fill(legendX, top + 22, 26, 18, s.color);
        c.Text(s.name, legendX + 34, top + 14, ink);
        legendX += 280;
    }
    c.Line(left, plotBottom, right, plotBottom, ink, 2);
    c.Line(left, plotTop, left, plotBottom, ink, 2);
}
}  // namespace

bool BalanceChart::Save(const std::vector<LevelSummary>& rows, int seedCount, const std::filesystem::path& fontDir,
                        const std::filesystem::path& file, std::string& error) {
    if (rows.empty()) {
        error = "no level was played";
        return false;
    }
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    // The renderer draws straight into the surface's pixels, so the surface has to outlive it.
    SDL_Renderer* renderer = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
    if (!renderer) {
        // The message is copied before the surface is freed, because later SDL calls may replace
        // it.
        error = std::string("cannot draw: ") + SDL_GetError();
        if (surface) SDL_FreeSurface(surface);
        return false;
    }
    // Without the font library both fonts stay null and the chart is drawn without text.
    const bool ttf = TTF_WasInit() || TTF_Init() == 0;
    TTF_Font* font = ttf ? TTF_OpenFont((fontDir / "DejaVuSans.ttf").c_str(), 24) : nullptr;
    TTF_Font* bold = ttf ? TTF_OpenFont((fontDir / "DejaVuSans-Bold.ttf").c_str(), 32) : nullptr;
    Canvas c(renderer, font, bold);
    c.Fill(0, 0, width, height, background);

    c.Text("Vorlo level balance: levels " + std::to_string(rows.front().level) + " to " +
               std::to_string(rows.back().level) + ", " + std::to_string(seedCount) + " seed" +
               (seedCount == 1 ? "" : "s") + ", means per level (the bot plays)",
           60, 30, ink, true);
    // The heading takes 100 pixels and the panels share the rest: 2100 / 4 = 525 each.
    const int panelHeight = (height - 100) / 4;
    int top = 100;
    Panel(c, top, panelHeight, "Riding time per level", "s", rows,
          {{"mean time", blue, &LevelSummary::rideSeconds, false}}, true, {});
    top += panelHeight;
    Panel(c, top, panelHeight, "Jumps and tricks per level", "", rows,
          {{"jumps", blue, &LevelSummary::jumps, false}, {"tricks", orange, &LevelSummary::tricks, false}}, false, {});
    top += panelHeight;
    Panel(c, top, panelHeight, "Crashes and revives per level", "", rows,
          {{"crashes", red, &LevelSummary::crashes, true}, {"revives", green, &LevelSummary::revives, true}}, false, {});
    top += panelHeight;
    std::vector<std::pair<double, std::string>> prices;
    // Skaters with the same price share one line, labelled with the lowest id. The loop starts at
    // 1, so entry 0 gets no line.
    std::set<int> seen;
    for (size_t id = 1; id < Global::skaterPrices.size(); ++id) {
        const int price = Global::skaterPrices[id];
        if (seen.insert(price).second) prices.push_back({price, "skater " + std::to_string(id) + ": " + std::to_string(price)});
    }
    Panel(c, top, panelHeight, "Coins earned against the market's prices", "coins", rows,
          {{"coins earned", gold, &LevelSummary::coinsEarnedTotal, false}, {"balance", blue, &LevelSummary::balance, false}},
          false, prices, true);

    // Flushes drawing commands that may still be queued, so the surface is complete before it is
    // written.
    SDL_RenderPresent(renderer);
    std::error_code ec;
    // A bare file name has no folder to create. A failure here is not reported on its own; it
    // shows up when the PNG cannot be written.
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    const bool saved = IMG_SavePNG(surface, file.c_str()) == 0;
    if (!saved) error = std::string("cannot write ") + file.string() + ": " + SDL_GetError();
    if (font) TTF_CloseFont(font);
    if (bold) TTF_CloseFont(bold);
    // The renderer goes before the surface it draws on.
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
    return saved;
}
