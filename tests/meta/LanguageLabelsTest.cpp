#include <fstream>
#include <memory>

#include "engine/DataFolders.h"
#include "engine/Scene.h"
#include "engine/Text.h"
#include "meta/Language.h"
#include "meta/LanguageChanger.h"
#include "meta/LanguageSetterText.h"
#include "meta/Maintainer.h"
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
                << "<language><entry name=\"jump\">" << word << "</entry></language>";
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

}  // namespace
