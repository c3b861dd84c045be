/*
 * Applies the sorting order to the object's renderer on each enabling and empties the text on
 * disabling, so a name must be set again after every hide.
 */
#include "meta/TextRenderer.h"

#include "engine/GameObject.h"
#include "engine/Renderer.h"
#include "engine/TextMesh.h"
#include "meta/Language.h"

void TextRenderer::OnEnable() {
    if (auto* renderer = gameObject().GetComponent<engine::Renderer>()) renderer->sortingOrder = sortOrder;
}

void TextRenderer::OnDisable() { SetName(""); }

void TextRenderer::SetName(std::string_view name) {
    if (textMesh) textMesh->SetText(name);
}

void TextRenderer::SetLocalName() { SetName(LocalName()); }

std::string TextRenderer::LocalName() { return Language::Get("you"); }
