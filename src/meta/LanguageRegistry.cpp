/*
 * Holds two lists of label pointers it does not own, so a label must be removed before it dies.
 * The getters return the live lists; copy one before a loop that may add or remove labels.
 */
#include "meta/LanguageRegistry.h"

#include <algorithm>

namespace {
std::vector<LanguageSetterText*> texts;
std::vector<LanguageSetterTextMesh*> textMeshes;
}  // namespace

void LanguageRegistry::Add(LanguageSetterText* label) { texts.push_back(label); }
void LanguageRegistry::Remove(LanguageSetterText* label) { std::erase(texts, label); }
void LanguageRegistry::Add(LanguageSetterTextMesh* label) { textMeshes.push_back(label); }
void LanguageRegistry::Remove(LanguageSetterTextMesh* label) { std::erase(textMeshes, label); }
const std::vector<LanguageSetterText*>& LanguageRegistry::Texts() { return texts; }
const std::vector<LanguageSetterTextMesh*>& LanguageRegistry::TextMeshes() { return textMeshes; }
