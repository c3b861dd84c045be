/*
 * Fills a world-space text from the language table and stays registered from creation to
 * destruction, so a language change reaches it.
 */
#include "meta/LanguageSetterTextMesh.h"

#include "engine/GameObject.h"
#include "engine/TextMesh.h"
#include "meta/Language.h"
#include "meta/LanguageRegistry.h"

void LanguageSetterTextMesh::OnCreate() {
    if (!text) text = gameObject().GetComponent<engine::TextMesh>();
    LanguageRegistry::Add(this);
    Set();
}

void LanguageSetterTextMesh::OnDestroy() { LanguageRegistry::Remove(this); }

void LanguageSetterTextMesh::Set() {
    if (key.empty()) return;
    // Looked up again because SetKey may run before OnCreate has found the component.
    if (!text) text = gameObject().GetComponent<engine::TextMesh>();
    if (text) text->SetText(Language::Get(key));
}

void LanguageSetterTextMesh::SetKey(std::string_view _key) {
    key.assign(_key);
    Set();
}
