#include <cmath>
#include <string>
#include <vector>

#include "engine/AnimationClip.h"
#include "engine/AnimationPlayer.h"
#include "engine/AnimationSystem.h"
#include "engine/AudioClip.h"
#include "engine/AudioSource.h"
#include "engine/AudioSystem.h"
#include "engine/Button.h"
#include "engine/Image.h"
#include "engine/PointerEvent.h"
#include "engine/RectTransform.h"
#include "engine/Text.h"
#include "engine/TextMesh.h"
#include "engine/Transform.h"
#include "meta/ActiveSetter.h"
#include "meta/ButtonPopAnim.h"
#include "meta/MetaFixture.h"
#include "meta/OverYPhone.h"
#include "meta/OverYPhoneRect.h"
#include "meta/TextRenderer.h"
#include "services/ManagerSound.h"

namespace {

class WidgetsTest : public MetaFixture {
protected:
    // A button with the press animation; pointer events as the UI sends them.
    ButtonPopAnim& PopButton(const char* name) {
        auto& object = scene->CreateObject(name);
        object.AddComponent<engine::RectTransform>();
        object.AddComponent<engine::Image>();
        object.AddComponent<engine::Button>();
        return object.AddComponent<ButtonPopAnim>();
    }
    static void Send(engine::GameObject& object, const char* what) {
        engine::PointerEvent event;
        if (std::string(what) == "down") object.SendPointerDown(event);
        if (std::string(what) == "up") object.SendPointerUp(event);
        if (std::string(what) == "click") object.SendPointerClick(event);
    }
    static float Scale(const ButtonPopAnim& pop) { return pop.gameObject().transform().localScale.x; }
};

TEST_F(WidgetsTest, APressedButtonShrinksToAboutEightyFivePercentAndSpringsBack) {
    ButtonPopAnim& pop = PopButton("Button");
    scene->Start();
    engine::GameObject& button = pop.gameObject();
    Send(button, "down");
    std::vector<float> scales;
    for (int i = 0; i < 30; ++i) {
        Frames(1);
        scales.push_back(Scale(pop));
    }
    // Each frame closes a quarter of what is left (15 per second at 60 frames a second), and it stops within
    // 0.025 of the goal without snapping to it.
    EXPECT_NEAR(scales[0], 1.0f - 0.15f * 0.25f, 1e-4f);
    EXPECT_NEAR(scales[1], 1.0f - 0.15f * (1.0f - 0.75f * 0.75f), 1e-4f);
    for (size_t i = 1; i < scales.size(); ++i) EXPECT_LE(scales[i], scales[i - 1]);
    EXPECT_GT(scales.back(), 0.85f);
    EXPECT_LT(scales.back(), 0.85f + 0.025f / std::sqrt(3.0f) + 1e-4f);
    EXPECT_FALSE(pop.isScalingDown);

    Send(button, "up");
    Frames(1);
    EXPECT_GT(Scale(pop), scales.back());
    Frames(29);
    EXPECT_LT(Scale(pop), 1.0f);
    EXPECT_GT(Scale(pop), 1.0f - 0.025f / std::sqrt(3.0f) - 1e-4f);
    EXPECT_FALSE(pop.isScalingUp);
}

TEST_F(WidgetsTest, PressingAgainBeforeTheButtonIsBackReversesAtOnce) {
    ButtonPopAnim& pop = PopButton("Button");
    scene->Start();
    Send(pop.gameObject(), "down");
    Frames(6);
    Send(pop.gameObject(), "up");
    Frames(2);
    const float rising = Scale(pop);
    Send(pop.gameObject(), "down");
    Frames(1);
    EXPECT_LT(Scale(pop), rising);
    EXPECT_TRUE(pop.isScalingDown);
    EXPECT_FALSE(pop.isScalingUp);
}

// Released while still shrinking, a button springs all the way back; a long frame lands on the goal without
// passing it; a button exactly as far from its goal as the stop distance still moves.
TEST_F(WidgetsTest, AButtonReleasedEarlyComesAllTheWayBackAndNeverPassesItsGoal) {
    ButtonPopAnim& pop = PopButton("Button");
    scene->Start();
    Send(pop.gameObject(), "down");
    Frames(3);
    Send(pop.gameObject(), "up");
    float previous = Scale(pop);
    for (int i = 0; i < 30; ++i) {
        Frames(1);
        EXPECT_GE(Scale(pop), previous);
        previous = Scale(pop);
    }
    EXPECT_GT(Scale(pop), 1.0f - 0.025f / std::sqrt(3.0f) - 1e-4f);
    EXPECT_FALSE(pop.isScalingDown);
    EXPECT_FALSE(pop.isScalingUp);

    Send(pop.gameObject(), "down");
    scene->Tick(0.2);  // 0.2 s at 15 per second would go three times the way
    EXPECT_FLOAT_EQ(Scale(pop), pop.scaleDown.x);

    pop.gameObject().SetActive(false);
    pop.gameObject().SetActive(true);
    pop.distCheck = engine::Vector3::Distance(pop.scaleDefault, pop.scaleDown);
    Send(pop.gameObject(), "down");
    Frames(1);
    EXPECT_LT(Scale(pop), 1.0f);
}

TEST_F(WidgetsTest, AButtonHiddenWhilePressedShowsAtItsNormalSize) {
    ButtonPopAnim& pop = PopButton("Button");
    pop.gameObject().transform().localScale = {2, 2, 2};  // the scene's own scale is the normal one
    scene->Start();
    for (int held : {10, 2}) {  // hidden once it has shrunk, and while it is still shrinking
        SCOPED_TRACE(held);
        Send(pop.gameObject(), "down");
        Frames(held);
        ASSERT_LT(Scale(pop), 1.99f);
        pop.gameObject().SetActive(false);
        pop.gameObject().SetActive(true);
        EXPECT_FLOAT_EQ(Scale(pop), 2.0f);
        Frames(10);
        EXPECT_FLOAT_EQ(Scale(pop), 2.0f);  // and it does not go on shrinking
    }
}

TEST_F(WidgetsTest, WithoutAnimationTheButtonNeverChangesSizeButStillClicks) {
    ButtonPopAnim& pop = PopButton("Button");
    pop.isAnim = false;
    engine::AudioSystem::SetSilent(true);
    engine::AudioSystem audio(*scene);
    auto& soundObject = scene->CreateObject("ManagerSound");
    auto& effects = soundObject.AddComponent<engine::AudioSource>();
    auto& sound = soundObject.AddComponent<ManagerSound>();
    sound.soundSource = &effects;
    sound.clipClick = engine::AudioClip::FromPcm("click", std::vector<int16_t>(4410), 1, 44100);
    scene->Start();
    Send(pop.gameObject(), "down");
    Frames(10);
    EXPECT_FLOAT_EQ(Scale(pop), 1.0f);
    Send(pop.gameObject(), "up");
    Send(pop.gameObject(), "click");
    Frames(1);
    EXPECT_EQ(effects.OneShotCount(), 1u);  // the click sound, at the frame's end
    Frames(10);
    EXPECT_FLOAT_EQ(Scale(pop), 1.0f);
    scene.reset();  // before the audio system
}

TEST_F(WidgetsTest, AGreyedGroupIsUnusableTintedAndStillThenRestored) {
    ButtonPopAnim& pop = PopButton("Group");
    engine::GameObject& group = pop.gameObject();
    auto& label = scene->CreateObject("Label", &group);
    label.AddComponent<engine::RectTransform>();
    auto& text = label.AddComponent<engine::Text>();
    auto& setter = group.AddComponent<ActiveSetter>();
    setter.text = &text;  // the label is a child: the scene names it
    setter.defaultColor = engine::Color::FromRgb(0x22223b);
    hub->halfOpacityColor = engine::Color{1, 1, 1, 0.4f};
    scene->Start();
    auto* button = group.GetComponent<engine::Button>();
    auto* image = group.GetComponent<engine::Image>();

    setter.SetState(false);
    EXPECT_FALSE(button->interactable);
    EXPECT_EQ(image->color, hub->halfOpacityColor);
    EXPECT_EQ(text.color, hub->halfOpacityColor);
    EXPECT_FALSE(pop.enabled());
    Send(group, "down");
    Frames(10);
    EXPECT_FLOAT_EQ(Scale(pop), 1.0f);  // the press animation is off

    setter.SetState(true);
    EXPECT_TRUE(button->interactable);
    EXPECT_EQ(image->color, engine::Color::White());
    EXPECT_EQ(text.color, setter.defaultColor);
    EXPECT_TRUE(pop.enabled());
    Send(group, "down");
    Frames(3);
    EXPECT_LT(Scale(pop), 1.0f);
}

TEST_F(WidgetsTest, AGroupWithoutSomePartsSkipsThem) {
    auto& object = scene->CreateObject("TextOnly");
    auto& text = object.AddComponent<engine::Text>();
    auto& setter = object.AddComponent<ActiveSetter>();
    scene->Start();
    EXPECT_EQ(setter.text, &text);
    EXPECT_EQ(setter.button, nullptr);
    setter.SetState(false);
    EXPECT_EQ(text.color, hub->halfOpacityColor);
    // Without a hub, greyed is half-transparent white.
    Maintainer* saved = Maintainer::Instance;
    Maintainer::Instance = nullptr;
    setter.SetState(true);
    setter.SetState(false);
    Maintainer::Instance = saved;
    EXPECT_EQ(text.color, (engine::Color{1.0f, 1.0f, 1.0f, 0.5f}));
}

TEST_F(WidgetsTest, AWorldTextHiddenAndShownAgainIsEmptyUntilNamedAndDrawsOnItsOrder) {
    auto& object = scene->CreateObject("NameTag");
    auto& mesh = object.AddComponent<engine::TextMesh>();
    auto& tag = object.AddComponent<TextRenderer>();
    tag.textMesh = &mesh;
    tag.sortOrder = 20;
    scene->Start();
    EXPECT_EQ(mesh.sortingOrder, 20);
    tag.SetName("+12");
    EXPECT_EQ(mesh.text, "+12");
    object.SetActive(false);
    object.SetActive(true);
    EXPECT_EQ(mesh.text, "");
    tag.SetLocalName();
    EXPECT_EQ(mesh.text, Language::Get("you"));
}

class TallPhoneTest : public WidgetsTest, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        WidgetsTest::SetUp();
        engine::Device::Profile phone;
        phone.screenHeight = GetParam() ? 2340 : 1920;
        UseDevice(phone);
        animations = std::make_unique<engine::AnimationSystem>(*scene);
    }
    void TearDown() override {
        scene.reset();
        animations.reset();
        WidgetsTest::TearDown();
    }
    // A player with a clip and, unless `withOver` is false, its "_over" variant; each clip moves the object to x.
    engine::AnimationPlayer& Player(const char* name, bool withOver) {
        auto& object = scene->CreateObject(name);
        auto& player = object.AddComponent<engine::AnimationPlayer>();
        for (auto [clipName, x] : {std::pair{"intro", 10.0f}, std::pair{"intro_over", 20.0f}}) {
            if (!withOver && std::string(clipName) == "intro_over") continue;
            auto clip = std::make_shared<engine::AnimationClip>(clipName);
            clip->AddLocalPositionTrack(object.transform(), engine::AnimationCurve::Constant(0, 1, x),
                                        engine::AnimationCurve::Constant(0, 1, 0),
                                        engine::AnimationCurve::Constant(0, 1, 0));
            player.AddClip(clip);
        }
        player.playAutomatically = false;
        return player;
    }
    std::unique_ptr<engine::AnimationSystem> animations;
};

TEST_P(TallPhoneTest, EachMenuAnimationPlaysItsOverVariantOnlyOnATallPhone) {
    const bool tall = GetParam();
    auto& menu = Player("Menu", true);
    auto& other = Player("Other", true);
    auto& lacking = Player("Lacking", false);
    auto& over = scene->CreateObject("Screens").AddComponent<OverYPhone>();
    over.menuAnim = &menu;
    over.anims = {&other, &lacking};
    scene->Start();
    Frames(1);
    EXPECT_EQ(Global::isOverYPhone(), tall);
    ASSERT_NE(menu.clip(), nullptr);
    EXPECT_EQ(menu.clip()->name(), tall ? "intro_over" : "intro");
    EXPECT_EQ(other.clip()->name(), tall ? "intro_over" : "intro");
    EXPECT_EQ(lacking.clip() == nullptr, tall);  // no "_over" variant: no clip on a tall phone
    EXPECT_TRUE(menu.playAutomatically);
    EXPECT_FLOAT_EQ(menu.gameObject().transform().localPosition.x, tall ? 20.0f : 10.0f);  // it played
    EXPECT_FALSE(other.isPlaying());
    menu.gameObject().SetActive(false);
    menu.gameObject().transform().localPosition = {};
    menu.gameObject().SetActive(true);
    Frames(1);
    EXPECT_FLOAT_EQ(menu.gameObject().transform().localPosition.x, tall ? 20.0f : 10.0f);  // and again when shown
}

TEST_P(TallPhoneTest, AnElementMovesToItsPlaceholderOnItsFirstFrameOnlyOnATallPhone) {
    const bool tall = GetParam();
    auto& placeholder = scene->CreateObject("Placeholder").AddComponent<engine::RectTransform>();
    placeholder.SetAnchoredPosition({0, 300});
    auto& element = scene->CreateObject("Element");
    auto& rect = element.AddComponent<engine::RectTransform>();
    rect.SetAnchoredPosition({0, 100});
    element.AddComponent<OverYPhoneRect>().placeholder = &placeholder;
    scene->Start();
    EXPECT_FLOAT_EQ(rect.anchoredPosition().y, 100.0f);  // not before its first frame
    Frames(1);
    EXPECT_FLOAT_EQ(rect.anchoredPosition().y, tall ? 300.0f : 100.0f);
    rect.SetAnchoredPosition({0, 50});
    Frames(1);
    EXPECT_FLOAT_EQ(rect.anchoredPosition().y, 50.0f);  // only once

    auto& lost = scene->CreateObject("NoPlaceholder");
    lost.AddComponent<engine::RectTransform>().SetAnchoredPosition({0, 70});
    lost.AddComponent<OverYPhoneRect>();
    Frames(1);
    EXPECT_FLOAT_EQ(lost.GetComponent<engine::RectTransform>()->anchoredPosition().y, 70.0f);  // nowhere to go
}

INSTANTIATE_TEST_SUITE_P(Phones, TallPhoneTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Tall1080x2340" : "Normal1080x1920"; });

}  // namespace
