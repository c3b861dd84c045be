#pragma once
#include <memory>
#include <vector>

#include "engine/Component.h"

namespace engine {
class Image;
class Sprite;
class Text;
}  // namespace engine

// The language button of the settings screen: cycles en -> tr -> es -> en and refreshes every bound label.
class LanguageChanger : public engine::Component {
public:
    std::vector<std::shared_ptr<engine::Sprite>> languageThumbs;  // parallel to Global::languages
    engine::Image* languageHolder = nullptr;
    engine::Text* langText = nullptr;  // may be absent

    void Change();
    void RefreshViews();
    void LanguageChanged();
};
