#pragma once
#include <array>
#include <string_view>
#include <vector>

#include "engine/Component.h"

namespace engine {
class Button;
class GameObject;
class Image;
class Text;
}  // namespace engine
class AnimIdlePreview;
class LanguageSetterText;
class Maintainer;

// The skater market screen: twelve cards by skater id (market order), the selected skater's running preview, its
// name and price, and a buy or a use button. Works on the hub's owned-skater model and on the profile's coins and
// worn skater. Opening selects the skater in use and hides the hub's panels; closing puts the worn skater's colours
// back on the hub and shows the panels again. SelectSkater, Use and Buy are the actions of the screen's controls.
class Market : public engine::Component {
public:
    static constexpr const char* logTag = "Market";
    static constexpr int skaterCount = 12;

    Maintainer* maintainer = nullptr;
    int skaterID = 0;  // the skater selected on the screen
    engine::GameObject* marketBuyButtonObject = nullptr;
    engine::GameObject* marketUseButtonObject = nullptr;
    engine::Button* marketUseButton = nullptr;
    LanguageSetterText* marketUseButtonText = nullptr;
    LanguageSetterText* skaterText = nullptr;
    engine::Text* marketPriceText = nullptr;
    std::array<engine::Image*, skaterCount> skaters{};             // the cards, by skater id
    std::array<AnimIdlePreview*, skaterCount> skaterAnims{};       // the previews, by skater id
    std::vector<engine::GameObject*> panelClosings;                 // hub parts hidden while the market is open
    // (scene) The selection shown large: its running preview (set to the selected skater's colours), and the
    // price tag, hidden while the selected skater is owned (an owned skater has no price to pay).
    AnimIdlePreview* selectedPreview = nullptr;
    engine::GameObject* marketPriceObject = nullptr;
    // (scene) Each card's mark, by skater id: its price while not owned, "owned", or "in use" for the worn one.
    std::array<engine::GameObject*, skaterCount> cardPrices{};
    std::array<engine::GameObject*, skaterCount> cardOwned{};
    std::array<engine::GameObject*, skaterCount> cardInUse{};

    void SelectSkater(int id);
    void Use();
    void Buy();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void UpdateSkaterOwned();
    void UpdateCards();
    bool Owned(int id) const;
};
