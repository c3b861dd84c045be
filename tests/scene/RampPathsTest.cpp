#include <gtest/gtest.h>

#include <cmath>
#include <vector>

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

// Along a crossing the rider leans with the surface under it (upright on the flat, level with the wall up there;
// facing mirrored, the other way) and shows the pose of its place: the lip's where the wall meets the transition,
// the wall's on the upper half of the arc, the transition's on the lower half, the bottom's on the flat. Each
// transition reaches down to the flat.
TEST(RampPaths, EveryCrossingPointLeansWithTheSurfaceAndShowsThePoseOfItsPlace) {
    constexpr float degrees = 180.0f / 3.14159265f;
    struct Case { const char* name; std::vector<RampPaths::Point> path; float facing; size_t landing; };
    const auto normal = RampPaths::Normal();
    const auto reverse = RampPaths::Reverse();
    const Case cases[] = {{"normal", normal, 1.0f, 0}, {"reverse", reverse, -1.0f, reverse.size() - 1}};
    for (const Case& c : cases) {
        int onTheFlat = 0;
        for (size_t i = 0; i < c.path.size(); ++i) {
            const RampPaths::Point& p = c.path[i];
            const float x = std::fabs(p.position.x), y = p.position.y;
            const float side = p.position.x > 0.0f ? 1.0f : -1.0f;  // the right transition leans one way
            float lean;  // the surface's angle, degrees: 90 on the wall, 0 on the flat
            int pose;
            if (y >= RampPaths::lipHeight - 1e-4f) {
                lean = 90.0f;
                pose = RampPaths::poseLip;
            } else {
                const float below = -std::atan2(y - RampPaths::lipHeight, x - RampPaths::flatHalfWidth) * degrees;
                lean = 90.0f - below;
                pose = below < 45.0f - 1e-3f   ? RampPaths::poseWall
                       : below < 90.0f - 1e-3f ? RampPaths::poseTransition
                                               : RampPaths::poseBottom;
                if (pose == RampPaths::poseBottom) {
                    ++onTheFlat;
                    EXPECT_NEAR(x, RampPaths::flatHalfWidth, 1e-4f) << c.name << " point " << i;
                }
            }
            EXPECT_NEAR(p.rotZ, c.facing * side * lean, 0.01f) << c.name << " point " << i;
            if (i != c.landing) {
                EXPECT_EQ(p.spriteIndex, pose) << c.name << " point " << i;
            } else {
                EXPECT_EQ(p.spriteIndex, 0) << c.name << ": the landing point keeps the falling sprite";
            }
        }
        EXPECT_EQ(onTheFlat, 2) << c.name << ": both transitions reach the flat";
    }
}

// The entry: the rider pushes upright along the deck, drops over the edge leaning part-way and stands level with
// the wall on the lip where its first crossing begins; the entry from the right is the same motion mirrored, with
// the same tilts.
TEST(RampPaths, TheEntryDropsFromTheDeckOntoTheLipAndTheRightOneMirrorsTheLeft) {
    const auto left = RampPaths::StartLeft();
    const auto right = RampPaths::StartRight();
    ASSERT_EQ(left.size(), right.size());
    ASSERT_GE(left.size(), 3u);
    EXPECT_EQ(left.front().position, RampPaths::DefaultStartPosition());
    for (size_t i = 0; i < left.size(); ++i) {
        EXPECT_FLOAT_EQ(right[i].position.x, -left[i].position.x) << i;
        EXPECT_FLOAT_EQ(right[i].position.y, left[i].position.y) << i;
        EXPECT_FLOAT_EQ(right[i].rotZ, left[i].rotZ) << i;
        EXPECT_EQ(right[i].spriteIndex, left[i].spriteIndex) << i;
        if (i > 0) {
            EXPECT_LE(left[i].position.y, left[i - 1].position.y) << i << ": never up";
            EXPECT_GT(left[i].position.x, left[i - 1].position.x) << i << ": toward the ramp";
        }
        if (left[i].position.y == left.front().position.y) {
            EXPECT_FLOAT_EQ(left[i].rotZ, 0.0f) << i << ": upright on the deck";
            EXPECT_EQ(left[i].spriteIndex, RampPaths::posePush) << i;
        }
    }
    const RampPaths::Point& drop = left[left.size() - 2];
    EXPECT_LT(drop.position.y, left.front().position.y) << "over the edge";
    EXPECT_GT(drop.rotZ, 0.0f);
    EXPECT_LT(drop.rotZ, 90.0f);
    EXPECT_FLOAT_EQ(left.back().rotZ, 90.0f) << "level with the wall on the lip";
}

// A crash: from the landing point the rider tumbles down its side's wall and transition, turning the same step
// further than the surface at each point, then slides across the flat to a stop, sitting upright.
TEST(RampPaths, AFallTumblesDownItsSideEvenlyThenSitsOnTheFlat) {
    constexpr float degrees = 180.0f / 3.14159265f;
    const auto crossing = RampPaths::Normal();  // its curve starts on the right lip: index 1
    for (const bool leftSide : {true, false}) {
        SCOPED_TRACE(leftSide ? "left" : "right");
        const auto fall = leftSide ? RampPaths::FallLeft() : RampPaths::FallRight();
        const float side = leftSide ? -1.0f : 1.0f;
        ASSERT_GE(fall.size(), 3u);
        EXPECT_EQ(fall.front().position, RampPaths::LandingPoint(leftSide));
        EXPECT_FLOAT_EQ(fall.front().rotZ, 90.0f);
        // The tumble: the points of this side's transition, from the lip down to the bottom.
        std::vector<float> offsets;
        for (size_t i = 1; i + 1 < fall.size(); ++i) {
            const RampPaths::Point& p = fall[i];
            EXPECT_EQ(p.spriteIndex, RampPaths::poseTumble) << i;
            EXPECT_FLOAT_EQ(p.position.x, side * crossing[i].position.x) << i;
            EXPECT_FLOAT_EQ(p.position.y, crossing[i].position.y) << i;
            const float below =
                -std::atan2(p.position.y - RampPaths::lipHeight, std::fabs(p.position.x) - RampPaths::flatHalfWidth) * degrees;
            offsets.push_back(p.rotZ - (90.0f - below));
        }
        ASSERT_FALSE(offsets.empty());
        EXPECT_NEAR(fall[1].position.y, RampPaths::lipHeight, 1e-4f) << "from the lip";
        EXPECT_NEAR(fall[fall.size() - 2].position.y, RampPaths::riderOffset, 1e-4f) << "to the bottom";
        const float step = offsets[0];
        EXPECT_GT(step, 0.0f) << "turning forward";
        for (size_t k = 1; k < offsets.size(); ++k) EXPECT_NEAR(offsets[k] - offsets[k - 1], step, 0.01f) << k;
        EXPECT_GE(step * static_cast<float>(offsets.size()), 360.0f) << "over a whole turn by the bottom";
        const RampPaths::Point& stop = fall.back();
        EXPECT_EQ(stop.spriteIndex, RampPaths::poseSit);
        EXPECT_FLOAT_EQ(stop.rotZ, 0.0f);
        EXPECT_FLOAT_EQ(stop.position.y, RampPaths::riderOffset);
        EXPECT_LT(std::fabs(stop.position.x), RampPaths::flatHalfWidth) << "slid in toward the middle";
    }
}

}  // namespace
