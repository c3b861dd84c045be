#include <gtest/gtest.h>

#include <cmath>

#include "scene/RampPaths.h"

namespace {

TEST(RampPaths, LengthsMatchTheRideTiming) {
    struct Case { const char* name; std::vector<RampPaths::Point> path; float length; };
    const Case cases[] = {
        {"normal", RampPaths::Normal(), RampPaths::normalLength},
        {"reverse", RampPaths::Reverse(), RampPaths::reverseLength},
        {"fall left", RampPaths::FallLeft(), RampPaths::crashLength},
        {"fall right", RampPaths::FallRight(), RampPaths::crashLength},
    };
    for (const auto& c : cases) EXPECT_NEAR(RampPaths::Length(c.path), c.length, 1e-3f) << c.name;
}

TEST(RampPaths, EveryLaunchLeavesStraightUpFromAtOrAboveTheNextLandingPoint) {
    auto normal = RampPaths::Normal();    // walked first to last: right to left
    auto reverse = RampPaths::Reverse();  // walked last to first: left to right
    struct Case { const char* name; RampPaths::Point launch, beforeLaunch, nextStart; };
    const Case cases[] = {
        {"normal launch, reverse next", normal.back(), normal[normal.size() - 2], reverse.back()},
        {"reverse launch, normal next", reverse.front(), reverse[1], normal.front()},
    };
    for (const auto& c : cases) {
        EXPECT_FLOAT_EQ(c.launch.position.x, c.beforeLaunch.position.x) << c.name;  // the last stretch is vertical
        EXPECT_FLOAT_EQ(c.launch.position.x, c.nextStart.position.x) << c.name;
        EXPECT_GE(c.launch.position.y, c.nextStart.position.y) << c.name;
        EXPECT_EQ(c.nextStart.position, RampPaths::LandingPoint(c.nextStart.position.x < 0)) << c.name;
    }
    // Entry paths end where their crossing begins; crash paths begin at the landing point of their side.
    EXPECT_EQ(RampPaths::StartLeft().back().position, reverse.back().position);
    EXPECT_EQ(RampPaths::StartRight().back().position, normal.front().position);
    EXPECT_EQ(RampPaths::FallLeft().front().position, RampPaths::LandingPoint(true));
    EXPECT_EQ(RampPaths::FallRight().front().position, RampPaths::LandingPoint(false));
}

TEST(RampPaths, TheRiderStaysOnTheRidingSurface) {
    // Every crossing point lies 1.525 units from the surface: on a wall, the flat or a transition circle.
    for (const auto& p : RampPaths::Normal()) {
        float x = std::fabs(p.position.x), y = p.position.y;
        float distance;
        if (y >= RampPaths::lipHeight) {
            distance = RampPaths::flatHalfWidth + RampPaths::transitionRadius - x;  // the wall
        } else if (x <= RampPaths::flatHalfWidth) {
            distance = y;  // the flat
        } else {
            distance = RampPaths::transitionRadius -
                       std::hypot(x - RampPaths::flatHalfWidth, y - RampPaths::lipHeight);
        }
        EXPECT_NEAR(distance, RampPaths::riderOffset, 1e-3f);
        EXPECT_GE(p.spriteIndex, 0);
    }
}

}  // namespace
