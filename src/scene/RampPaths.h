#pragma once
#include <vector>

#include "engine/Vector3.h"

// The rider's paths over the half-pipe, in world units with the origin at the lowest point of the riding
// surface (the ramp sprite's pivot). Points are the rider's centre, 1.525 units off the surface: flat bottom
// from x = -1.5 to 1.5, quarter-circle transitions of radius 4.75 centred at (+-1.5, 4.75), vertical walls up to
// the lips at x = +-6.25, y = 4.75.
//
// Crossing lengths are fixed by the ride's timing: 14.33218 units right to left, 13.56792 units left to right.
// Both run the same curve; the difference is the straight rise above the lip at the launch end, so each launch
// leaves straight up from the wall and each landing point lies straight below the previous launch.
class RampPaths {
public:
    struct Point {
        engine::Vector3 position;
        float rotZ = 0.0f;
        int spriteIndex = 0;
    };

    static constexpr float riderOffset = 1.525f;        // rider centre above the riding surface
    static constexpr float transitionRadius = 4.75f;
    static constexpr float flatHalfWidth = 1.5f;
    static constexpr float lipHeight = 4.75f;
    static constexpr float normalLength = 14.33218f;    // right to left (leftToRight false)
    static constexpr float reverseLength = 13.56792f;   // left to right (leftToRight true)
    static constexpr float crashLength = 7.619501f;

    // Pose indexes of the sprite sets used along the paths.
    static constexpr int poseBottom = 5, poseTransition = 6, poseWall = 7, poseLip = 8;
    static constexpr int poseTumble = 20, poseSit = 21, posePush = 22;

    // wayPointsNormal: right lip to left lip, walked in order with facing 0.
    static std::vector<Point> Normal();
    // wayPointsReverse: the list is stored right to left (as the normal one) and walked last to first with the
    // facing mirrored, so its tilts have the opposite sign.
    static std::vector<Point> Reverse();
    // Entry paths from the rider's start on a deck down to the lip where the first crossing begins.
    static std::vector<Point> StartLeft();   // leftToRight true: from the left deck
    static std::vector<Point> StartRight();  // leftToRight false: from the right deck
    // Crash paths: from the landing point down the wall, tumbling, to a stop on the flat.
    static std::vector<Point> FallLeft();    // landing on the left wall (leftToRight true after the peak)
    static std::vector<Point> FallRight();   // landing on the right wall

    // The rider's start on the left deck.
    static engine::Vector3 DefaultStartPosition();
    // Where the ramp trigger of each side sits: straight below the lip's landing point.
    static engine::Vector3 LandingPoint(bool leftSide);

    static float Length(const std::vector<Point>& path);
};
