/*
 * Builds small scenes of canvases, rectangles, texts and layout groups, lays them out and compares
 * the results with numbers worked out by hand. The usual path is to create objects, call
 * scene.Start, set the screen with a ScreenScope, call ui.PrepareFrame and then read ScreenRect in
 * pixels from the bottom left, or Size in canvas units. Some checks skip the frame and call a
 * fitter or LayoutRebuilder directly. The later tests also read LayoutRebuilder::PassCount around
 * each change, to show that a frame lays out when its inputs changed and ends where a whole layout
 * would.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "PresentationFixture.h"
#include "engine/ContentSizeFitter.h"
#include "engine/LayoutElement.h"
#include "engine/LayoutRebuilder.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/Text.h"
#include "engine/Texture.h"
#include "engine/UISystem.h"
#include "engine/VerticalLayoutGroup.h"

using namespace engine;
using namespace presentation;

namespace {

// Takes the left and bottom edges, then the size, and allows 0.01 for float rounding. A failure is
// reported at a line in here, not at the caller's, so the values in the message are what tells
// which rectangle was wrong.
void ExpectRect(const Rect& actual, float x, float y, float w, float h) {
    EXPECT_NEAR(actual.x, x, 0.01f);
    EXPECT_NEAR(actual.y, y, 0.01f);
    EXPECT_NEAR(actual.width, w, 0.01f);
    EXPECT_NEAR(actual.height, h, 0.01f);
}

// A match of 0 follows the screen's width, 1 its height, and values between blend the two ratios.
struct ScaleCase {
    Vector2 screen;
    float match;
    float expected;
};

// The expected factors are (width ratio)^(1 - match) * (height ratio)^match. For 1080 x 3840 at
// 0.5 the ratios are 1 and 2, which gives 1 * sqrt(2) = 1.414; a plain average would give 1.5.
TEST(PresentationLayout, CanvasScaleFactorFollowsTheScreen) {
    const Vector2 reference{1080, 1920};
    const ScaleCase cases[] = {
        {{1080, 1920}, 0.0f, 1.0f},     // the reference screen
        {{771, 1371}, 0.0f, 771.0f / 1080.0f},  // the low-memory resolution step
        {{2160, 3840}, 0.0f, 2.0f},
        {{1080, 2340}, 0.0f, 1.0f},     // a tall phone keeps the width: a taller canvas
        {{1080, 2340}, 1.0f, 2340.0f / 1920.0f},
        {{2700, 4800}, 0.5f, 2.5f},     // same ratio: any match gives the same factor
        {{1080, 3840}, 0.5f, 1.41421356f},  // width x1, height x2: the geometric middle
    };
    for (const ScaleCase& c : cases) {
        EXPECT_NEAR(Canvas::ScaleFactorFor(c.screen, reference, c.match), c.expected, 1e-4f)
            << c.screen.x << "x" << c.screen.y << " match " << c.match;
    }
    // In this mode the factor is the constant itself, so no screen has to be set up first.
    Canvas constant;
    constant.scaleMode = Canvas::ScaleMode::ConstantPixelSize;
    constant.constantScaleFactor = 1.5f;
    EXPECT_FLOAT_EQ(constant.scaleFactor(), 1.5f);
}

// Each test gets a fresh scene, but the UI system reads the shared Input::Main(), which outlives
// the test.
class LayoutScene : public ::testing::Test {
protected:
    Scene scene;
    UISystem ui{Input::Main()};
};

TEST_F(LayoutScene, AnchorsPivotsAndScaleGiveScreenRectangles) {
    GameObject& canvas = MakeCanvas(scene);
    GameObject& panel = MakeRect(scene, "Panel", canvas, {0, 0}, {0, 0}, {7, 9});
    // The panel was made with no size at (7, 9). Stretching has to replace both, leaving a margin
    // of 40 on each side: 1080 - 80 = 1000 wide and 1920 - 80 = 1840 high.
    panel.GetComponent<RectTransform>()->Stretch(40);  // from wherever it was
    GameObject& corner = MakeRect(scene, "Corner", panel, {1, 1}, {200, 100}, {-10, -20}, {1, 1});
    GameObject& centred = MakeRect(scene, "Centred", panel, {0.5f, 0.5f}, {300, 300}, {0, 100});
    scene.Start();
    {
        ScreenScope screen(1080, 1920);
        ui.PrepareFrame(scene);
        ExpectRect(panel.GetComponent<RectTransform>()->ScreenRect(), 40, 40, 1000, 1840);
        // The panel's top right is (1040, 1880). The offset (-10, -20) puts the corner's pivot at
        // (1030, 1860), and since the pivot is its own top right, the left edge is 1030 - 200 =
        // 830 and the bottom 1860 - 100 = 1760.
        ExpectRect(corner.GetComponent<RectTransform>()->ScreenRect(), 830, 1760, 200, 100);
        // The panel's middle (540, 960) plus (0, 100) gives the centre (540, 1060); half of 300
        // off each way gives 390 and 910.
        ExpectRect(centred.GetComponent<RectTransform>()->ScreenRect(), 390, 910, 300, 300);
        // The local rectangle is measured from the pivot, so with a top right pivot it lies wholly
        // at negative coordinates.
        ExpectRect(corner.GetComponent<RectTransform>()->rect(), -200, -100, 200, 100);
        // A size set along each axis whatever the anchors' span.
        auto* middle = centred.GetComponent<RectTransform>();
        middle->SetAnchors({0.25f, 0.25f}, {0.75f, 0.75f});
        middle->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, 300);
        middle->SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, 200);
        ui.PrepareFrame(scene);
        // The new anchors span half the panel, 500 by 920, but the size stays the 300 by 200 asked
        // for. The centre is still (540, 1060), so the bottom is 1060 - 100 = 960.
        ExpectRect(middle->ScreenRect(), 390, 960, 300, 200);
    }
    {
        // Half the reference screen: the same layout in canvas units, half the pixels.
        ScreenScope screen(540, 960);
        ui.PrepareFrame(scene);
        ExpectRect(corner.GetComponent<RectTransform>()->ScreenRect(), 415, 880, 100, 50);
        // Size stays in canvas units, so it remains 200 while the width on screen is 100 pixels.
        EXPECT_NEAR(corner.GetComponent<RectTransform>()->Size().x, 200, 0.01f);
    }
    {
        // A tall phone: the canvas grows in height, the top-anchored corner follows the top.
        ScreenScope screen(1080, 2340);
        ui.PrepareFrame(scene);
        // The scale factor stays 1 and the canvas gains 2340 - 1920 = 420 units of height, so the
        // bottom edge moves from 1760 to 2180 while the left edge stays put.
        ExpectRect(corner.GetComponent<RectTransform>()->ScreenRect(), 830, 2180, 200, 100);
    }
}

TEST_F(LayoutScene, ScaleAndRotationApplyAroundThePivot) {
    ScreenScope screen(1080, 1920);
    GameObject& canvas = MakeCanvas(scene);
    GameObject& button = MakeRect(scene, "Button", canvas, {0.5f, 0.5f}, {400, 200});
    // Halving a 400 by 200 button around its centre (540, 960) leaves 200 by 100 with its lower
    // left at (440, 910).
    button.transform().localScale = {0.5f, 0.5f, 1};
    GameObject& label = MakeRect(scene, "Label", button, {0, 0}, {0, 0});
    label.GetComponent<RectTransform>()->Stretch();
    GameObject& wheel = MakeRect(scene, "Wheel", canvas, {0.5f, 0.5f}, {400, 200}, {0, 500});
    // A quarter turn swaps the sides on screen: 400 by 200 covers 200 by 400 around the centre
    // (540, 1460).
    wheel.transform().localEulerAngles = {0, 0, 90};
    scene.Start();
    ui.PrepareFrame(scene);
    ExpectRect(button.GetComponent<RectTransform>()->ScreenRect(), 440, 910, 200, 100);
    ExpectRect(label.GetComponent<RectTransform>()->ScreenRect(), 440, 910, 200, 100);  // children scale too
    ExpectRect(wheel.GetComponent<RectTransform>()->ScreenRect(), 440, 1260, 200, 400);
    EXPECT_TRUE(wheel.GetComponent<RectTransform>()->ContainsScreenPoint({540, 1450}));
    // This point is 160 to the right of the centre. The unturned wheel reaches 200 that way and
    // would contain it; the turned one reaches 100, so the hit test has to take the rotation into
    // account.
    EXPECT_FALSE(wheel.GetComponent<RectTransform>()->ContainsScreenPoint({700, 1460}));
}

TEST_F(LayoutScene, MovingTheLocalPositionMovesTheAnchoredPosition) {
    ScreenScope screen(540, 960);  // scale factor 0.5
    GameObject& canvas = MakeCanvas(scene);
    GameObject& item = MakeRect(scene, "Item", canvas, {0, 0}, {100, 100}, {50, 50});
    // Placed by code before its first layout: nothing has been laid out to move from, the layout puts it at its
    // anchored position.
    GameObject& early = MakeRect(scene, "Early", canvas, {0, 0}, {100, 100}, {50, 50});
    early.transform().localPosition = {300, 200, 0};
    scene.Start();
    ui.PrepareFrame(scene);
    auto* rect = item.GetComponent<RectTransform>();
    // 50 canvas units at a factor of 0.5 are 25 pixels.
    EXPECT_NEAR(rect->ScreenCenter().x, 25, 0.01f);
    EXPECT_NEAR(early.GetComponent<RectTransform>()->anchoredPosition().x, 50, 0.01f);
    EXPECT_NEAR(early.GetComponent<RectTransform>()->anchoredPosition().y, 50, 0.01f);
    // A tween moves the local position (canvas units relative to the parent's pivot): along one axis, the other,
    // and both.
    struct Move {
        Vector2 by, anchored;
    };
    // The moves add up, each starting where the one before ended: (50, 50) becomes (250, 50), then
    // (250, 150), then (200, 120).
    const Move moves[] = {{{200, 0}, {250, 50}}, {{0, 100}, {250, 150}}, {{-50, -30}, {200, 120}}};
    for (const Move& move : moves) {
        item.transform().localPosition.x += move.by.x;
        item.transform().localPosition.y += move.by.y;
        for (int frame = 0; frame < 2; ++frame) {  // and it stays put: no double counting
            ui.PrepareFrame(scene);
            EXPECT_NEAR(rect->anchoredPosition().x, move.anchored.x, 0.01f) << frame;
            EXPECT_NEAR(rect->anchoredPosition().y, move.anchored.y, 0.01f) << frame;
            EXPECT_NEAR(rect->ScreenCenter().x, move.anchored.x / 2, 0.01f) << frame;
            EXPECT_NEAR(rect->ScreenCenter().y, move.anchored.y / 2, 0.01f) << frame;
        }
    }
}

TEST_F(LayoutScene, SizeFitterFollowsWrappedTextAtOnceOnRebuild) {
    ScreenScope screen(1080, 1920);
    GameObject& canvas = MakeCanvas(scene);
    // Anchor and pivot both sit at the top, so a change in height moves the bottom edge and leaves
    // the top where it is.
    GameObject& label = MakeRect(scene, "Label", canvas, {0.5f, 1}, {400, 10}, {}, {0.5f, 1});
    auto& text = label.AddComponent<Text>();
    text.fontSize = 40;
    text.text = "one";
    auto& fitter = label.AddComponent<ContentSizeFitter>();
    fitter.verticalFit = ContentSizeFitter::FitMode::PreferredSize;
    scene.Start();
    ui.PrepareFrame(scene);
    auto* rect = label.GetComponent<RectTransform>();
    // The exact height depends on the font, so it is only bounded loosely around the size of 40
    // and then used as the unit for the checks below.
    const float oneLine = rect->Size().y;
    EXPECT_GT(oneLine, 30.0f);
    EXPECT_LT(oneLine, 70.0f);

    // A longer text (Turkish and Spanish letters included) wraps into several lines; the rebuild applies it now.
    text.text = "Kaykayını seç, rampaya çık ve güçlü zıpla! ¡Sí, señor! Ağır şeyler öğrenmek güzeldir.";
    // Changing the text alone leaves the rectangle as it was; the new height arrives with a
    // layout.
    EXPECT_NEAR(rect->Size().y, oneLine, 0.01f);
    LayoutRebuilder::ForceRebuildLayoutImmediate(*rect);
    const float wrapped = rect->Size().y;
    EXPECT_GT(wrapped, 3 * oneLine - 1);
    // remainder gives the distance to the nearest multiple, with a sign, so a height a hair under
    // a whole number of lines still comes out near 0. fmod would return almost a full line there.
    EXPECT_NEAR(std::remainder(wrapped, oneLine), 0.0f, 0.01f) << "whole lines";
    EXPECT_NEAR(rect->ScreenRect().YMax(), 1920, 0.01f) << "grows downwards from its top pivot";

    // Fitting the width as well: one line as wide as the text.
    fitter.horizontalFit = ContentSizeFitter::FitMode::PreferredSize;
    text.text = "one";
    // Width goes first because the height depends on where the text wraps. Both calls act at once,
    // without a frame.
    fitter.SetLayoutHorizontal();
    fitter.SetLayoutVertical();
    EXPECT_NEAR(rect->Size().y, oneLine, 0.01f);
    EXPECT_NEAR(rect->Size().x, text.PreferredWidth(1.0f), 0.01f);
    EXPECT_LT(rect->Size().x, 100.0f);

    // Anchors spanning part of the canvas: the fitted sizes are still the rectangle's whole size.
    GameObject& spanned = MakeRect(scene, "Spanned", canvas, {0.5f, 0.5f}, {0, 0});
    // The anchors alone would make this rectangle half the canvas in each direction, 540 by 960,
    // so a fitter that ignored their span would end far from the text's size.
    spanned.GetComponent<RectTransform>()->SetAnchors({0.25f, 0.25f}, {0.75f, 0.75f});
    auto& spannedText = spanned.AddComponent<Text>();
    spannedText.fontSize = 40;
    spannedText.text = "one";
    auto& spannedFitter = spanned.AddComponent<ContentSizeFitter>();
    spannedFitter.horizontalFit = spannedFitter.verticalFit = ContentSizeFitter::FitMode::PreferredSize;
    ui.PrepareFrame(scene);
    EXPECT_NEAR(spanned.GetComponent<RectTransform>()->Size().x, spannedText.PreferredWidth(1.0f), 0.01f);
    EXPECT_NEAR(spanned.GetComponent<RectTransform>()->Size().y, oneLine, 0.01f);

    // A fitter outside any canvas has nothing to fit in: its rectangle keeps its size.
    GameObject& loose = scene.CreateObject("Loose");
    loose.AddComponent<RectTransform>().SetSizeDelta({400, 10});
    loose.AddComponent<Text>().text = "one two three";
    auto& looseFitter = loose.AddComponent<ContentSizeFitter>();
    looseFitter.horizontalFit = looseFitter.verticalFit = ContentSizeFitter::FitMode::PreferredSize;
    looseFitter.SetLayoutHorizontal();
    looseFitter.SetLayoutVertical();
    EXPECT_EQ(loose.GetComponent<RectTransform>()->sizeDelta(), (Vector2{400, 10}));
}

TEST_F(LayoutScene, VerticalListStacksActiveChildrenAndSizesTheContent) {
    ScreenScope screen(1080, 1920);
    GameObject& canvas = MakeCanvas(scene);
    // The top left pivot sits at the canvas's top left corner, so the list grows downwards from y
    // = 1920 as its content gets taller.
    GameObject& content = MakeRect(scene, "Content", canvas, {0, 1}, {600, 0}, {0, 0}, {0, 1});
    auto& group = content.AddComponent<VerticalLayoutGroup>();
    group.paddingTop = 10;
    group.paddingBottom = 20;
    group.paddingLeft = 30;
    group.paddingRight = 40;
    group.spacing = 5;
    content.AddComponent<ContentSizeFitter>().verticalFit = ContentSizeFitter::FitMode::PreferredSize;
    GameObject& first = MakeRect(scene, "First", content, {0.5f, 0.5f}, {100, 100});
    GameObject& hidden = MakeRect(scene, "Hidden", content, {0.5f, 0.5f}, {100, 70});
    hidden.SetActive(false);
    GameObject& second = MakeRect(scene, "Second", content, {0.5f, 0.5f}, {100, 50});
    // The height of 999 is there to be overruled by the preferred height of 40 set on the next
    // line.
    GameObject& sized = MakeRect(scene, "Sized", content, {0.5f, 0.5f}, {100, 999});
    sized.AddComponent<LayoutElement>().preferredHeight = 40;
    group.childControlHeight = true;  // preferred heights: LayoutElement wins, others keep theirs
    GameObject& free = MakeRect(scene, "Free", content, {0.5f, 0.5f}, {10, 10}, {500, -500});
    free.AddComponent<LayoutElement>().ignoreLayout = true;
    scene.Start();
    ui.PrepareFrame(scene);

    ExpectRect(content.GetComponent<RectTransform>()->ScreenRect(), 0, 1920 - 230, 600, 230);  // 10+100+5+50+5+40+20
    // Each child's width is what the padding leaves, 600 - 30 - 40 = 530, whatever its own width
    // was. Bottom edges are counted from the top: 10 + 100 = 110, then 110 + 5 + 50 = 165, then
    // 165 + 5 + 40 = 210.
    ExpectRect(first.GetComponent<RectTransform>()->ScreenRect(), 30, 1920 - 110, 530, 100);
    ExpectRect(second.GetComponent<RectTransform>()->ScreenRect(), 30, 1920 - 165, 530, 50);
    ExpectRect(sized.GetComponent<RectTransform>()->ScreenRect(), 30, 1920 - 210, 530, 40);
    // The anchor is the middle of the 600 wide list, so an offset of 500 gives 800, outside the
    // list. Neither its size nor its place counts in the stack.
    EXPECT_NEAR(free.GetComponent<RectTransform>()->ScreenCenter().x, 300 + 500, 0.01f) << "left where it was put";

    // Showing the hidden child re-stacks at the next layout.
    hidden.SetActive(true);
    ui.PrepareFrame(scene);
    // It takes its place between First and Second, in child order: 110 + 5 + 70 = 185. The list
    // grows by 70 plus one more gap of 5, from 230 to 305.
    ExpectRect(hidden.GetComponent<RectTransform>()->ScreenRect(), 30, 1920 - 185, 530, 70);
    EXPECT_NEAR(content.GetComponent<RectTransform>()->Size().y, 305, 0.01f);

    // An empty list is as large as its padding, across and down.
    GameObject& empty = MakeRect(scene, "Empty", canvas, {0.5f, 0.5f}, {100, 100});
    auto& emptyGroup = empty.AddComponent<VerticalLayoutGroup>();
    emptyGroup.paddingLeft = 7;
    emptyGroup.paddingRight = 5;
    emptyGroup.paddingTop = 3;
    emptyGroup.paddingBottom = 2;
    emptyGroup.spacing = 9;
    // Spacing belongs between children, so with none the 9 is not added: 7 + 5 = 12 across and 3 +
    // 2 = 5 down.
    EXPECT_FLOAT_EQ(LayoutRebuilder::PreferredSize(empty, RectTransform::Axis::Horizontal, 0, 1), 12.0f);
    EXPECT_FLOAT_EQ(LayoutRebuilder::PreferredSize(empty, RectTransform::Axis::Vertical, 100, 1), 5.0f);
    // A preferred height of 0 is a height (a collapsed child), not one left unset; the list's preferred and
    // minimum heights come from its children's preferred and minimum heights.
    GameObject& collapsed = MakeRect(scene, "Collapsed", empty, {0.5f, 0.5f}, {100, 100});
    auto& collapsedElement = collapsed.AddComponent<LayoutElement>();
    collapsedElement.preferredHeight = 0;
    collapsedElement.minHeight = 0.5f;
    emptyGroup.childControlHeight = true;
    // With one child there is still no gap. The preferred height is 5 + 0 and the minimum is 5 +
    // 0.5; had the 0 been read as unset, the child's own height of 100 would be added.
    EXPECT_FLOAT_EQ(LayoutRebuilder::PreferredSize(empty, RectTransform::Axis::Vertical, 100, 1), 5.0f);
    EXPECT_FLOAT_EQ(LayoutRebuilder::MinSize(empty, RectTransform::Axis::Vertical, 100, 1), 5.5f);
}

// Each change the layout reads lays out once, at the next frame, and leaves the rectangles where a whole layout
// puts them; a frame with nothing changed lays out nothing, and neither does a text no layout measures nor a
// transform a tween moves (the screen matrices follow it).
class ChangedLayoutScene : public LayoutScene {
protected:
    // Walks the tree depth first and skips a hidden object together with its children. An object
    // without a rectangle adds nothing, but its children are still visited. Each object found adds
    // two rectangles, first the local one and then the one on screen; the failure message relies
    // on that order.
    void Gather(GameObject& object, std::vector<GameObject*>& objects, std::vector<Rect>& rects) {
        if (!object.activeSelf()) return;
        if (auto* rt = object.GetComponent<RectTransform>()) {
            objects.push_back(&object);
            rects.push_back(rt->rect());
            rects.push_back(rt->ScreenRect());
        }
        for (GameObject* child : object.children()) Gather(*child, objects, rects);
    }
    // The rectangles the frame left against a whole layout of the canvas.
    void ExpectAsWholeLayout(GameObject& canvas, const char* after) {
        std::vector<GameObject*> objects, again;
        std::vector<Rect> laid, whole;
        // The frame's rectangles have to be copied before the whole layout runs, because that
        // writes its results into the same objects.
        Gather(canvas, objects, laid);
        LayoutRebuilder::LayoutCanvas(*canvas.GetComponent<Canvas>(), Device::ScreenWidth(), Device::ScreenHeight());
        Gather(canvas, again, whole);
        // Both walks should meet the same objects in the same order. A differing count stops here,
        // before the loop would index past the shorter list.
        ASSERT_EQ(laid.size(), whole.size()) << after;
        for (size_t i = 0; i < laid.size(); ++i) {
            const Rect& a = laid[i];
            const Rect& b = whole[i];
            // i / 2 finds the object and the parity of i tells which of its two rectangles
            // differs.
            EXPECT_TRUE(std::fabs(a.x - b.x) < 0.01f && std::fabs(a.y - b.y) < 0.01f &&
                        std::fabs(a.width - b.width) < 0.01f && std::fabs(a.height - b.height) < 0.01f)
                << after << ": '" << objects[i / 2]->name << "' " << (i % 2 ? "on screen" : "rect") << " at " << a.x
                << ", " << a.y << " " << a.width << " x " << a.height << ", a whole layout: " << b.x << ", " << b.y
                << " " << b.width << " x " << b.height;
        }
    }
};

TEST_F(ChangedLayoutScene, LaysOutOnlyWhenSomethingChanged) {
    ScreenScope screen(1080, 1920);
    GameObject& canvas = MakeCanvas(scene);
    GameObject& panel = MakeRect(scene, "Panel", canvas, {0.5f, 0.5f}, {500, 500});
    GameObject& badge = MakeRect(scene, "Badge", panel, {1, 1}, {80, 80}, {-10, -10}, {1, 1});
    GameObject& list = MakeRect(scene, "List", canvas, {0, 1}, {600, 0}, {0, 0}, {0, 1});
    // The list and its fitter cover the nested case: a change in a child's height has to reach the
    // group's stacking and then the list's own height.
    list.AddComponent<VerticalLayoutGroup>().spacing = 5;
    list.AddComponent<ContentSizeFitter>().verticalFit = ContentSizeFitter::FitMode::PreferredSize;
    GameObject& first = MakeRect(scene, "First", list, {0.5f, 0.5f}, {100, 100});
    GameObject& second = MakeRect(scene, "Second", list, {0.5f, 0.5f}, {100, 50});
    GameObject& caption = MakeRect(scene, "Caption", list, {0.5f, 0.5f}, {100, 10});
    auto& captionText = caption.AddComponent<Text>();
    captionText.text = "one";
    caption.AddComponent<ContentSizeFitter>().verticalFit = ContentSizeFitter::FitMode::PreferredSize;
    GameObject& icon = MakeRect(scene, "Icon", list, {0.5f, 0.5f}, {100, 10});
    auto& iconImage = icon.AddComponent<Image>();
    icon.AddComponent<ContentSizeFitter>().verticalFit = ContentSizeFitter::FitMode::PreferredSize;
    // This text has no fitter and no layout group above it, so no layout depends on its contents.
    GameObject& score = MakeRect(scene, "Score", panel, {0.5f, 0.5f}, {300, 60});
    auto& scoreText = score.AddComponent<Text>();
    scoreText.text = "0";
    GameObject& elsewhere = MakeRect(scene, "Elsewhere", canvas, {0, 0}, {50, 50}, {100, 100});
    // The chain of rectangles is broken here: Held has one, its parent has not, and the panel
    // above has one again.
    GameObject& holder = scene.CreateObject("Holder", &panel);  // no rectangle of its own
    holder.transform().localPosition = {-100, 0, 0};
    MakeRect(scene, "Held", holder, {0.5f, 0.5f}, {40, 40}, {10, 0});
    GameObject& measuredOnce = MakeRect(scene, "MeasuredOnce", canvas, {0.5f, 0}, {200, 50});
    auto& measuredOnceText = measuredOnce.AddComponent<Text>();
    measuredOnceText.text = "hi";
    scene.Start();
    // The first layout happens before any counting, so the steps below start from a settled scene.
    ui.PrepareFrame(scene);
    auto* panelRect = panel.GetComponent<RectTransform>();

    // layouts is the exact number of passes expected from the change and the frame after it
    // together.
    struct Step {
        const char* change;
        std::function<void()> apply;
        size_t layouts;
    };
    // The steps run in order on one scene and build on each other, so moving or removing one can
    // change what later ones meet: the child shown again must have been hidden before. Text and
    // sprite changes are plain writes to fields, with no call that announces them, and still have
    // to be noticed. Hiding a child of the list costs a layout, while hiding Elsewhere, which no
    // group stacks, costs none.
    const Step steps[] = {
        {"nothing", [] {}, 0},
        {"a size", [&] { panelRect->SetSizeDelta({600, 400}); }, 1},
        {"the same size again", [&] { panelRect->SetSizeDelta({600, 400}); }, 0},
        {"the anchors", [&] { badge.GetComponent<RectTransform>()->SetAnchors({0, 0}, {0, 0}); }, 1},
        {"a pivot", [&] { badge.GetComponent<RectTransform>()->SetPivot({0, 0}); }, 1},
        {"a position", [&] { panelRect->SetAnchoredPosition({0, 200}); }, 1},
        {"a stretch", [&] { elsewhere.GetComponent<RectTransform>()->Stretch(30); }, 1},
        {"a fitted text", [&] { captionText.text = "one two three four five six seven eight nine ten eleven"; }, 1},
        {"a fitted text's size", [&] { captionText.fontSize = 60; }, 1},
        {"a fitted text's line spacing", [&] { captionText.lineSpacing = 1.5f; }, 1},
        {"a fitted text's wrapping", [&] { captionText.wrap = false; }, 1},
        {"a fitted text's font", [&] { captionText.font = "fonts/DejaVuSans-Bold.ttf"; }, 1},
        {"a fitted picture", [&] { iconImage.sprite = Sprite::Create(Texture::Create(64, 32), {0.5f, 0.5f}, 100); }, 1},
        {"the fitted picture's size", [&] { iconImage.sprite->rect.height = 16; }, 1},
        {"a text no layout measures", [&] { scoreText.text = "12345"; }, 0},
        {"a tween's scale and turn", [&] {
             // Scale and rotation change where the rectangles appear on screen but not their local
             // sizes, so no layout is due.
             panel.transform().localScale = {0.5f, 0.5f, 1};
             panel.transform().localEulerAngles = {0, 0, 30};
         }, 0},
        {"a tween's move", [&] { badge.transform().localPosition.x += 25; }, 0},
        {"a tween of an object without a rectangle", [&] { holder.transform().localScale = {1.5f, 1.5f, 1}; }, 0},
        {"a text code measured once", [&] {
             // The result is dropped on purpose. Having been measured once is enough for a later
             // change of this text to count as a layout input, unlike the score text, which
             // nothing measured.
             LayoutRebuilder::PreferredSize(measuredOnce, RectTransform::Axis::Horizontal, 0, 1);
             measuredOnceText.text = "hello";
         }, 1},
        {"a tween's scale, and a rebuild forced below", [&] {
             // The forced rebuild is the one pass expected here; the frame after it must not add
             // another. It runs below a parent whose scale has just changed, so the comparison
             // also shows that the screen rectangles picked up the new scale.
             panel.transform().localScale = {0.8f, 0.8f, 1};
             LayoutRebuilder::ForceRebuildLayoutImmediate(*badge.GetComponent<RectTransform>());
         }, 1},
        {"a child of the list hidden", [&] { first.SetActive(false); }, 1},
        {"a child of the list shown", [&] { first.SetActive(true); }, 1},
        {"a child of the list switched off from layout",
         [&] { second.AddComponent<LayoutElement>().ignoreLayout = true; }, 1},
        {"its layout element switched off", [&] { second.GetComponent<LayoutElement>()->SetEnabled(false); }, 1},
        {"a child moved out of the list", [&] { second.SetParent(&panel); }, 2},
        {"a child moved into the list", [&] { second.SetParent(&list); }, 1},
        {"a child of the list destroyed", [&] { scene.Destroy(first); scene.Tick(0.0); }, 1},
        {"a hidden object", [&] { elsewhere.SetActive(false); }, 0},
        {"a new object", [&] { MakeRect(scene, "New", panel, {0.5f, 0}, {40, 40}); }, 1},
        {"a layout group on the canvas itself", [&] { canvas.AddComponent<VerticalLayoutGroup>().spacing = 10; }, 1},
        {"the screen", [&] {
             // The profile is copied and changed, so its other values stay. 720 by 1280 has the
             // same ratio as 1080 by 1920, so the canvas keeps its size in units and just the
             // factor drops to 2/3; that still calls for a layout.
             Device::Profile profile = Device::Get();
             profile.screenWidth = 720;
             profile.screenHeight = 1280;
             Device::Configure(profile);
         }, 1},
        {"nothing, after all that", [] {}, 0},
    };
    for (const Step& step : steps) {
        // Read before the change is applied, because a step may run a layout itself, as the forced
        // rebuild does.
        const size_t before = LayoutRebuilder::PassCount();
        step.apply();
        ui.PrepareFrame(scene);
        EXPECT_EQ(LayoutRebuilder::PassCount() - before, step.layouts) << "layouts after " << step.change;
        // A second frame without a change must add no pass. This catches a layout whose own writes
        // would count as new changes and set it off again on each frame.
        ui.PrepareFrame(scene);
        EXPECT_EQ(LayoutRebuilder::PassCount() - before, step.layouts) << "layouts again after " << step.change;
        // Comes last because it lays out the canvas itself; the next step reads the count afresh,
        // so these passes are not charged to it.
        ExpectAsWholeLayout(canvas, step.change);
    }
}

// A canvas without a rectangle of its own still lays out its children over the whole screen, once.
TEST_F(ChangedLayoutScene, ACanvasWithoutItsOwnRectangleLaysOutItsChildren) {
    ScreenScope screen(1080, 1920);
    GameObject& canvas = scene.CreateObject("Bare");
    // There is no RectTransform on this object, so the screen itself has to serve as the area its
    // children are anchored to.
    canvas.AddComponent<Canvas>();
    GameObject& corner = MakeRect(scene, "Corner", canvas, {1, 1}, {200, 100}, {-10, -20}, {1, 1});
    scene.Start();
    ui.PrepareFrame(scene);
    // The screen's top right (1080, 1920) plus (-10, -20) puts the pivot at (1070, 1900); taking
    // off 200 by 100 gives (870, 1800).
    ExpectRect(corner.GetComponent<RectTransform>()->ScreenRect(), 870, 1800, 200, 100);
    corner.transform().localScale = {0.5f, 0.5f, 1};
    ui.PrepareFrame(scene);
    // The pivot stays at (1070, 1900) and the size halves to 100 by 50, so the lower left moves to
    // (970, 1850).
    ExpectRect(corner.GetComponent<RectTransform>()->ScreenRect(), 970, 1850, 100, 50);
}

}  // namespace
