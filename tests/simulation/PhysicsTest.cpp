/*
 * Checks how the physics world moves bodies and reports trigger entries while a scene is ticked at
 * 60 frames a second. A test places round bodies and box triggers, sets speeds or switches, runs
 * frames and compares positions with hand-worked motion, or reads the log a trigger's object
 * keeps. Positions go both ways: the world writes a moving body's place to its transform, and a
 * transform set by code carries the body along at the next frame. Gravity is 10 downwards unless a
 * test scales it away.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/BoxCollider2D.h"
#include "engine/CircleCollider2D.h"
#include "engine/PhysicsWorld.h"
#include "engine/Rigidbody2D.h"
#include "engine/Scene.h"

using namespace engine;

namespace {

constexpr double frame = 1.0 / 60.0;

// Counts the trigger entries its object hears of, with the entering collider's tag.
class TriggerLog : public Component {
public:
    std::vector<std::string> tags;
    std::vector<double> times;
    std::function<void(Collider2D&)> action;

protected:
    void OnTriggerEnter(Collider2D& other) override {
        tags.push_back(other.gameObject().tag);
        times.push_back(time().time);
        // Called inside the entry itself, after it has been logged, so an action may switch off
        // the collider that caused it without losing the record.
        if (action) action(other);
    }
};

class Physics : public ::testing::Test {
protected:
    // The name doubles as the tag, which is what the trigger log records and the tests compare.
    Rigidbody2D& Body(const std::string& name, Vector2 at, float radius = 0.25f) {
        GameObject& o = scene.CreateObject(name);
        o.tag = name;
        o.transform().localPosition = {at.x, at.y, 0};
        auto& rb = o.AddComponent<Rigidbody2D>();
        o.AddComponent<CircleCollider2D>().SetRadius(radius);
        return rb;
    }
    // A thin trigger like the ramp's: 7.5 wide, `height` high, centred at y.
    TriggerLog& Trigger(float y, float height = 0.1f) {
        GameObject& o = scene.CreateObject("Ramp");
        o.tag = "Ramp";
        o.transform().localPosition = {0, y, 0};
        auto& box = o.AddComponent<BoxCollider2D>();
        box.SetSize({7.5f, height});
        box.SetTrigger(true);
        return o.AddComponent<TriggerLog>();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) scene.Tick(frame);
    }

    // Members end in reverse order, so normally the world goes before the scene. Holding the scene
    // by pointer lets one test end it first.
    std::unique_ptr<Scene> ownedScene = std::make_unique<Scene>();
    Scene& scene = *ownedScene;
    PhysicsWorld physics{scene};
};

TEST_F(Physics, ImpulseLaunchPeaksAtVSquaredOverTwoGAndReturnsAfterTwoVOverG) {
    struct Case { float impulse; float peak; float flightSeconds; };
    // Mass 1, gravity 10: the ride's launch (speed 16) and the fastest launch the game needs (115 units/s,
    // just under Box2D's cap of 2 units per 1/60 s step).
    const Case cases[] = {{16.0f, 12.8f, 3.2f}, {115.0f, 661.25f, 23.0f}};
    // Peak is v² / 2g and flight time 2v / g: for 16 that is 256 / 20 = 12.8 units and 3.2 s, for
    // 115 it is 661.25 units and 23 s.
    for (const Case& c : cases) {
        Rigidbody2D& rb = Body("Rider" + std::to_string(static_cast<int>(c.impulse)), {0, 0});
        rb.SetMass(1.0f);
        scene.Start();
        rb.AddForce({0, c.impulse}, ForceMode2D::Impulse);
        float peak = 0.0f;
        int steps = 0;
        // The bound only ends the test if a body never comes back; the longer flight takes about
        // 1380 steps.
        while (steps < 100000) {
            scene.Tick(frame);
            ++steps;
            peak = std::max(peak, rb.transform().Position().y);
            // A body counts as landed only while falling, since it also starts at height 0.
            if (rb.velocity().y < 0 && rb.transform().Position().y <= 0) break;
        }
        const float oneStep = c.impulse / 60.0f;  // the farthest the body travels in one step
        EXPECT_NEAR(peak, c.peak, oneStep) << "impulse " << c.impulse;
        // Stepping may miss the top by part of a step, but must not carry the body above it.
        EXPECT_LT(peak, c.peak + 1e-3f) << "impulse " << c.impulse;
        EXPECT_NEAR(steps / 60.0, c.flightSeconds, 1.0 / 60.0 + 1e-6) << "impulse " << c.impulse;
        // Takes this rider out of the simulation before the next one is launched in the same
        // scene.
        rb.SetSimulated(false);
    }
}

TEST_F(Physics, BodiesCrossingAThinTriggerEnterItExactlyOnceAtAnySpeedFromEitherSide) {
    // The ramp is 0.1 high and a body 0.5 across, so they overlap along only 0.6 units of the way.
    // At 110 units/s a step covers 1.83, so a body can be above the ramp after one step and below
    // it after the next, and the entry must be found between them.
    TriggerLog& ramp = Trigger(0.0f);
    struct Case { float speed; float fromY; };
    std::vector<Case> cases;
    for (float speed : {3.0f, 12.0f, 30.0f, 60.0f, 110.0f, 119.0f, 180.0f, 250.0f}) {
        // Falling onto the ramp and rising through it, from starts that do not line the steps up with the ramp.
        for (float from : {4.37f, 4.0f, -4.37f, -4.0f}) cases.push_back({speed, from});
    }
    scene.Start();
    for (const Case& c : cases) {
        Rigidbody2D& rb = Body("Player1", {0, c.fromY});
        rb.SetGravityScale(0.0f);
        // Lets the new body settle into the world before the log is cleared, so that only the
        // crossing is counted.
        Frames(1);
        ramp.tags.clear();
        float direction = c.fromY > 0 ? -1.0f : 1.0f;
        rb.SetVelocity({0, direction * c.speed});
        // Box2D moves a body at most 2 units per step, whatever its speed.
        int steps = static_cast<int>(std::ceil(8.0f / std::min(c.speed, 120.0f) * 60.0f)) + 3;
        // Enough for 8 units of travel and 3 frames more, which takes a body starting at 4.37
        // beyond 3 on the other side. At speed 30 the 8 units need 16 frames.
        Frames(steps);
        // Comparing the whole list catches a missed entry and a double one alike.
        EXPECT_EQ(ramp.tags, std::vector<std::string>{"Player1"}) << "speed " << c.speed << " from " << c.fromY;
        // Multiplying by the direction makes the far side positive for falling and rising bodies.
        EXPECT_GT(rb.transform().Position().y * direction, 3.0f) << "the body went through: speed " << c.speed;
        rb.SetSimulated(false);
        rb.gameObject().SetActive(false);
    }
}

TEST_F(Physics, ABodyRestingInsideATriggerEntersOnceAndAgainOnlyAfterLeaving) {
    TriggerLog& ramp = Trigger(0.0f, 1.0f);
    Rigidbody2D& rb = Body("Player1", {0, 3});
    rb.SetGravityScale(0.0f);
    scene.Start();
    rb.SetVelocity({0, -6});
    Frames(30);  // 3 units: the centre is at 0 now
    rb.SetVelocity({0, 0});
    Frames(60);
    EXPECT_EQ(ramp.tags.size(), 1u);

    // Resizing the trigger around the resting body is no new entry.
    ramp.gameObject().GetComponent<BoxCollider2D>()->SetSize({7.5f, 2.0f});
    Frames(5);
    EXPECT_EQ(ramp.tags.size(), 1u);

    // One second at speed 6 takes the body up to 6, clear of the trigger, and the next second
    // brings it back to the centre for the second entry.
    rb.SetVelocity({0, 6});
    Frames(60);
    rb.SetVelocity({0, -6});
    Frames(60);
    EXPECT_EQ(ramp.tags.size(), 2u);
}

TEST_F(Physics, SwitchedOffCollidersAndBodiesEnterNothingAndSwitchingOnInsideIsAnEntry) {
    TriggerLog& ramp = Trigger(0.0f, 1.0f);
    Rigidbody2D& rb = Body("Player1", {0, 3});
    auto* collider = rb.gameObject().GetComponent<CircleCollider2D>();
    rb.SetGravityScale(0.0f);
    scene.Start();
    // Only the collider is off. The body is still simulated, so it goes on moving into the
    // trigger.
    collider->SetEnabled(false);
    rb.SetVelocity({0, -6});
    Frames(30);
    EXPECT_TRUE(ramp.tags.empty()) << "a switched-off collider passes unseen";
    rb.SetVelocity({0, 0});
    collider->SetEnabled(true);  // the rider's collider is armed at the peak
    Frames(2);
    EXPECT_EQ(ramp.tags.size(), 1u);

    ramp.gameObject().GetComponent<BoxCollider2D>()->SetEnabled(false);
    rb.transform().localPosition = {0, 3, 0};
    // Gives the world a frame to take over the new position while the trigger is off. Otherwise
    // the body could still count as inside when the trigger comes back.
    Frames(1);
    ramp.gameObject().GetComponent<BoxCollider2D>()->SetEnabled(true);
    // 10 frames at speed 60 carry the body from 3 down to -7, right through the trigger.
    rb.SetVelocity({0, -60});
    Frames(10);
    EXPECT_EQ(ramp.tags.size(), 2u) << "the trigger is live again";

    // A body that has rested for seconds still meets a trigger switched on around it.
    rb.SetVelocity({0, 0});
    rb.transform().localPosition = {0, 0, 0};
    ramp.gameObject().GetComponent<BoxCollider2D>()->SetEnabled(false);
    // Box2D puts bodies at rest to sleep, by default after half a second, and sleeping bodies look
    // for no new contacts. Three seconds is well past that.
    Frames(180);
    ramp.gameObject().GetComponent<BoxCollider2D>()->SetEnabled(true);
    Frames(2);
    EXPECT_EQ(ramp.tags.size(), 3u);
}

TEST_F(Physics, KinematicAndUnsimulatedBodiesStayPutAndFollowTheirObject) {
    struct Case { RigidbodyType2D type; bool simulated; };
    const Case cases[] = {{RigidbodyType2D::Kinematic, true},
                          {RigidbodyType2D::Dynamic, false},
                          {RigidbodyType2D::Kinematic, false}};
    std::vector<Rigidbody2D*> bodies;
    float x = 0.0f;
    for (const Case& c : cases) {
        Rigidbody2D& rb = Body("Body", {x, 5});
        rb.SetBodyType(c.type);
        rb.SetSimulated(c.simulated);
        bodies.push_back(&rb);
        // Keeps the bodies 10 units apart, so that none touches another.
        x += 10.0f;
    }
    // In these 2 s a falling body would drop about 20 units, so any pull of gravity would show.
    Frames(120);
    for (size_t i = 0; i < bodies.size(); ++i) {
        EXPECT_EQ(bodies[i]->transform().Position(), (Vector3{10.0f * i, 5, 0})) << "case " << i;
        EXPECT_EQ(bodies[i]->position(), (Vector2{10.0f * i, 5})) << "case " << i;
    }
    // A path animation moves the object by code; the body goes with it and, once simulated, starts from there.
    Rigidbody2D& rider = *bodies[2];
    rider.transform().localPosition = {3, 7, 0};
    Frames(1);
    EXPECT_EQ(rider.position(), (Vector2{3, 7}));
    rider.SetBodyType(RigidbodyType2D::Dynamic);
    rider.SetSimulated(true);
    // Half a second of falling is about 1.25 units, from 7 to about 5.75. A body starting from its
    // old place at height 5 would fail the column check, as its x was 20.
    Frames(30);
    EXPECT_FLOAT_EQ(rider.transform().Position().x, 3.0f);
    EXPECT_LT(rider.transform().Position().y, 6.0f);
}

TEST_F(Physics, FrozenXKeepsTheColumnAndCodeSetPositionsMoveTheColumn) {
    Rigidbody2D& rb = Body("Player1", {2, 0});
    rb.SetConstraints(RigidbodyConstraints2D::FreezePositionX);
    scene.Start();
    // The sideways part of the impulse must vanish in the speed as well as in the position. The
    // upward part gives about 20 x 0.5 - 1.25 = 8.75 units.
    rb.AddForce({7, 20}, ForceMode2D::Impulse);
    Frames(30);
    EXPECT_FLOAT_EQ(rb.transform().Position().x, 2.0f);
    EXPECT_GT(rb.transform().Position().y, 5.0f);
    EXPECT_EQ(rb.velocity().x, 0.0f);

    // The freeze holds the column the body is in and not the one it started in: after the move, x
    // stays at -4.
    rb.transform().localPosition = {-4, 1, 0};
    Frames(10);
    EXPECT_FLOAT_EQ(rb.transform().Position().x, -4.0f);
}

TEST_F(Physics, NothingMovesAtTimeScaleZero) {
    Rigidbody2D& rb = Body("Player1", {0, 0});
    scene.Start();
    rb.AddForce({0, 16}, ForceMode2D::Impulse);
    Frames(10);
    Vector3 at = rb.transform().Position();
    uint64_t steps = physics.StepCount();
    scene.GetTime().SetTimeScale(0.0f);
    Frames(60);
    EXPECT_EQ(rb.transform().Position(), at);
    // At scale zero no steps are run at all. After the pause one frame brings exactly one step, so
    // the paused second is not made up.
    EXPECT_EQ(physics.StepCount(), steps);
    scene.GetTime().SetTimeScale(1.0f);
    Frames(1);
    EXPECT_EQ(physics.StepCount(), steps + 1);
}

TEST_F(Physics, ATriggerHookMayStopTheBodyThatEnteredIt) {
    TriggerLog& ramp = Trigger(0.0f);
    Rigidbody2D& rb = Body("Player1", {0, 6});
    // Changes nearly everything about the body from within its own entry. The body is fetched
    // first, through the collider, and is switched out of the simulation last.
    ramp.action = [](Collider2D& other) {
        Rigidbody2D* body = other.attachedRigidbody();
        other.SetEnabled(false);
        body->SetVelocity({0, 0});
        body->SetBodyType(RigidbodyType2D::Kinematic);
        body->SetSimulated(false);
    };
    scene.Start();
    rb.SetVelocity({0, -30});
    Frames(60);
    ASSERT_EQ(ramp.tags.size(), 1u);
    float landed = rb.transform().Position().y;
    // The body covers about half a unit per step and touches with its edge, 0.25 from its centre,
    // so it has to stop within about a step of the ramp.
    EXPECT_LT(landed, 0.5f + 0.25f);
    EXPECT_GT(landed, -1.0f);
    Frames(60);
    EXPECT_EQ(rb.transform().Position().y, landed);
}

TEST_F(Physics, TheSceneOrTheWorldMayGoFirst) {
    Rigidbody2D& rb = Body("Player1", {0, 0});
    Trigger(-1.0f);
    Frames(5);
    // Makes sure the world really holds the body, so that the scene ends with something still in
    // it.
    EXPECT_TRUE(rb.IsInWorld());
    ownedScene.reset();  // the scene ends before its world
    // Zero frames never enter the loop, so the ended scene is not touched. What remains to be seen
    // is the world ending after the test body, with its scene gone.
    Frames(0);
    SUCCEED();
}

}  // namespace
