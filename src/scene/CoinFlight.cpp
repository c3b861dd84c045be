/*
 * Moves a row of coin pictures from one rectangle to another, one after the other. Enabling resets
 * the clock and decides once whether there is a gain to show and anything to fly. Each late update
 * then works out every coin's place from the elapsed time alone, so no state is kept per coin.
 * Disabling hides the coins and takes the counter away from the lift.
 */
#include "scene/CoinFlight.h"

#include <algorithm>
#include <cmath>

#include "engine/GameObject.h"
#include "engine/RectTransform.h"
#include "engine/Text.h"
#include "engine/Time.h"
#include "scene/LiftedCounter.h"

engine::Text* CoinFlight::TargetText() const {
    if (!counters) return nullptr;
    for (auto it = counters->rbegin(); it != counters->rend(); ++it) {
        engine::Text* text = *it;
        if (text && text->gameObject().activeInHierarchy()) return text;
    }
    return nullptr;
}

engine::RectTransform* CoinFlight::Target() const {
    engine::Text* text = TargetText();
    return text ? text->gameObject().GetComponent<engine::RectTransform>() : nullptr;
}

void CoinFlight::HideCoins() {
    for (engine::RectTransform* coin : coins) {
        if (coin) coin->gameObject().SetActive(false);
    }
}

void CoinFlight::OnEnable() {
    HideCoins();
    elapsed = 0.0f;
    // Read only here, so the face must be switched before this object is enabled.
    coinGain = coinFace && coinFace->activeSelf();
    flying = coinGain && from && !coins.empty();
    if (lift) lift->Over(coinGain ? TargetText() : nullptr);
}

void CoinFlight::OnDisable() {
    flying = false;
    coinGain = false;
    HideCoins();
    if (lift) lift->Over(nullptr);
}

void CoinFlight::OnLateUpdate() {
    // Repeated each frame, also after the last coin has landed, because the topmost shown counter
    // can change while the gain is on screen.
    if (coinGain && lift) lift->Over(TargetText());
    if (!flying) return;
    elapsed += time().unscaledDeltaTime;
    auto* layer = gameObject().GetComponent<engine::RectTransform>();
    engine::RectTransform* target = Target();
    engine::Vector2 start, end;
    if (!layer || !target || !from->HasLayout() || !target->HasLayout() ||
        !layer->ScreenPointToLocal(from->ScreenCenter(), start) ||
        !layer->ScreenPointToLocal(target->ScreenCenter(), end)) {
        return;  // not laid out yet: the flight waits for its places
    }
    const engine::Vector2 along{end.x - start.x, end.y - start.y};
    // The floor of 1 keeps the division below defined when both places coincide.
    const float length = std::max(1.0f, std::sqrt(along.x * along.x + along.y * along.y));
    const engine::Vector2 side{-along.y / length, along.x / length};
    bool anyLeft = false;
    for (size_t i = 0; i < coins.size(); ++i) {
        engine::RectTransform* coin = coins[i];
        if (!coin) continue;
        // Below 0 the coin has not left yet, from 1 on it has landed. With the default times, coin
        // 2 at 0.415 s gives (0.415 - 0.14) / 0.55 = 0.5, half way.
        const float p = (elapsed - staggerSeconds * static_cast<float>(i)) / flightSeconds;
        // Coins still waiting for their turn count as left too, so the flight does not end in a
        // gap between two coins.
        if (p < 1.0f) anyLeft = true;
        const bool inFlight = p > 0.0f && p < 1.0f;
        coin->gameObject().SetActive(inFlight);
        if (!inFlight) continue;
        const float eased = p * p * (3.0f - 2.0f * p);
        // Alternate coins bow out to either side, a little less each.
        const float bow = std::sin(p * 3.14159265f) * arcHeight * ((i % 2 == 0) ? 1.0f : -1.0f) *
                          (1.0f - 0.08f * static_cast<float>(i));
        coin->SetAnchoredPosition({start.x + along.x * eased + side.x * bow, start.y + along.y * eased + side.y * bow});
        const float scale = 1.0f - 0.35f * p;
        coin->transform().localScale = {scale, scale, 1.0f};
    }
    if (!anyLeft) flying = false;
}
