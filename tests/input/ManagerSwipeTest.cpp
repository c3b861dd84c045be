/*
 * Plays scripted touches and mouse moves through a ticking scene and checks which swipe the
 * detector reports, both to callers that poll and to subscribed handlers. The fixture builds a
 * scene with one detector at a chosen density; injected input is then seen in the next frame, and
 * queries are made after that frame. Detection is reached through static functions that use the
 * current detector's settings, so a test builds its detector before it asks anything. Input,
 * device profile and subscriptions outlive a test's scene and are put back after each test.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "engine/Device.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/InputInjector.h"
#include "engine/Scene.h"
#include "engine/Time.h"
#include "input/ManagerSwipe.h"

using engine::Vector2;

namespace {

// The timing test relies on this step: 30 frames from press to lift make 0.5 seconds.
constexpr double frameSeconds = 1.0 / 60.0;
const Vector2 pressPoint{500.0f, 800.0f};

// A swipe of `length` pixels, `degrees` clockwise from straight up (screen y upwards).
Vector2 At(float degrees, float length = 200.0f) {
    // The angle starts at straight up and runs clockwise, so x takes the sine and y the cosine: 90
    // degrees gives (200, 0), a swipe to the right.
    const double r = degrees * std::numbers::pi / 180.0;
    return {static_cast<float>(length * std::sin(r)), static_cast<float>(length * std::cos(r))};
}

// Gives a direction as a word, so a failed comparison prints "UpLeft" and not a number. The list
// is indexed by the enum's value and must keep the enum's order, which differs from that of
// CardinalDirections.
const char* Name(Swipe swipe) {
    static const char* names[] = {"None",  "Up",     "Down",     "Left",     "Right",
                                  "UpLeft", "UpRight", "DownLeft", "DownRight"};
    return names[static_cast<int>(swipe)];
}

// One scene with a detector and the application's input, at the density the test asks for.
class ManagerSwipeTest : public ::testing::Test {
protected:
    // The profile is saved before Build replaces it, and input left by an earlier test is dropped.
    void SetUp() override {
        savedDevice = engine::Device::Get();
        engine::Input::Main().Reset();
    }
    // Handlers go first: they hold references to vectors local to the test body, which are already
    // gone when this runs.
    void TearDown() override {
        for (ManagerSwipe::SubscriptionId id : subscriptions) ManagerSwipe::UnsubscribeOnSwipeDetected(id);
        scene.reset();
        engine::Input::Main().Reset();
        engine::Device::Configure(savedDevice);
    }

    // Replaces the scene and its detector; a test may call it several times. By default no density
    // is known, so lengths count at 72 dpi and the minimum of 0.5 cm is about 14.17 pixels. The
    // settings are written before Start and the first frame, so no frame of the scene runs with
    // others.
    ManagerSwipe& Build(float dpi = 0.0f, float minLength = 0.5f, bool eight = false, bool atMinLength = false) {
        engine::Device::Profile profile;
        profile.dpi = dpi;
        engine::Device::Configure(profile);
        engine::Input::Main().Reset();
        // The previous scene is released here, before the new detector is created below.
        scene = std::make_unique<engine::Scene>();
        scene->AddSystem(&engine::Input::Main());
        detector = &scene->CreateObject("Swipe").AddComponent<ManagerSwipe>();
        detector->minSwipeLength = minLength;
        detector->useEightDirections = eight;
        detector->triggerSwipeAtMinLength = atMinLength;
        scene->Start();
        Frame();
        return *detector;
    }
    void Frame(int n = 1) {
        for (int i = 0; i < n; ++i) scene->Tick(frameSeconds);
    }
    // A frame in which a caller polls, as one that uses the queries without the event does every frame.
    void PolledFrame(int n = 1) {
        // The poll comes after the tick, so it sees that frame's input. With no handler subscribed
        // the detection runs only when polled, and a press in an unpolled frame would be missed.
        for (int i = 0; i < n; ++i) {
            Frame();
            ManagerSwipe::DetectSwipe();
        }
    }
    // The handler keeps a reference to the caller's vector, which must live as long as swipes can
    // be raised. The id is kept so that TearDown can remove the handler even when an assertion
    // ends the test early.
    ManagerSwipe::SubscriptionId Subscribe(std::vector<Swipe>& calls) {
        const auto id = ManagerSwipe::SubscribeOnSwipeDetected([&calls](Swipe swipe, Vector2) { calls.push_back(swipe); });
        subscriptions.push_back(id);
        return id;
    }
    void Unsubscribe(ManagerSwipe::SubscriptionId id) {
        ManagerSwipe::UnsubscribeOnSwipeDetected(id);
        // Forgotten here as well, so that TearDown does not unsubscribe the same id a second time.
        std::erase(subscriptions, id);
    }

    // Finger 0 down at the press point, held `heldFrames` frames, then lifted at press point + swipe, polled in
    // every frame but the lift's, which is the current one after the call.
    void SwipeBy(Vector2 swipe, int heldFrames = 3) {
        // No move is injected on the way: the lift alone carries the end point, and the swipe is
        // the difference between press and lift. With the default of three held frames the lift
        // falls in the fifth frame.
        engine::InputInjector inject;
        inject.TouchDown(0, pressPoint);
        PolledFrame();
        PolledFrame(heldFrames);
        inject.TouchUp(0, pressPoint + swipe);
        // Left unpolled, so that the caller's own query is the first to run the detection on the
        // lift.
        Frame();
    }
    // The direction polled in the lift's frame.
    Swipe Classified(Vector2 swipe) {
        SwipeBy(swipe);
        // Without a subscriber nothing has measured the lift yet, so the step must run before the
        // direction is read.
        ManagerSwipe::DetectSwipe();
        const Swipe result = ManagerSwipe::SwipeDirection();
        Frame();  // the finger is gone
        return result;
    }

    engine::Device::Profile savedDevice;
    std::unique_ptr<engine::Scene> scene;
    // Owned by its object in the scene: the pointer is stale once that object is destroyed or
    // Build has replaced the scene.
    ManagerSwipe* detector = nullptr;
    std::vector<ManagerSwipe::SubscriptionId> subscriptions;
};

TEST_F(ManagerSwipeTest, DirectionsAreTriedInTheirOrderWithUnnormalisedDiagonals) {
    const std::vector<std::pair<Swipe, Vector2>> expected = {
        {Swipe::Up, {0, 1}},         {Swipe::Down, {0, -1}},     {Swipe::Right, {1, 0}},
        {Swipe::Left, {-1, 0}},      {Swipe::UpRight, {1, 1}},   {Swipe::UpLeft, {-1, 1}},
        {Swipe::DownRight, {1, -1}}, {Swipe::DownLeft, {-1, -1}},
    };
    // Guards the indexing below against a shorter table.
    ASSERT_EQ(ManagerSwipe::CardinalDirections().size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(ManagerSwipe::CardinalDirections()[i].first, expected[i].first) << i;
        EXPECT_EQ(ManagerSwipe::CardinalDirections()[i].second, expected[i].second) << i;
    }
    // The two ends of the enum are pinned because Name uses its values as indexes from 0 to 8.
    EXPECT_EQ(static_cast<int>(Swipe::None), 0);
    EXPECT_EQ(static_cast<int>(Swipe::DownRight), 8);
}

// Every direction of the table, through the finger's whole path (press, hold, lift) and the polling step.
TEST_F(ManagerSwipeTest, SwipesAreClassifiedByTheirAngle) {
    struct Case {
        bool eight;
        float degrees;  // clockwise from straight up
        Swipe expected;
    };
    // The cases sit close to both sides of each boundary. With four directions the boundary is at
    // 60 degrees from the vertical, whose cosine is 0.5: at 45 degrees both Up and Right reach
    // 0.71, and Up wins by its place in the table. That is why the vertical directions are twice
    // as wide as the horizontal ones.
    const Case cases[] = {
        // Eight directions: axes within 25.04 degrees, diagonals between 25.04 and 64.96 from the vertical.
        {true, 0.0f, Swipe::Up},         {true, 20.0f, Swipe::Up},         {true, 24.9f, Swipe::Up},
        {true, 25.2f, Swipe::UpRight},   {true, 30.0f, Swipe::UpRight},    {true, 45.0f, Swipe::UpRight},
        {true, 64.8f, Swipe::UpRight},   {true, 65.2f, Swipe::Right},      {true, 70.0f, Swipe::Right},
        {true, 90.0f, Swipe::Right},     {true, 115.0f, Swipe::Right},     {true, 115.2f, Swipe::DownRight},
        {true, 135.0f, Swipe::DownRight}, {true, 154.8f, Swipe::DownRight}, {true, 155.2f, Swipe::Down},
        {true, 180.0f, Swipe::Down},     {true, 205.0f, Swipe::Down},      {true, 205.2f, Swipe::DownLeft},
        {true, 225.0f, Swipe::DownLeft}, {true, 244.8f, Swipe::DownLeft},  {true, 245.2f, Swipe::Left},
        {true, 270.0f, Swipe::Left},     {true, 294.8f, Swipe::Left},      {true, 295.2f, Swipe::UpLeft},
        {true, 315.0f, Swipe::UpLeft},   {true, 334.8f, Swipe::UpLeft},    {true, 335.2f, Swipe::Up},
        // Four directions: Up and Down take 120 degrees each, Right and Left the remaining 60; never a diagonal.
        {false, 0.0f, Swipe::Up},        {false, 45.0f, Swipe::Up},        {false, 50.0f, Swipe::Up},
        {false, 59.8f, Swipe::Up},       {false, 60.2f, Swipe::Right},     {false, 70.0f, Swipe::Right},
        {false, 90.0f, Swipe::Right},    {false, 119.8f, Swipe::Right},    {false, 120.2f, Swipe::Down},
        {false, 135.0f, Swipe::Down},    {false, 180.0f, Swipe::Down},     {false, 225.0f, Swipe::Down},
        {false, 239.8f, Swipe::Down},    {false, 240.2f, Swipe::Left},     {false, 270.0f, Swipe::Left},
        {false, 299.8f, Swipe::Left},    {false, 300.2f, Swipe::Up},       {false, 315.0f, Swipe::Up},
    };
    // One detector serves all cases of a mode, so a direction left over from the swipe before
    // would show up as a wrong result.
    for (bool eight : {true, false}) {
        Build(0.0f, 0.5f, eight);
        for (const Case& c : cases) {
            if (c.eight != eight) continue;
            EXPECT_STREQ(Name(Classified(At(c.degrees))), Name(c.expected))
                << (eight ? "eight" : "four") << " directions, " << c.degrees << " degrees";
        }
    }
}

// The classification alone, on vectors: it normalises the swipe, so only the angle counts, and the zero vector
// has no direction.
TEST_F(ManagerSwipeTest, ClassificationNormalisesTheSwipe) {
    // No touch is played here, but the classification still takes its mode from the current
    // detector.
    Build(0.0f, 0.5f, true);
    for (float length : {0.01f, 1.0f, 5000.0f}) {
        EXPECT_EQ(ManagerSwipe::GetSwipeDirByTouch(At(20.0f, length)), Swipe::Up) << length;
        EXPECT_EQ(ManagerSwipe::GetSwipeDirByTouch(At(30.0f, length)), Swipe::UpRight) << length;
    }
    EXPECT_EQ(ManagerSwipe::GetSwipeDirByTouch({0, 0}), Swipe::None);
    // The test itself: strictly above the threshold.
    EXPECT_FALSE(ManagerSwipe::IsDirection({ManagerSwipe::eightDirAngle, 0}, {1, 0}));
    // Against (1, 0) only the vector's x counts, so the threshold itself can be fed in; nextafter
    // gives the very next float above it, the smallest value that may pass.
    EXPECT_TRUE(ManagerSwipe::IsDirection({std::nextafter(ManagerSwipe::eightDirAngle, 1.0f), 0}, {1, 0}));
    // IsDirection chooses its threshold by the mode, so the four-direction one needs a detector in
    // that mode.
    Build(0.0f, 0.5f, false);
    EXPECT_FALSE(ManagerSwipe::IsDirection({ManagerSwipe::fourDirAngle, 0}, {1, 0}));
    EXPECT_TRUE(ManagerSwipe::IsDirection({std::nextafter(ManagerSwipe::fourDirAngle, 1.0f), 0}, {1, 0}));
}

// The minimum length is in centimetres at the screen's density, 72 dpi when the device reports none.
TEST_F(ManagerSwipeTest, TheMinimumLengthFollowsTheDensity) {
    struct Case {
        float dpi;
        float pixels;
        bool longEnough;
    };
    // The limit in pixels is 0.5 * dpi / 2.54. At 320 dpi that is 62.99, which the last two cases
    // enclose.
    const Case cases[] = {
        {0.0f, 14.2f, true},   // 0.5 cm at 72 dpi is 14.17 pixels
        {0.0f, 14.1f, false},
        {0.0f, 13.0f, false},
        {160.0f, 31.6f, true},  // at 160 dpi, 31.50 pixels
        {160.0f, 31.4f, false},
        {320.0f, 63.1f, true},
        {320.0f, 62.9f, false},
    };
    for (const Case& c : cases) {
        Build(c.dpi);
        // A profile with dpi 0 stands for an unknown density; the detector then counts with 72.
        const float expectedDpi = c.dpi == 0.0f ? 72.0f : c.dpi;
        EXPECT_FLOAT_EQ(ManagerSwipe::Dpcm(), expectedDpi / 2.54f) << c.dpi;
        EXPECT_EQ(Classified({c.pixels, 0.0f}), c.longEnough ? Swipe::Right : Swipe::None)
            << c.pixels << " pixels at " << c.dpi << " dpi";
    }
}

TEST_F(ManagerSwipeTest, ASwipeExactlyAsLongAsTheMinimumCounts) {
    Build(0.0f);
    const float pixels = 40.0f;
    // 40 pixels at 72 dpi are about 1.41 cm. Whole pixels keep the press and lift coordinates
    // exact in a float, so the measured length is exactly 40 and can meet the minimum without a
    // tolerance.
    detector->minSwipeLength = pixels / ManagerSwipe::Dpcm();
    EXPECT_EQ(Classified({0.0f, pixels}), Swipe::Up);
    // One float step more is already too long a minimum: the comparison has no slack.
    detector->minSwipeLength = std::nextafter(pixels / ManagerSwipe::Dpcm(), 100.0f);
    EXPECT_EQ(Classified({0.0f, pixels}), Swipe::None);
}

TEST_F(ManagerSwipeTest, PollingAgreesWithinTheLiftFrameAndForgetsAfterIt) {
    Build();
    SwipeBy({0.0f, 300.0f});
    // The first query measures the lift; those after it in the same frame must give the same
    // answer, and asking for another direction must not clear it.
    EXPECT_TRUE(ManagerSwipe::IsSwipingUp());
    EXPECT_FALSE(ManagerSwipe::IsSwipingRight());
    EXPECT_TRUE(ManagerSwipe::IsSwiping());
    EXPECT_TRUE(ManagerSwipe::IsSwipingUp()) << "later steps of the frame keep the direction";
    Frame();
    // The finger is gone in this frame, and with it the direction.
    EXPECT_FALSE(ManagerSwipe::IsSwipingUp());
    EXPECT_FALSE(ManagerSwipe::IsSwiping());
}

TEST_F(ManagerSwipeTest, ShorthandsAskForTheirOwnDirection) {
    Build(0.0f, 0.5f, true);
    struct Case {
        float degrees;
        bool (*query)();
    };
    const Case cases[] = {
        {0.0f, &ManagerSwipe::IsSwipingUp},         {180.0f, &ManagerSwipe::IsSwipingDown},
        {270.0f, &ManagerSwipe::IsSwipingLeft},     {90.0f, &ManagerSwipe::IsSwipingRight},
        {315.0f, &ManagerSwipe::IsSwipingUpLeft},   {45.0f, &ManagerSwipe::IsSwipingUpRight},
        {225.0f, &ManagerSwipe::IsSwipingDownLeft}, {135.0f, &ManagerSwipe::IsSwipingDownRight},
    };
    for (const Case& swiped : cases) {
        SwipeBy(At(swiped.degrees));
        // Each swipe is put to all eight queries within its lift frame, and only the one for its
        // own direction may say yes. The function pointers serve as identity, so the expected
        // answer needs no second table.
        for (const Case& asked : cases) {
            EXPECT_EQ(asked.query(), asked.query == swiped.query) << swiped.degrees << " asked " << asked.degrees;
        }
        // Moves past the lift, so the next press starts a new touch.
        Frame();
    }
}

TEST_F(ManagerSwipeTest, TheEventFiresOnceInTheLiftFrameWithTheSwipeTimesItsDuration) {
    Build();
    std::vector<Swipe> calls;
    std::vector<Vector2> velocities;
    EXPECT_FALSE(ManagerSwipe::AutoDetectSwipes());
    // Subscribed directly because the helper drops the velocity; the id still goes on the list
    // that TearDown clears.
    subscriptions.push_back(ManagerSwipe::SubscribeOnSwipeDetected([&](Swipe swipe, Vector2 velocity) {
        calls.push_back(swipe);
        velocities.push_back(velocity);
    }));
    EXPECT_TRUE(ManagerSwipe::AutoDetectSwipes());

    engine::InputInjector inject;
    inject.TouchDown(0, pressPoint);
    Frame();
    // Time of the frame that saw the press, from which the detector counts as well.
    const double start = scene->GetTime().time;
    // 29 held frames and the lift's frame make 30 / 60 = 0.5 seconds.
    Frame(29);
    EXPECT_TRUE(calls.empty()) << "nothing while the finger is down";
    const Vector2 swipe{-150.0f, 20.0f};
    inject.TouchUp(0, pressPoint + swipe);
    Frame();
    const double duration = scene->GetTime().time - start;
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0], Swipe::Left);
    EXPECT_EQ(ManagerSwipe::SwipeDirection(), Swipe::Left);
    EXPECT_NEAR(duration, 0.5, 1e-6);
    // The value is the swipe multiplied by its duration, not divided by it: (-150, 20) over 0.5
    // seconds gives (-75, 10).
    EXPECT_NEAR(velocities[0].x, swipe.x * duration, 1e-3);
    EXPECT_NEAR(velocities[0].y, swipe.y * duration, 1e-3);
    EXPECT_EQ(ManagerSwipe::SwipeVelocity(), velocities[0]);
    EXPECT_TRUE(ManagerSwipe::IsSwipingLeft());
    EXPECT_EQ(calls.size(), 1u) << "a poll in the same frame does not raise it again";
    Frame(3);
    EXPECT_EQ(calls.size(), 1u);
    EXPECT_EQ(ManagerSwipe::SwipeDirection(), Swipe::None);
}

TEST_F(ManagerSwipeTest, UnsubscribingOneHandlerStopsTheDetectionForAll) {
    Build();
    std::vector<Swipe> first, second;
    Subscribe(first);
    const auto secondId = Subscribe(second);
    // Both the subscription and the polls run the detection here, yet each handler is called just
    // once for the lift.
    SwipeBy({0.0f, 100.0f});
    EXPECT_EQ(first, std::vector<Swipe>{Swipe::Up});
    EXPECT_EQ(second, std::vector<Swipe>{Swipe::Up});
    Frame();

    // The later handler goes: the one subscribed before it stays.
    Unsubscribe(secondId);
    // Removing any handler switches the per-frame detection off, even with another still
    // subscribed.
    EXPECT_FALSE(ManagerSwipe::AutoDetectSwipes());
    SwipeBy({0.0f, -100.0f});
    EXPECT_EQ(first.size(), 1u) << "no per-frame detection any more";
    // SwipeBy leaves the lift's frame unpolled, so the swipe is still unmeasured at this point.
    // This query runs the step, which finds the swipe and also calls the remaining handler.
    EXPECT_TRUE(ManagerSwipe::IsSwipingDown());
    EXPECT_EQ(first, (std::vector<Swipe>{Swipe::Up, Swipe::Down})) << "reached through the poll's step";
    EXPECT_EQ(second.size(), 1u);
}

TEST_F(ManagerSwipeTest, AZeroMinimumReportsATapAsASwipeWithoutDirection) {
    // With a minimum of 0 a tap of length 0 is long enough and raises the event, but a zero vector
    // has no direction, so the handler gets None and IsSwiping stays false.
    Build(0.0f, 0.0f);
    std::vector<Swipe> calls;
    Subscribe(calls);
    SwipeBy({0.0f, 0.0f});
    EXPECT_EQ(calls, std::vector<Swipe>{Swipe::None});
    EXPECT_FALSE(ManagerSwipe::IsSwiping());
}

TEST_F(ManagerSwipeTest, OnlyTheFirstFingerCounts) {
    Build();
    engine::InputInjector inject;
    inject.TouchDown(0, pressPoint);
    PolledFrame();
    // The second finger travels 800 pixels to the right while the first stays down; had it been
    // measured, the answer would be Right.
    inject.TouchDown(1, {100.0f, 100.0f});
    PolledFrame();
    inject.TouchUp(1, {900.0f, 100.0f});  // a long swipe of the second finger
    Frame();
    EXPECT_FALSE(ManagerSwipe::IsSwiping());
    EXPECT_FALSE(ManagerSwipe::IsSwipingRight());
    // The first finger's swipe still runs from its own press, untouched by the other finger's
    // lift: 120 pixels down.
    inject.TouchUp(0, pressPoint + Vector2{0.0f, -120.0f});
    Frame();
    EXPECT_TRUE(ManagerSwipe::IsSwipingDown());
}

TEST_F(ManagerSwipeTest, ACancelledTouchGivesNoSwipe) {
    Build();
    std::vector<Swipe> calls;
    Subscribe(calls);
    engine::InputInjector inject;
    inject.TouchDown(0, pressPoint);
    Frame();
    // 400 pixels are far beyond the minimum of about 14, so only the cancel can be what keeps the
    // swipe from counting.
    inject.TouchMove(0, pressPoint + Vector2{400.0f, 0.0f});
    Frame();
    inject.TouchCancel(0);
    Frame();
    EXPECT_TRUE(calls.empty());
    EXPECT_FALSE(ManagerSwipe::IsSwiping());
}

// With triggerSwipeAtMinLength the swipe fires while the finger is down, once it has gone far enough, and the
// direction stays for the rest of the touch whatever the finger does after it.
TEST_F(ManagerSwipeTest, TriggeringAtTheMinimumFiresBeforeTheLift) {
    Build(0.0f, 0.5f, false, true);
    std::vector<Swipe> calls;
    Subscribe(calls);
    engine::InputInjector inject;
    inject.TouchDown(0, pressPoint);
    Frame();
    EXPECT_EQ(ManagerSwipe::SwipeDirection(), Swipe::None);
    inject.TouchMove(0, pressPoint + Vector2{8.0f, 0.0f});  // 0.28 cm: not yet
    Frame();
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(ManagerSwipe::SwipeDirection(), Swipe::None);
    // 20 pixels at 72 dpi are about 0.71 cm, past the minimum of 0.5, so the event comes with the
    // finger still down.
    inject.TouchMove(0, pressPoint + Vector2{20.0f, 0.0f});
    Frame();
    EXPECT_EQ(calls, std::vector<Swipe>{Swipe::Right});
    inject.TouchMove(0, pressPoint + Vector2{20.0f, 300.0f});  // turned upwards: the touch has its swipe
    Frame(2);
    // Measured again from the press, (20, 300) would be Up; Right shows that the first result is
    // kept.
    EXPECT_TRUE(ManagerSwipe::IsSwipingRight());
    inject.TouchUp(0, pressPoint + Vector2{20.0f, 300.0f});
    Frame();
    EXPECT_EQ(calls, std::vector<Swipe>{Swipe::Right}) << "the lift does not fire again";
    EXPECT_EQ(ManagerSwipe::SwipeDirection(), Swipe::Right);
    // The direction lasts through the lift's frame and is cleared in the one after it.
    Frame();
    EXPECT_EQ(ManagerSwipe::SwipeDirection(), Swipe::None);

    // A short touch keeps None through its lift.
    SwipeBy({5.0f, 0.0f});
    EXPECT_TRUE(calls.size() == 1u);
    EXPECT_EQ(ManagerSwipe::SwipeDirection(), Swipe::None);
}

TEST_F(ManagerSwipeTest, WithoutTriggeringAtTheMinimumAHeldFingerIsNotMeasured) {
    Build();
    std::vector<Swipe> calls;
    Subscribe(calls);
    engine::InputInjector inject;
    inject.TouchDown(0, pressPoint);
    Frame();
    // The move goes right and the lift below lies upwards, so the result tells which of the two
    // points was measured.
    inject.TouchMove(0, pressPoint + Vector2{300.0f, 0.0f});
    Frame(3);
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(ManagerSwipe::SwipeDirection(), Swipe::None);
    inject.TouchUp(0, pressPoint + Vector2{0.0f, 300.0f});  // measured to the lift point
    Frame();
    EXPECT_EQ(calls, std::vector<Swipe>{Swipe::Up});
}

// The mouse source keeps the touch source's contract on the primary button; it is not wired to the detection.
TEST_F(ManagerSwipeTest, TheMouseSourceAnswersLikeTheTouchSource) {
    // The answer says whether there is a swipe to measure: no on the press, yes on the release,
    // and in between only when swipes may trigger at the minimum length.
    for (bool atMinLength : {false, true}) {
        Build(0.0f, 0.5f, false, atMinLength);
        engine::InputInjector inject;
        inject.MouseMove(pressPoint);
        Frame();
        EXPECT_EQ(ManagerSwipe::GetMouseInput(), atMinLength) << "no button: a held touch";
        inject.MouseDown(pressPoint);
        Frame();
        EXPECT_FALSE(ManagerSwipe::GetMouseInput());
        inject.MouseMove(pressPoint + Vector2{0.0f, 50.0f});
        Frame();
        EXPECT_EQ(ManagerSwipe::GetMouseInput(), atMinLength);
        inject.MouseUp(pressPoint + Vector2{0.0f, 80.0f});
        Frame();
        EXPECT_TRUE(ManagerSwipe::GetMouseInput());
        // The direction is asked for by hand, since the mouse source does not feed the detection.
        EXPECT_EQ(ManagerSwipe::GetSwipeDirByTouch(Vector2{0.0f, 80.0f}), Swipe::Up);
    }
}

// The touch source records where the touch began and ends, and restarts the touch's swipe at its press.
TEST_F(ManagerSwipeTest, TheTouchSourceAnswersByPhase) {
    Build();
    // The source is called directly, without the detection step around it, so its answer is
    // checked phase by phase.
    EXPECT_FALSE(ManagerSwipe::GetTouchInput()) << "no finger";
    engine::InputInjector inject;
    inject.TouchDown(0, pressPoint);
    Frame();
    EXPECT_FALSE(ManagerSwipe::GetTouchInput());
    Frame();
    EXPECT_FALSE(ManagerSwipe::GetTouchInput()) << "held, measured only at the lift";
    // Lifted where it was pressed, the touch has no length, and the source still answers yes: it
    // only tells that a touch can be measured, and the length is judged apart from it.
    inject.TouchUp(0, pressPoint);
    Frame();
    EXPECT_TRUE(ManagerSwipe::GetTouchInput());
}

TEST_F(ManagerSwipeTest, TheLastCreatedDetectorsSettingsCount) {
    Build(0.0f, 0.5f, false);
    ManagerSwipe& second = scene->CreateObject("Swipe2").AddComponent<ManagerSwipe>();
    Frame();
    ASSERT_EQ(ManagerSwipe::Instance(), &second);
    // The first detector stays at four directions, where 45 degrees counts as Up, so UpRight shows
    // that the second one's setting is used.
    second.useEightDirections = true;
    EXPECT_EQ(Classified(At(45.0f)), Swipe::UpRight);
    second.useEightDirections = false;
    EXPECT_EQ(Classified(At(45.0f)), Swipe::Up);

    // Destroying an older detector leaves the newest one's settings in force; destroying that one leaves none.
    scene->Destroy(detector->gameObject());
    Frame();
    EXPECT_EQ(ManagerSwipe::Instance(), &second);
    scene->Destroy(second.gameObject());
    Frame();
    EXPECT_EQ(ManagerSwipe::Instance(), nullptr);
    // The whole press, hold and lift is polled without a detector, so the static functions must
    // cope with Instance being null.
    SwipeBy(At(0.0f));
    EXPECT_FALSE(ManagerSwipe::IsSwipingUp()) << "no detector, no swipe";
}

}  // namespace
