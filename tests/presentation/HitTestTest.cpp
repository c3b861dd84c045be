/*
 * Checks which UI object receives the pointer, and what presses, drags, the wheel and typing then
 * do to buttons, lists and text fields. The injector queues input, and a tick of the scene carries
 * it through Input and the UI system to the components, so an injected event shows its effect only
 * after the next Frame. Probes and button listeners write to a shared journal, which lets a test
 * compare the exact order of events. Points are pixels from the bottom-left of a 1080 x 1920
 * screen, so an element anchored at the centre without an offset sits at (540, 960).
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "PresentationFixture.h"
#include "engine/CanvasGroup.h"
#include "engine/Input.h"
#include "engine/InputField.h"
#include "engine/InputInjector.h"
#include "engine/PointerEvent.h"
#include "engine/RectMask2D.h"
#include "engine/ScrollRect.h"
#include "engine/Text.h"
#include "engine/UISystem.h"
#include "engine/VerticalLayoutGroup.h"

using namespace engine;
using namespace presentation;

namespace {

// Records the pointer events that reach its object.
class PointerProbe : public Component {
public:
    // Borrowed from the test, and used without a check, so it must be set before the first pointer
    // event.
    std::vector<std::string>* journal = nullptr;

protected:
    void OnPointerDown(const PointerEvent&) override { journal->push_back(gameObject().name + ".down"); }
    void OnPointerUp(const PointerEvent&) override { journal->push_back(gameObject().name + ".up"); }
    void OnPointerClick(const PointerEvent&) override { journal->push_back(gameObject().name + ".click"); }
};

// The order of the members matters. The UI system and the injector hold on to input, so it comes
// before them, and the scene is declared after the systems it is given, so it is destroyed before
// they are.
class UiScene : public ::testing::Test {
protected:
    ScreenScope screen{1080, 1920};
    Input input;
    UISystem ui{input};
    Scene scene;
    InputInjector inject{input};
    std::vector<std::string> journal;

    void SetUp() override {
        scene.AddSystem(&input);
        scene.AddSystem(&ui);
    }
    void Frame() { scene.Tick(1.0 / 60.0); }
    // The probe notes what the pointer did and the listener notes the button's action. Keeping the
    // two apart lets a test see a click that triggers no action.
    Button& Probed(Button& button) {
        button.gameObject().AddComponent<PointerProbe>().journal = &journal;
        button.onClick.AddListener([this, &button] { journal.push_back(button.gameObject().name + ".action"); });
        return button;
    }
    // Press and release at a point (pixels from the bottom-left), one frame apart.
    void Tap(Vector2 at) {
        inject.TouchDown(0, at);
        Frame();
        inject.TouchUp(0, at);
        Frame();
    }
    GameObject* HandlerAt(Vector2 p) {
        // Brings the UI up to date first, so that changes made since the last tick count. The
        // raycast gives the topmost graphic, and PointerHandler goes from there to the object that
        // takes its pointer events, or null if there is none.
        ui.PrepareFrame(scene);
        return UISystem::PointerHandler(ui.Raycast(p));
    }
};

TEST_F(UiScene, TheTopmostElementTakesThePointerThroughNestedAndHiddenObjects) {
    GameObject& canvas = MakeCanvas(scene);
    // Below spans x from 340 to 740 and Above from 590 to 790, so x = 600 lies in both. The hidden
    // button spans 365 to 415, and would cover the point at x = 400 if it counted.
    Button& below = MakeButton(scene, "Below", canvas, {0.5f, 0.5f}, {400, 400});
    Button& above = MakeButton(scene, "Above", canvas, {0.5f, 0.5f}, {200, 200}, {150, 0});  // later sibling: on top
    GameObject& label = MakeRect(scene, "Label", above.gameObject(), {0.5f, 0.5f}, {100, 100});
    label.AddComponent<Text>().text = "x";
    GameObject& hiddenHolder = MakeRect(scene, "Holder", canvas, {0.5f, 0.5f}, {1, 1});
    MakeButton(scene, "InHidden", hiddenHolder, {0.5f, 0.5f}, {50, 50}, {-150, 0});
    hiddenHolder.SetActive(false);
    Button& noRaycast = MakeButton(scene, "NoRaycast", canvas, {0.5f, 0.5f}, {100, 100}, {-100, 100});
    noRaycast.gameObject().GetComponent<Image>()->raycastTarget = false;
    scene.Start();

    EXPECT_EQ(HandlerAt({600, 960}), &above.gameObject()) << "overlap: the later sibling";
    EXPECT_EQ(HandlerAt({690, 960}), &above.gameObject()) << "the child label resolves to its button";
    EXPECT_EQ(ui.Raycast({690, 960}), &label) << "the label is the hit graphic";
    EXPECT_EQ(HandlerAt({400, 960}), &below.gameObject()) << "objects of an inactive parent are not hit";
    EXPECT_EQ(HandlerAt({440, 1060}), &below.gameObject()) << "a graphic without raycastTarget lets the pointer pass";
    EXPECT_EQ(HandlerAt({100, 100}), nullptr);

    // A disabled graphic is not hit; a plain panel on top blocks what lies beneath.
    above.gameObject().GetComponent<Image>()->SetEnabled(false);
    label.SetActive(false);
    EXPECT_EQ(HandlerAt({600, 960}), &below.gameObject());
    GameObject& popup = MakeRect(scene, "Popup", canvas, {0, 0}, {0, 0});
    popup.GetComponent<RectTransform>()->Stretch();
    popup.AddComponent<Image>().color = Color::Clear();  // invisible, still blocking
    Frame();
    EXPECT_EQ(ui.Raycast({400, 960}), &popup);
    // The popup is the hit graphic, but nothing on it handles the pointer. The result is null, and
    // the press does not fall through to the button beneath.
    EXPECT_EQ(HandlerAt({400, 960}), nullptr);
    popup.AddComponent<CanvasGroup>().blocksRaycasts = false;
    Frame();
    EXPECT_EQ(HandlerAt({400, 960}), &below.gameObject());
}

TEST_F(UiScene, MasksAndCanvasOrderDecideWhatIsHit) {
    // The last argument is the sorting order. The canvas named Back has the higher one, so it lies
    // on top although it was made first.
    GameObject& back = MakeCanvas(scene, "Back", 5);
    GameObject& front = MakeCanvas(scene, "Front", 1);
    Button& high = MakeButton(scene, "High", back, {0.5f, 0.5f}, {300, 300});
    MakeButton(scene, "Low", front, {0.5f, 0.5f}, {300, 300});
    GameObject& viewport = MakeRect(scene, "Viewport", front, {0.5f, 0}, {200, 200}, {0, 300});
    viewport.AddComponent<RectMask2D>();
    // The viewport covers y from 200 to 400, while the button is 600 tall and reaches from 0 to
    // 600. A point at y = 450 is thus inside the button but outside the mask.
    Button& clipped = MakeButton(scene, "Clipped", viewport, {0.5f, 0.5f}, {200, 600});
    scene.Start();
    EXPECT_EQ(HandlerAt({540, 960}), &high.gameObject()) << "higher sorting order draws later, on top";
    EXPECT_EQ(HandlerAt({540, 300}), &clipped.gameObject());
    EXPECT_EQ(HandlerAt({540, 450}), nullptr) << "outside the mask the clipped button is not there";
}

TEST_F(UiScene, ClicksNeedPressAndReleaseOnTheSameControl) {
    GameObject& canvas = MakeCanvas(scene);
    Button& a = Probed(MakeButton(scene, "A", canvas, {0.5f, 0.5f}, {200, 200}, {-300, 0}));
    Probed(MakeButton(scene, "B", canvas, {0.5f, 0.5f}, {200, 200}, {300, 0}));
    scene.Start();

    Tap({240, 960});
    // The action is recorded between the release and the probe's click; the comparison fixes that
    // order.
    EXPECT_EQ(journal, (std::vector<std::string>{"A.down", "A.up", "A.action", "A.click"}));
    journal.clear();

    inject.TouchDown(0, {240, 960});
    Frame();
    // A's centre is at x = 240 and B's at 840, so the finger slides from one to the other. The
    // release still goes to A, which took the press, and B hears nothing at all.
    inject.TouchMove(0, {840, 960});
    Frame();
    inject.TouchUp(0, {840, 960});
    Frame();
    EXPECT_EQ(journal, (std::vector<std::string>{"A.down", "A.up"})) << "released over another control: no click";
    journal.clear();

    // Not interactable: the object's components still hear the pointer, the actions do not fire; Invoke does.
    a.interactable = false;
    Tap({240, 960});
    EXPECT_EQ(journal, (std::vector<std::string>{"A.down", "A.up", "A.click"}));
    journal.clear();
    a.Invoke();
    EXPECT_EQ(journal, (std::vector<std::string>{"A.action"}));
    journal.clear();
    // The journal was cleared just before, and the final comparison holds only the events of the
    // accepted click. This shows that the refused one sends no events either.
    EXPECT_FALSE(a.Click());
    a.interactable = true;
    EXPECT_TRUE(a.Click());
    EXPECT_EQ(journal, (std::vector<std::string>{"A.down", "A.up", "A.action", "A.click"}));
}

// What the world reads each frame: the touches that began on no UI element.
class WorldTouchProbe : public Component {
public:
    Input* input = nullptr;
    // Like the input pointer, this must be set before the first tick, because OnUpdate uses both
    // without a check.
    std::vector<std::string>* journal = nullptr;

protected:
    void OnUpdate() override {
        for (int i = 0; i < input->WorldTouchCount(); ++i) {
            const Touch& t = input->GetWorldTouch(i);
            // Indexed by the number of the phase, so the names have to stay in the order of the
            // enum's values.
            static const char* phases[] = {"began", "moved", "stationary", "ended", "canceled"};
            journal->push_back(std::to_string(t.fingerId) + " " + phases[static_cast<int>(t.phase)] + " tap " +
                               std::to_string(t.tapCount));
        }
    }
};

TEST_F(UiScene, APressOnAControlOrABackdropIsNeverATouchOfTheWorld) {
    GameObject& canvas = MakeCanvas(scene);
    Button& control = Probed(MakeButton(scene, "Control", canvas, {0.5f, 0.5f}, {200, 200}, {-300, 0}));
    control.interactable = false;  // a control that does nothing now still takes the press
    // A picture with no handler. It spans x from 740 to 940, so the press at 935 lands on it and
    // those at 965 and 975 miss it.
    MakeRect(scene, "Backdrop", canvas, {0.5f, 0.5f}, {200, 200}, {300, 0}).AddComponent<Image>();
    MakeRect(scene, "Label", canvas, {0.5f, 0.5f}, {200, 200}, {0, 500}).AddComponent<Image>().raycastTarget = false;
    std::vector<std::string> world;
    auto& probe = scene.CreateObject("World").AddComponent<WorldTouchProbe>();
    probe.input = &input;
    probe.journal = &world;
    scene.Start();

    for (Vector2 ui : {Vector2{240, 960}, Vector2{935, 960}}) {
        inject.TouchDown(0, ui);
        Frame();
        // A second frame with the finger held down, so that a touch leaking to the world after its
        // first frame would be caught too.
        Frame();
        EXPECT_TRUE(input.IsTakenByUI(0));
        inject.TouchUp(0, ui);
        Frame();
        EXPECT_TRUE(world.empty()) << world.front();
    }
    // Only the control has a probe. It hears the pointer but records no action, because it is not
    // interactable.
    EXPECT_EQ(journal, (std::vector<std::string>{"Control.down", "Control.up", "Control.click"}));

    // The open play area right beside the backdrop's press, and a picture that is not a raycast target: the
    // world's. The press on the backdrop starts no tap chain; world taps chain as ever.
    for (Vector2 open : {Vector2{965, 960}, Vector2{975, 960}, Vector2{540, 1460}}) {
        inject.TouchDown(0, open);
        Frame();
        inject.TouchUp(0, open);
        Frame();
    }
    // The tap at 965 counts as a first tap, although the press on the backdrop was only 30 pixels
    // away just before. The one at 975 is near enough to continue the chain, and the one at (540,
    // 1460) is too far and starts a new one.
    EXPECT_EQ(world, (std::vector<std::string>{"0 began tap 1", "0 ended tap 1", "0 began tap 2", "0 ended tap 2",
                                                "0 began tap 1", "0 ended tap 1"}));
    world.clear();

    // A finger on the control and another on the world: the world sees only its own, as its first touch.
    inject.TouchDown(0, {240, 960});
    // The first finger gets a frame of its own, so it is already held by the UI when the second
    // one lands.
    Frame();
    inject.TouchDown(1, {540, 300});
    Frame();
    EXPECT_EQ(input.TouchCount(), 2);
    ASSERT_EQ(input.WorldTouchCount(), 1);
    // The index counts world touches only, so finger 1 is at index 0.
    EXPECT_EQ(input.GetWorldTouch(0).fingerId, 1);
    EXPECT_EQ(input.GetWorldTouch(1).fingerId, -1) << "past the last world touch: the empty record";
    EXPECT_EQ(input.GetWorldTouch(-1).fingerId, -1);
    EXPECT_FALSE(input.IsTakenByUI(1));
    EXPECT_FALSE(input.TakeForUI(7)) << "no such finger";
    EXPECT_EQ(world, (std::vector<std::string>{"1 began tap 1"}));
}

TEST_F(UiScene, PressedAndDisabledControlsAreTinted) {
    GameObject& canvas = MakeCanvas(scene);
    Button& button = MakeButton(scene, "Button", canvas, {0.5f, 0.5f}, {200, 200});
    Image& image = *button.gameObject().GetComponent<Image>();
    scene.Start();
    Frame();
    EXPECT_EQ(image.Tint(), button.colors.normalColor);
    inject.TouchDown(0, {540, 960});
    Frame();
    // The tint is worked out while the frame is prepared, so preparing once more shows the state
    // that the tick has just set.
    ui.PrepareFrame(scene);
    EXPECT_EQ(image.Tint(), button.colors.pressedColor);
    inject.TouchUp(0, {540, 960});
    Frame();
    ui.PrepareFrame(scene);
    EXPECT_EQ(image.Tint(), button.colors.normalColor);
    button.interactable = false;
    // No tick is needed here: preparing the frame is enough for the button to pick up the changed
    // flag.
    ui.PrepareFrame(scene);
    EXPECT_EQ(image.Tint(), button.colors.disabledColor);
    EXPECT_EQ(image.color, Color::White()) << "the tint never overwrites the colour the game sets";
}

TEST_F(UiScene, DraggingAListScrollsItAndCancelsTheClick) {
    GameObject& canvas = MakeCanvas(scene);
    GameObject& viewport = MakeRect(scene, "Viewport", canvas, {0.5f, 0.5f}, {600, 400});
    viewport.AddComponent<Image>();
    viewport.AddComponent<RectMask2D>();
    auto& list = viewport.AddComponent<ScrollRect>();
    // Anchored and pivoted at the top left, so an anchored y of 0 shows the top of the list and a
    // larger y moves the content up.
    GameObject& content = MakeRect(scene, "Content", viewport, {0, 1}, {600, 1000}, {}, {0, 1});
    content.AddComponent<VerticalLayoutGroup>();
    list.content = content.GetComponent<RectTransform>();
    // Without inertia the content stops with the finger, so the distance dragged can be checked
    // exactly.
    list.inertia = false;
    for (int i = 0; i < 10; ++i) Probed(MakeButton(scene, "Entry" + std::to_string(i), content, {0.5f, 0.5f}, {600, 100}));
    scene.Start();
    Frame();
    auto* contentRect = content.GetComponent<RectTransform>();
    // The viewport's top edge is at y = 1160. The point lies 60 pixels below it, within the first
    // entry's 100.
    ASSERT_EQ(HandlerAt({540, 1100}), scene.Find("Entry0"));

    inject.TouchDown(0, {540, 1100});
    Frame();
    for (int step = 1; step <= 5; ++step) {
        inject.TouchMove(0, {540, 1100.0f + step * 26.0f});  // drag up by 130 pixels
        Frame();
    }
    inject.TouchUp(0, {540, 1230});
    Frame();
    // The entry gets the press, and a release when the drag ends, but neither an action nor a
    // click.
    EXPECT_EQ(journal, (std::vector<std::string>{"Entry0.down", "Entry0.up"}));
    EXPECT_NEAR(contentRect->anchoredPosition().y, 130, 0.5f);
    // The content has moved up by 130, so the same point is now 190 pixels down the list, in the
    // second entry.
    EXPECT_EQ(HandlerAt({540, 1100}), scene.Find("Entry1"));

    // The content never leaves the viewport uncovered.
    list.ScrollBy({0, 5000});
    // The content is 1000 tall and the viewport 400, so 600 is the furthest it can go. There the
    // normalized position is 0, and at the top it is 1.
    EXPECT_NEAR(contentRect->anchoredPosition().y, 600, 0.5f);
    EXPECT_NEAR(list.verticalNormalizedPosition(), 0.0f, 1e-4f);
    list.SetVerticalNormalizedPosition(1.0f);
    EXPECT_NEAR(contentRect->anchoredPosition().y, 0, 0.5f);
    inject.Scroll(-2);
    // The wheel acts on what lies under the pointer, so the mouse has to be over the list in the
    // same frame.
    inject.MouseMove({540, 960});
    Frame();
    EXPECT_NEAR(contentRect->anchoredPosition().y, 2 * list.scrollSensitivity, 0.5f) << "the wheel scrolls down";
}

TEST_F(UiScene, InputFieldEditsFiresHandlersAndEndsWhenPressedElsewhere) {
    GameObject& canvas = MakeCanvas(scene);
    GameObject& fieldObject = MakeRect(scene, "Username", canvas, {0.5f, 0.5f}, {600, 100});
    fieldObject.AddComponent<Image>();
    auto& field = fieldObject.AddComponent<InputField>();
    GameObject& textObject = MakeRect(scene, "Text", fieldObject, {0, 0}, {0, 0});
    textObject.GetComponent<RectTransform>()->Stretch();
    auto& shown = textObject.AddComponent<Text>();
    MakeButton(scene, "Elsewhere", canvas, {0.5f, 0.5f}, {200, 200}, {0, -500});
    std::vector<std::string> changes, ends;
    // A live filter like the username rule's: lower case, letters and digits only, one character at a time.
    field.onValueChanged.AddListener([&](const std::string& value) {
        changes.push_back(value);
        std::string lower;
        for (char c : value) lower.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
        const bool ok = std::all_of(lower.begin(), lower.end(), [](char c) { return std::isalnum(static_cast<unsigned char>(c)); });
        // Setting the text calls this listener again from within itself. "Ab1!" is cut to "ab1",
        // which is reported as a second change; setting "ab1" again then changes nothing, and that
        // ends the recursion. Empty text counts as valid, so the substr never sees a length of
        // zero.
        field.SetText(ok ? lower : lower.substr(0, lower.size() - 1));
    });
    field.onEndEdit.AddListener([&](const std::string& value) { ends.push_back(value); });
    scene.Start();

    Tap({540, 960});
    ASSERT_TRUE(field.isFocused());
    EXPECT_TRUE(Input::Main().TextInputRequested());
    inject.TypeText("Ab1!");
    Frame();
    EXPECT_EQ(field.text(), "ab1");
    EXPECT_EQ(changes, (std::vector<std::string>{"Ab1!", "ab1"}));
    inject.PressKey(KeyCode::Backspace);
    Frame();
    EXPECT_EQ(field.text(), "ab");
    Frame();
    // Only the start is compared, because a field being edited may show something after its text.
    // Once the edit has ended, the two must match exactly.
    EXPECT_EQ(shown.text.rfind("ab", 0), 0u) << "the text component shows the field's text";

    // The other button is centred 500 pixels below the field, at y = 460.
    Tap({540, 460});  // pressing another control ends the edit
    EXPECT_FALSE(field.isFocused());
    EXPECT_EQ(ends, (std::vector<std::string>{"ab"}));
    EXPECT_EQ(shown.text, "ab");

    changes.clear();
    field.SetText("ab");
    EXPECT_TRUE(changes.empty()) << "the same text is no change";
    field.SetText("Zz9");
    EXPECT_EQ(field.text(), "zz9") << "setting from code runs the filter too";
    // The handlers see the raw text first and the filtered text after it, as with typing.
    EXPECT_EQ(changes.front(), "Zz9");

    Tap({540, 960});
    // Return is the second way to end an edit, and it reports the final text through the same
    // event.
    inject.PressKey(KeyCode::Return);
    Frame();
    EXPECT_FALSE(field.isFocused());
    EXPECT_EQ(ends.back(), "zz9");
}

}  // namespace
