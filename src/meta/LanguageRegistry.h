#pragma once
#include <vector>

class LanguageSetterText;
class LanguageSetterTextMesh;

// Every bound label that exists, on shown and hidden screens alike, in creation order, so a language change
// can refresh them all. Labels register at creation and leave at destruction.
class LanguageRegistry {
public:
    static void Add(LanguageSetterText* label);
    static void Remove(LanguageSetterText* label);
    static void Add(LanguageSetterTextMesh* label);
    static void Remove(LanguageSetterTextMesh* label);
    static const std::vector<LanguageSetterText*>& Texts();
    static const std::vector<LanguageSetterTextMesh*>& TextMeshes();
};
