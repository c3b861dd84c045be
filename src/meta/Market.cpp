/*
 * Keeps the selected skater, the hub's look and the screen's controls in step. Selecting, using
 * and buying all go through UpdateSkaterOwned, which derives the buttons, the price and the card
 * marks afresh from the hub's owned list and the stored worn skater, so a change must be stored
 * before that call. Selecting only sets the skater on the hub; Use stores the worn one, and Buy
 * stores the coins and the longer list. The hub and the scene's links may be null and are tested
 * before use.
 */
#include "meta/Market.h"

#include <algorithm>
#include <string>

#include "engine/Button.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/Scene.h"
#include "engine/SettingsStore.h"
#include "engine/Text.h"
#include "meta/AnimIdlePreview.h"
#include "meta/LanguageSetterText.h"
#include "meta/Maintainer.h"
#include "services/ManagerAds.h"
#include "services/ManagerSound.h"
#include "state/Global.h"
#include "state/UtilScript.h"

namespace {
// A stored skater outside the market (a damaged profile) is shown as the first one.
int MarketId(int id) { return id >= 0 && id < Market::skaterCount ? id : 0; }

}  // namespace

void Market::OnEnable() {
    SelectSkater(Global::skater());
    for (engine::GameObject* panel : panelClosings) engine::SetActiveIfPresent(panel, false);
}

void Market::OnDisable() {
    if (scene().IsShuttingDown()) return;  // the scene ends: nothing to put back
    if (maintainer) maintainer->SetSkaterLocal(Global::skater());
    SelectSkater(Global::skater());
    for (engine::GameObject* panel : panelClosings) engine::SetActiveIfPresent(panel, true);
}

// Without a hub nothing counts as owned, so every card falls back to its price.
bool Market::Owned(int id) const {
    if (!maintainer) return false;
    const auto& items = maintainer->skates.items;
    return std::find(items.begin(), items.end(), id) != items.end();
}

void Market::SelectSkater(int id) {
    // Brought into 0 to 11 before it indexes the arrays below: 12 or -1 becomes 0.
    skaterID = MarketId(id);
    if (maintainer) maintainer->SetSkaterLocal(skaterID);
    UpdateSkaterOwned();
    const engine::Color tint = maintainer ? maintainer->halfOpacityColor : engine::Color{1, 1, 1, 0.5f};
    for (engine::Image* card : skaters) {
        if (card) card->color = tint;
    }
    if (skaters[skaterID]) skaters[skaterID]->color = engine::Color::White();
    // All previews stop before the selected one starts, so no earlier selection keeps running
    // beside it.
    for (AnimIdlePreview* preview : skaterAnims) {
        if (preview) preview->SetEnabled(false);
    }
    if (skaterAnims[skaterID]) skaterAnims[skaterID]->SetEnabled(true);
    if (selectedPreview) {
        // Switched off and on: the large preview starts its loop again in the new colours.
        selectedPreview->SetEnabled(false);
        selectedPreview->skaterType = Maintainer::SkaterTypeOf(skaterID);
        selectedPreview->SetEnabled(true);
    }
}

// An unowned card shows its price even if it is the worn one, so just one of the three marks shows
// per card.
void Market::UpdateCards() {
    const int worn = Global::skater();
    for (int id = 0; id < skaterCount; ++id) {
        const bool owned = Owned(id);
        const bool inUse = worn == id;
        engine::SetActiveIfPresent(cardPrices[static_cast<size_t>(id)], !owned);
        engine::SetActiveIfPresent(cardOwned[static_cast<size_t>(id)], owned && !inUse);
        engine::SetActiveIfPresent(cardInUse[static_cast<size_t>(id)], owned && inUse);
    }
}

void Market::UpdateSkaterOwned() {
    const bool owned = Owned(skaterID);
    const bool inUse = Global::skater() == skaterID;
    engine::SetActiveIfPresent(marketBuyButtonObject, !owned);
    engine::SetActiveIfPresent(marketUseButtonObject, owned);
    if (marketPriceText) {
        marketPriceText->SetText(UtilScript::FormatAsDotted(Global::skaterPrices[static_cast<size_t>(skaterID)]));
    }
    if (skaterText) skaterText->SetKey("skater_" + std::to_string(skaterID));
    // The worn skater keeps its use button on show, but unpressable and labelled "using".
    if (marketUseButton) marketUseButton->SetInteractable(!inUse);
    if (marketUseButtonText) marketUseButtonText->SetKey(inUse ? "using" : "use");
    engine::SetActiveIfPresent(marketPriceObject, !owned);
    UpdateCards();
}

void Market::Use() {
    UtilScript::Log(logTag, "Using Skater: " + std::to_string(skaterID));
    Global::SetSkater(skaterID);
    UpdateSkaterOwned();
    if (maintainer && maintainer->managerAds) maintainer->managerAds->RequestInterstitial();
}

void Market::Buy() {
    // The price shown on the label, taken from the table it was written from rather than read back.
    const int64_t need = Global::skaterPrices[static_cast<size_t>(skaterID)];
    // Coins equal to the price are enough: with 500 against a price of 500 the purchase goes on
    // and leaves 0.
    if (Global::coin() < need) {
        if (maintainer) maintainer->NoCoinLeft(static_cast<int>(need));
        return;
    }
    UtilScript::Log(logTag, "Buying Skater: " + std::to_string(skaterID));
    {
        // The coins and the skater are stored together: a disk that refuses one refuses both.
        engine::SettingsStore::Group purchase;
        Global::SetCoin(Global::coin() - need);
        if (maintainer) {
            // A copy takes the new id; the hub's list changes through SkatesSet, before
            // UpdateSkaterOwned reads it below.
            DMSkate owned = maintainer->skates;
            owned.items.push_back(skaterID);
            Global::SkatesSet(owned);  // hands the stored model back to the hub
        }
    }
    // Buying does not put the skater on: the use button replaces the buy button, and wearing takes
    // a press of its own.
    UpdateSkaterOwned();
    if (ManagerSound::Instance) ManagerSound::Instance->PlaySoundBuy();
}
