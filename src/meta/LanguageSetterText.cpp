/*
 * Fills a text component from the language table by key and registers itself so that a language
 * change can call Set again. OnCreate looks up its components before registering, and OnDestroy
 * takes the pointer out of the registry.
 */
#include "meta/LanguageSetterText.h"

#include "engine/ContentSizeFitter.h"
#include "engine/GameObject.h"
#include "engine/LayoutRebuilder.h"
#include "engine/RectTransform.h"
#include "engine/Text.h"
#include "meta/Language.h"
#include "meta/LanguageRegistry.h"

void LanguageSetterText::OnCreate() {
    FetchText();
    csf = gameObject().GetComponent<engine::ContentSizeFitter>();
    LanguageRegistry::Add(this);
    Set();
}

void LanguageSetterText::OnDestroy() { LanguageRegistry::Remove(this); }

void LanguageSetterText::OnEnable() {
    if (!csf) return;
    // Switching the fitter off and on, then rebuilding the layout, makes it measure the current
    // text again.
    csf->SetEnabled(false);
    csf->SetEnabled(true);
    if (auto* rect = gameObject().GetComponent<engine::RectTransform>()) {
        engine::LayoutRebuilder::ForceRebuildLayoutImmediate(*rect);
    }
    csf->SetLayoutVertical();
}

void LanguageSetterText::FetchText() {
    if (!text) text = gameObject().GetComponent<engine::Text>();
}

void LanguageSetterText::Set() {
    if (key.empty()) return;
    FetchText();
    if (!text) return;
    // Find avoids copying the text; Get is the fallback that supplies the framed key.
    if (const std::string* found = Language::Find(key)) {
        text->SetText(*found);
    } else {
        text->SetText(Language::Get(key));
    }
}

void LanguageSetterText::SetKey(std::string_view _key) {
    key.assign(_key);
    Set();
}

void LanguageSetterText::SetColor(engine::Color color) {
    FetchText();
    if (text) text->SetColor(color);
}

void LanguageSetterText::SetText(std::string_view _text, bool eraseKey) {
    FetchText();
    // With the key gone, Set returns early and the next language change leaves this text alone.
    if (eraseKey) key.clear();
    if (text) text->SetText(_text);
}
