#include "scene/RampPaths.h"

#include <cmath>
#include <numbers>

namespace {
constexpr float pi = std::numbers::pi_v<float>;
constexpr float centreRadius = RampPaths::transitionRadius - RampPaths::riderOffset;  // 3.225
constexpr float wallX = RampPaths::flatHalfWidth + centreRadius;                       // 4.725
constexpr int arcSegments = 6;

// The shared curve from the right lip (at lip height) to the left lip, with tilts for facing 0.
std::vector<RampPaths::Point> Curve() {
    std::vector<RampPaths::Point> points;
    // Right transition: from the wall (angle 0 = pointing right) down to the bottom (angle -90).
    for (int i = 0; i <= arcSegments; ++i) {
        float a = -pi / 2 * static_cast<float>(i) / arcSegments;  // 0 .. -90 degrees
        float x = RampPaths::flatHalfWidth + centreRadius * std::cos(a);
        float y = RampPaths::lipHeight + centreRadius * std::sin(a);
        float tilt = 90.0f * (1.0f - static_cast<float>(i) / arcSegments);
        int pose = i == 0 ? RampPaths::poseLip : i < arcSegments / 2 ? RampPaths::poseWall
                   : i < arcSegments ? RampPaths::poseTransition : RampPaths::poseBottom;
        points.push_back({{x, y, 0}, tilt, pose});
    }
    // Left transition, mirrored, from the bottom up to the wall.
    for (int i = arcSegments; i >= 0; --i) {
        float a = -pi / 2 * static_cast<float>(i) / arcSegments;
        float x = -(RampPaths::flatHalfWidth + centreRadius * std::cos(a));
        float y = RampPaths::lipHeight + centreRadius * std::sin(a);
        float tilt = -90.0f * (1.0f - static_cast<float>(i) / arcSegments);
        int pose = i == 0 ? RampPaths::poseLip : i < arcSegments / 2 ? RampPaths::poseWall
                   : i < arcSegments ? RampPaths::poseTransition : RampPaths::poseBottom;
        points.push_back({{x, y, 0}, tilt, pose});
    }
    return points;
}

// A crossing: the curve with a straight rise above the lip at each end (a wall start and a launch).
std::vector<RampPaths::Point> WithRises(float rightRise, float leftRise, float sign) {
    std::vector<RampPaths::Point> points;
    points.push_back({{wallX, RampPaths::lipHeight + rightRise, 0}, sign * 90.0f, RampPaths::poseLip});
    for (const RampPaths::Point& p : Curve()) points.push_back({p.position, sign * p.rotZ, p.spriteIndex});
    points.push_back({{-wallX, RampPaths::lipHeight + leftRise, 0}, sign * -90.0f, RampPaths::poseLip});
    return points;
}

// Both crossings land at the same height on either wall: the landing rise. The rest of each crossing's length
// goes into its launch rise, so a launch always leaves from at or above the next landing point.
float CurveLength() {
    static const float length = RampPaths::Length(Curve());
    return length;
}
float LandingRise() { return (RampPaths::reverseLength - CurveLength()) / 2.0f; }
float NormalLaunchRise() { return RampPaths::normalLength - CurveLength() - LandingRise(); }

// The same motion on the other side of the ramp. The facing mirrors with it, so the tilts keep their values.
RampPaths::Point Mirrored(RampPaths::Point p) {
    p.position.x = -p.position.x;
    return p;
}

}  // namespace

float RampPaths::Length(const std::vector<Point>& path) {
    float total = 0.0f;
    for (size_t i = 1; i < path.size(); ++i) total += engine::Vector3::Distance(path[i - 1].position, path[i].position);
    return total;
}

// The landing point of a crossing keeps the rider's falling sprite (index 0): the rider takes its tilt at the peak.
std::vector<RampPaths::Point> RampPaths::Normal() {
    // Starts on the right landing point, launches from the left wall.
    std::vector<Point> points = WithRises(LandingRise(), NormalLaunchRise(), 1.0f);
    points.front().spriteIndex = 0;
    return points;
}

std::vector<RampPaths::Point> RampPaths::Reverse() {
    // Walked last to first with the facing mirrored: starts on the left landing point, launches from the right.
    std::vector<Point> points = WithRises(LandingRise(), LandingRise(), -1.0f);
    points.back().spriteIndex = 0;
    return points;
}

engine::Vector3 RampPaths::DefaultStartPosition() { return {-6.9f, lipHeight + riderOffset, 0.0f}; }

engine::Vector3 RampPaths::LandingPoint(bool leftSide) {
    return {leftSide ? -wallX : wallX, lipHeight + LandingRise(), 0.0f};
}

std::vector<RampPaths::Point> RampPaths::StartLeft() {
    // Facing mirrored (left to right): positive tilts lean the rider's head to the right.
    engine::Vector3 start = DefaultStartPosition();
    engine::Vector3 lip = LandingPoint(true);
    return {
        {start, 0.0f, posePush},
        {{-5.9f, start.y, 0}, 0.0f, posePush},
        {{-5.05f, start.y - 0.35f, 0}, 45.0f, poseLip},
        {lip, 90.0f, poseLip},
    };
}

std::vector<RampPaths::Point> RampPaths::StartRight() {
    std::vector<Point> points;
    for (const Point& p : StartLeft()) points.push_back(Mirrored(p));
    // Mirrored to the right deck, the rider ends on the lip where the normal path begins.
    points.back().position = LandingPoint(false);
    return points;
}

namespace {
// From the landing point of one side down its wall and transition, tumbling, then sliding on the flat to a stop.
std::vector<RampPaths::Point> Fall(bool leftSide) {
    const float side = leftSide ? -1.0f : 1.0f;
    std::vector<RampPaths::Point> points;
    points.push_back({RampPaths::LandingPoint(leftSide), 90.0f, RampPaths::poseTumble});
    std::vector<RampPaths::Point> curve = Curve();
    float spin = 0.0f;
    for (int i = 0; i <= arcSegments; ++i) {
        spin += 60.0f;
        RampPaths::Point p = curve[static_cast<size_t>(i)];
        p.position.x *= side;
        points.push_back({p.position, p.rotZ + spin, RampPaths::poseTumble});
    }
    engine::Vector3 bottom = points.back().position;
    float remaining = RampPaths::crashLength - RampPaths::Length(points);
    points.push_back({{bottom.x - side * remaining, bottom.y, 0}, 0.0f, RampPaths::poseSit});
    return points;
}
}  // namespace

std::vector<RampPaths::Point> RampPaths::FallRight() { return Fall(false); }
std::vector<RampPaths::Point> RampPaths::FallLeft() { return Fall(true); }
