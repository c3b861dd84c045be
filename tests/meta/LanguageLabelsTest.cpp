#include <fstream>
#include <memory>

#include "engine/ContentSizeFitter.h"
#include "engine/DataFolders.h"
#include "engine/LayoutRebuilder.h"
#include "engine/RectTransform.h"
#include "engine/Image.h"
#include "engine/Sprite.h"
#include "engine/TextMesh.h"
#include "engine/Scene.h"
#include "engine/Text.h"
#include "meta/Language.h"
#include "meta/LanguageChanger.h"
#include "meta/LanguageSetterText.h"
#include "meta/LanguageSetterTextMesh.h"
#include "meta/Maintainer.h"
#include "presentation/PresentationFixture.h"
#include "state/StateFixture.h"

namespace {

// A hub with a language switcher and a few bound labels, on language files of our own.
class LanguageLabels : public StateFixture {
protected:
    void SetUp() override {
        StateFixture::SetUp();
        savedAssets = engine::DataFolders::Assets();
        engine::DataFolders::SetAssets(folder / "assets");
        std::filesystem::create_directories(folder / "assets/Localization");
        for (auto [code, word] : {std::pair{"en", "Jump"}, {"tr", "Zıpla"}, {"es", "Salta"}}) {
            std::ofstream(folder / "assets/Localization" / (std::string("Lang_") + code + ".xml"))
                << "<language><entry name=\"jump\">" << word << "</entry><entry name=\"play\">" << word << "!</entry></language>";
        }
        Language::ResetForTests();
        scene = std::make_unique<engine::Scene>();
        auto& hubObject = scene->CreateObject("Maintainer");
        hub = &hubObject.AddComponent<Maintainer>();
        changer = &hubObject.AddComponent<LanguageChanger>();
        hub->languageChanger = changer;
        changer->langText = &scene->CreateObject("LangText").AddComponent<engine::Text>();
        shown = Label("Shown");
        auto& screen = scene->CreateObject("HiddenScreen");
        screen.SetActive(false);
        hidden = Label("Hidden", &screen);
        scene->Start();
    }
    void TearDown() override {
        scene.reset();
        Language::ResetForTests();
        engine::DataFolders::SetAssets(savedAssets);
        StateFixture::TearDown();
    }
    LanguageSetterText* Label(const char* name, engine::GameObject* parent = nullptr) {
        auto& object = scene->CreateObject(name, parent);
        object.AddComponent<engine::Text>();
        auto& label = object.AddComponent<LanguageSetterText>();
        label.key = "jump";
        return &label;
    }
    void Frames() { scene->Tick(1.0 / 60.0); }
    static std::string TextOf(LanguageSetterText* label) { return label->gameObject().GetComponent<engine::Text>()->text; }

    std::filesystem::path savedAssets;
    std::unique_ptr<engine::Scene> scene;
    Maintainer* hub = nullptr;
    LanguageChanger* changer = nullptr;
    LanguageSetterText* shown = nullptr;
    LanguageSetterText* hidden = nullptr;
};

TEST_F(LanguageLabels, ChangeCyclesThroughTheThreeLanguagesAndRefreshesEveryLabel) {
    EXPECT_EQ(TextOf(shown), "Jump");
    struct Step { const char* code; const char* word; const char* full; };
    for (auto step : {Step{"tr", "Zıpla", "Türkçe"}, Step{"es", "Salta", "Español"}, Step{"en", "Jump", "English"}}) {
        changer->Change();
        EXPECT_EQ(Global::clientLanguage(), step.code);
        EXPECT_EQ(TextOf(shown), step.word);
        EXPECT_EQ(changer->langText->text, step.full);
    }
}

TEST_F(LanguageLabels, AHiddenLabelShowsTheNewLanguageWhenItsScreenOpens) {
    changer->Change();  // tr, while the screen is hidden and its label not yet created
    hidden->gameObject().parent()->SetActive(true);
    EXPECT_EQ(TextOf(hidden), "Zıpla");
    hidden->gameObject().parent()->SetActive(false);
    changer->Change();  // es: labels on hidden screens are refreshed too
    EXPECT_EQ(TextOf(hidden), "Salta");
}

TEST_F(LanguageLabels, SetTextThatErasesTheKeySurvivesALanguageChange) {
    shown->SetText("tutorial line", true);
    hidden->gameObject().parent()->SetActive(true);
    // With false the key stays, so the next change writes the word for "jump" over this text; with
    // true, above, there is no key left to look up.
    hidden->SetText("kept until the next change", false);
    changer->Change();
    EXPECT_EQ(TextOf(shown), "tutorial line");
    EXPECT_EQ(TextOf(hidden), "Zıpla");
}

TEST_F(LanguageLabels, AStoredLanguageOutsideTheCycleGoesToEnglish) {
    Global::SetClientLanguage("de");
    changer->Change();
    EXPECT_EQ(Global::clientLanguage(), "en");
    Global::SetClientLanguage("de");
    changer->RefreshViews();  // an unknown code shows nothing new and raises nothing
    EXPECT_EQ(changer->langText->text, "English");
}

// Whichever way the language changes, the switcher shows the flag and the full name of the current one; a flag
// the switcher lacks leaves the picture it had, and a switcher without a picture still names the language.
TEST_F(LanguageLabels, TheSwitcherShowsTheFlagAndNameOfTheCurrentLanguage) {
    std::vector<std::shared_ptr<engine::Sprite>> flags;
    for (const char* name : {"flag_en", "flag_tr"}) {  // no Spanish flag
        flags.push_back(std::make_shared<engine::Sprite>());
        flags.back()->name = name;
    }
    changer->languageThumbs = flags;
    auto& holder = scene->CreateObject("Flag").AddComponent<engine::Image>();
    changer->languageHolder = &holder;
    struct Step { const char* code; const char* flag; const char* full; };
    for (auto step : {Step{"tr", "flag_tr", "Türkçe"}, Step{"en", "flag_en", "English"},
                      Step{"es", "flag_en", "Español"}, Step{"tr", "flag_tr", "Türkçe"}}) {
        SCOPED_TRACE(step.code);
        changer->langText->SetText("");
        Language::SwitchLanguage(step.code);  // not through the button: the hub refreshes the switcher
        ASSERT_NE(holder.sprite, nullptr);
        EXPECT_EQ(holder.sprite->name, step.flag);
        EXPECT_EQ(changer->langText->text, step.full);
    }
    changer->languageHolder = nullptr;
    Language::SwitchLanguage("en");
    EXPECT_EQ(changer->langText->text, "English");
}

// A label is filled from what it finds when it needs it: a key the file lacks shows framed, and a text added to
// the object after the label came to life still takes the language, a colour and a text of its own.
TEST_F(LanguageLabels, ALabelFramesAMissingKeyAndFindsATextAddedLater) {
    shown->SetKey("no_such_key");
    EXPECT_EQ(TextOf(shown), "!!!no_such_key!!!");

    auto& object = scene->CreateObject("Late");
    auto& late = object.AddComponent<LanguageSetterText>();
    late.key = "jump";
    Frames();
    auto& text = object.AddComponent<engine::Text>();
    changer->Change();
    EXPECT_EQ(text.text, "Zıpla");
    auto& other = scene->CreateObject("LateToo").AddComponent<LanguageSetterText>();
    Frames();
    auto& otherText = other.gameObject().AddComponent<engine::Text>();
    other.SetColor(engine::Color{1, 0, 0, 1});
    EXPECT_FLOAT_EQ(otherText.color.g, 0.0f);
    auto& third = scene->CreateObject("Third").AddComponent<LanguageSetterText>();
    Frames();
    auto& thirdText = third.gameObject().AddComponent<engine::Text>();
    third.SetText("own words", true);
    EXPECT_EQ(thirdText.text, "own words");
}

// A world-space label fills itself in when it comes to life, follows every language change and a new key.
TEST_F(LanguageLabels, AWorldLabelFollowsTheLanguageAndItsKey) {
    auto& object = scene->CreateObject("WorldLabel");
    object.SetActive(false);  // built hidden, as screens are
    auto& mesh = object.AddComponent<engine::TextMesh>();
    auto& label = object.AddComponent<LanguageSetterTextMesh>();
    label.key = "jump";
    object.SetActive(true);
    EXPECT_EQ(mesh.text, "Jump");
    changer->Change();
    EXPECT_EQ(mesh.text, "Zıpla");
    label.SetKey("play");
    EXPECT_EQ(mesh.text, "Zıpla!");
    EXPECT_EQ(label.key, "play");
    changer->Change();
    EXPECT_EQ(mesh.text, "Salta!");
}

// A label whose text changed while its screen was hidden has its new size the moment the screen opens, and its
// size goes on following its text afterwards.
TEST_F(LanguageLabels, ALabelChangedWhileHiddenHasItsNewSizeWhenShown) {
    presentation::ScreenScope screenSize(1080, 1920);
    engine::DataFolders::SetAssets(savedAssets);  // the game's fonts
    auto& canvas = presentation::MakeCanvas(*scene);
    auto& screen = scene->CreateObject("Screen", &canvas);
    screen.AddComponent<engine::RectTransform>();
    auto& object = presentation::MakeRect(*scene, "Label", screen, {0.5f, 1}, {400, 10}, {}, {0.5f, 1});
    auto& text = object.AddComponent<engine::Text>();
    text.fontSize = 40;
    object.AddComponent<engine::ContentSizeFitter>().verticalFit = engine::ContentSizeFitter::FitMode::PreferredSize;
    auto& label = object.AddComponent<LanguageSetterText>();
    label.SetText("one", true);
    auto* rect = object.GetComponent<engine::RectTransform>();
    engine::LayoutRebuilder::ForceRebuildLayoutImmediate(*rect);
    const float oneLine = rect->Size().y;
    ASSERT_GT(oneLine, 30.0f);

    screen.SetActive(false);
    label.SetText("a long line of words that wraps over several lines in a narrow label", true);
    screen.SetActive(true);
    EXPECT_GT(rect->Size().y, 2 * oneLine);  // no frame has passed

    label.SetText("one", true);
    engine::LayoutRebuilder::ForceRebuildLayoutImmediate(*rect);
    EXPECT_NEAR(rect->Size().y, oneLine, 0.01f);
}

}  // namespace
