/*
 * Steps through the list of languages and brings the button's picture, its name and the registered
 * labels in line with the choice. Change only picks the next code and hands it to Language;
 * LanguageChanged does the refreshing when it is called after a switch.
 */
#include "meta/LanguageChanger.h"

#include <algorithm>

#include "engine/Image.h"
#include "engine/Text.h"
#include "meta/Language.h"
#include "meta/LanguageRegistry.h"
#include "meta/LanguageSetterText.h"
#include "meta/LanguageSetterTextMesh.h"
#include "state/Global.h"

namespace {
int IndexOf(const std::string& code) {
    auto it = std::find(Global::languages.begin(), Global::languages.end(), code);
    return it == Global::languages.end() ? -1 : static_cast<int>(it - Global::languages.begin());
}
}  // namespace

void LanguageChanger::Change() {
    int i = IndexOf(Global::clientLanguage());
    // With three languages, index 2 wraps to 0; an unknown code gives -1 and so also lands on 0.
    int next = i + 1 == static_cast<int>(Global::languages.size()) ? 0 : i + 1;
    Language::SwitchLanguage(Global::languages[static_cast<size_t>(next)]);
    if (langText) langText->SetText(Global::languagesFull[static_cast<size_t>(next)]);
}

void LanguageChanger::RefreshViews() {
    std::string code = Global::clientLanguage();
    if (code.empty()) return;
    int i = IndexOf(code);
    if (i < 0) return;  // a stored code the game does not know shows nothing new
    // A missing thumbnail keeps the old picture, while the name below is still updated.
    if (languageHolder && i < static_cast<int>(languageThumbs.size())) {
        languageHolder->sprite = languageThumbs[static_cast<size_t>(i)];
    }
    if (langText) langText->SetText(Global::languagesFull[static_cast<size_t>(i)]);
}

void LanguageChanger::LanguageChanged() {
    RefreshViews();
    // Copies: a refresh may create or destroy labels.
    for (LanguageSetterText* label : std::vector(LanguageRegistry::Texts())) label->Set();
    for (LanguageSetterTextMesh* label : std::vector(LanguageRegistry::TextMeshes())) label->Set();
}
