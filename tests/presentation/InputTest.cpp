/*
 * Feeds touches, mouse events, typed text and keys to Input through an InputInjector and checks
 * what Input reports frame by frame. An injected event shows up once BeginFrame has run, so the
 * tests inject first, call Frame to advance the fixture's clock, and then read the touches,
 * buttons or text. Screen size and dpi are set with ScreenScope objects; the tap distance and the
 * flip from top-left coordinates depend on them. The last two tests call static functions and need
 * no Input object.
 */
#include <gtest/gtest.h>

#include <vector>

#include "PresentationFixture.h"
#include "engine/Input.h"
#include "engine/InputInjector.h"

using namespace engine;
using namespace presentation;

namespace {

// Drives Input frame by frame on its own clock (1/60 s per frame unless told otherwise).
class InputFrames : public ::testing::Test {
protected:
    ScreenScope screen{1080, 1920};
    Input input;
    // Built from input, so it has to stay declared after it: members are initialized in
    // declaration order.
    InputInjector inject{input};
    double now = 0.0;

    // The clock moves before BeginFrame, so events injected since the last call are seen at the
    // new time.
    void Frame(double seconds = 1.0 / 60.0) {
        now += seconds;
        input.BeginFrame(now);
    }
    TouchPhase Phase(int index = 0) const { return input.GetTouch(index).phase; }
    // Presses and releases finger 0 at p, one frame apart, and returns the touch's tap count.
    int Tap(Vector2 p) {
        // The count is read in the frame where the touch begins. On return the touch is in its
        // ending frame and still listed; the next Frame removes it.
        inject.TouchDown(0, p);
        Frame();
        const int taps = input.GetTouch(0).tapCount;
        inject.TouchUp(0, p);
        Frame();
        return taps;
    }
};

TEST_F(InputFrames, ATouchGoesThroughItsPhasesOneFrameEach) {
    inject.TouchDown(0, {100, 200});
    Frame();
    ASSERT_EQ(input.TouchCount(), 1);
    EXPECT_EQ(Phase(), TouchPhase::Began);
    EXPECT_EQ(input.GetTouch(0).fingerId, 0);
    EXPECT_EQ(input.GetTouch(0).position, (Vector2{100, 200}));
    Frame();
    EXPECT_EQ(Phase(), TouchPhase::Stationary);
    // The delta is the step since the last frame, (130-100, 240-200) = (30, 40), while rawPosition
    // keeps the point of the press.
    inject.TouchMove(0, {130, 240});
    Frame();
    EXPECT_EQ(Phase(), TouchPhase::Moved);
    EXPECT_EQ(input.GetTouch(0).deltaPosition, (Vector2{30, 40}));
    EXPECT_EQ(input.GetTouch(0).rawPosition, (Vector2{100, 200}));
    Frame();
    EXPECT_EQ(Phase(), TouchPhase::Stationary);
    EXPECT_EQ(input.GetTouch(0).deltaPosition, (Vector2{0, 0}));
    inject.TouchUp(0, {130, 240});
    Frame();
    ASSERT_EQ(input.TouchCount(), 1) << "the ending frame still counts the touch";
    EXPECT_EQ(Phase(), TouchPhase::Ended);
    Frame();
    EXPECT_EQ(input.TouchCount(), 0);
    EXPECT_EQ(input.GetTouch(0).fingerId, -1) << "out of range gives an empty record";
}

TEST_F(InputFrames, APressAndReleaseWithinOneFrameAreBothSeen) {
    inject.TouchDown(0, {10, 10});
    inject.TouchMove(0, {12, 10});
    inject.TouchUp(0, {12, 10});
    // Three events wait here, but a touch cannot begin and end in one frame. The first frame
    // reports the press at its own point (10, 10); the move and the release wait for the second,
    // which ends at (12, 10).
    Frame();
    EXPECT_EQ(Phase(), TouchPhase::Began);
    EXPECT_EQ(input.GetTouch(0).position, (Vector2{10, 10}));
    Frame();
    EXPECT_EQ(Phase(), TouchPhase::Ended);
    EXPECT_EQ(input.GetTouch(0).position, (Vector2{12, 10}));
    Frame();
    EXPECT_EQ(input.TouchCount(), 0);

    // A cancel in the same frame as its press is put off in the same way, hence the two frames
    // before the check. Phase() reads index 0, the place in the list, not finger 2.
    inject.TouchDown(2, {50, 50});
    inject.TouchCancel(2);
    Frame();
    Frame();
    EXPECT_EQ(Phase(), TouchPhase::Canceled);
    EXPECT_EQ(input.GetTouch(0).position, (Vector2{50, 50}));
}

struct TapCase {
    const char* what;
    double gapSeconds;    // from the previous release to this press
    Vector2 offset;       // from the previous release point
    float dpi;
    int expected;
};

TEST_F(InputFrames, TapCountsFollowCloseQuickTaps) {
    // 0.25 inch: 40 pixels at the assumed 160 dpi, 80 pixels at 320 dpi.
    const TapCase cases[] = {
        {"quick and close", 0.2, {10, 0}, 0, 2},
        {"at the interval", 0.3, {0, 0}, 0, 2},
        {"too late", 0.35, {0, 0}, 0, 1},
        {"too far", 0.1, {45, 0}, 0, 1},
        {"far in pixels, close in inches", 0.1, {45, 0}, 320, 2},
        {"too far at 320 dpi", 0.1, {85, 0}, 320, 1},
    };
    for (const TapCase& c : cases) {
        ScreenScope density(1080, 1920, c.dpi);
        // Each case starts from a clean state, and a whole second passes, well over the 0.3 s that
        // still joins two taps, so the first tap counts 1.
        input.Reset();
        Frame(1.0);
        EXPECT_EQ(Tap({500, 500}), 1) << c.what;
        // Tap runs a frame of its own before the press is seen. For a gap of 0.2 s this waits 0.2
        // - 1/60, and Tap adds the missing 1/60.
        Frame(c.gapSeconds - 1.0 / 60.0);  // the release came one frame after the press
        EXPECT_EQ(Tap(Vector2{500, 500} + c.offset), c.expected) << c.what;
    }
}

TEST_F(InputFrames, TapChainsGrowAndACanceledTouchBreaksThem) {
    Frame(1.0);
    EXPECT_EQ(Tap({300, 300}), 1);
    EXPECT_EQ(Tap({300, 300}), 2);
    EXPECT_EQ(Tap({305, 300}), 3);
    // Half a second is longer than the tap interval, so the next tap starts again at 1.
    Frame(0.5);
    EXPECT_EQ(Tap({300, 300}), 1);
    inject.TouchDown(0, {300, 300});
    Frame();
    inject.TouchCancel(0);
    Frame();
    // Three frames, 0.05 s, separate this press from the last completed tap, so it still joins
    // that one.
    EXPECT_EQ(Tap({300, 300}), 2) << "a canceled touch is no tap: the count follows the tap before it";
}

TEST_F(InputFrames, TheMouseActsAsFingerZeroWhileNoFingerIsDown) {
    inject.MouseDown({400, 400});
    Frame();
    EXPECT_TRUE(input.GetMouseButtonDown(0));
    EXPECT_TRUE(input.GetMouseButton(0));
    ASSERT_EQ(input.TouchCount(), 1);
    EXPECT_EQ(input.GetTouch(0).fingerId, 0);
    EXPECT_EQ(Phase(), TouchPhase::Began);
    inject.MouseMove({420, 400});
    Frame();
    EXPECT_FALSE(input.GetMouseButtonDown(0));
    EXPECT_EQ(Phase(), TouchPhase::Moved);
    EXPECT_EQ(input.MousePosition(), (Vector2{420, 400}));
    inject.MouseUp({420, 400});
    Frame();
    EXPECT_TRUE(input.GetMouseButtonUp(0));
    EXPECT_FALSE(input.GetMouseButton(0));
    EXPECT_EQ(Phase(), TouchPhase::Ended);
    // Lets the ended mouse touch leave the list before a real finger arrives.
    Frame();

    // A real finger is down: the mouse is only the mouse.
    inject.TouchDown(7, {100, 100});
    Frame();
    inject.MouseDown({400, 400});
    Frame();
    EXPECT_TRUE(input.GetMouseButtonDown(0));
    EXPECT_EQ(input.TouchCount(), 1);
    inject.MouseDown({400, 400}, 1);  // the right button never makes a touch
    Frame();
    EXPECT_TRUE(input.GetMouseButton(1));
    EXPECT_EQ(input.TouchCount(), 1);
}

TEST_F(InputFrames, FingersTakeTheLowestFreeIdAndMultiTouchCanBeOff) {
    // The injected ids 40 and 41 are not reported as they are: fingerId is handed out from 0
    // upwards.
    inject.TouchDown(40, {1, 1});
    inject.TouchDown(41, {2, 2});
    Frame();
    ASSERT_EQ(input.TouchCount(), 2);
    EXPECT_EQ(input.GetTouch(0).fingerId, 0);
    EXPECT_EQ(input.GetTouch(1).fingerId, 1);
    inject.TouchUp(40, {1, 1});
    // One frame reports the end of the touch and the next drops it, which frees id 0 for the new
    // finger.
    Frame();
    Frame();
    inject.TouchDown(42, {3, 3});
    Frame();
    ASSERT_EQ(input.TouchCount(), 2);
    EXPECT_EQ(input.GetTouch(0).fingerId, 1) << "touches keep their order of arrival";
    EXPECT_EQ(input.GetTouch(1).fingerId, 0) << "the freed id is reused";

    // Two fingers are still held here; the reset drops them so that the count below starts from
    // none.
    input.Reset();
    input.SetMultiTouchEnabled(false);
    inject.TouchDown(1, {1, 1});
    Frame();
    inject.TouchDown(2, {2, 2});
    Frame();
    EXPECT_EQ(input.TouchCount(), 1);
    inject.TouchUp(2, {2, 2});  // the ignored finger's events change nothing
    Frame();
    EXPECT_EQ(Phase(), TouchPhase::Stationary);
}

TEST_F(InputFrames, TypedTextAndKeysLastOneFrame) {
    inject.TypeText("ğü");
    inject.TypeText("ş");
    inject.PressKey(KeyCode::Backspace);
    Frame();
    // Text typed by separate calls before one frame is joined in the order of the calls.
    EXPECT_EQ(input.InputString(), "ğüş");
    EXPECT_TRUE(input.GetKeyDown(KeyCode::Backspace));
    EXPECT_FALSE(input.GetKeyDown(KeyCode::Return));
    Frame();
    EXPECT_EQ(input.InputString(), "");
    EXPECT_FALSE(input.GetKeyDown(KeyCode::Backspace));
}

TEST(InputDensity, DpiComesFromTheDeviceAndIsZeroWhenUnknown) {
    {
        ScreenScope screen(1080, 1920, 0.0f);
        EXPECT_EQ(Input::Dpi(), 0.0f);
        // An unknown density is reported as 0, yet the tap distance falls back to 160 dpi: 160 *
        // 0.25 = 40 pixels. At 440 dpi it is 110.
        EXPECT_FLOAT_EQ(Input::TapDistancePixels(), 40.0f);
    }
    ScreenScope screen(1080, 1920, 440.0f);
    EXPECT_EQ(Input::Dpi(), 440.0f);
    EXPECT_FLOAT_EQ(Input::TapDistancePixels(), 110.0f);
}

TEST(InputInjectorPoints, TopLeftCoordinatesFlipToTheBottomLeft) {
    // The flip is the screen height minus y, so the top row 0 becomes 1920 and 1920 becomes 0.
    ScreenScope screen(1080, 1920);
    EXPECT_EQ(InputInjector::FromTopLeft(100, 0), (Vector2{100, 1920}));
    EXPECT_EQ(InputInjector::FromTopLeft(100, 1920), (Vector2{100, 0}));
}

}  // namespace
