#include "scene/CoinCountUp.h"

#include <algorithm>

#include "engine/NumberText.h"
#include "engine/Text.h"
#include "engine/Time.h"
#include "services/ManagerSound.h"
#include "state/UtilScript.h"

namespace {
// The dotted coin format back to a number; nothing when it is not one.
std::optional<int64_t> ParseDotted(const std::string& text) {
    std::string digits;
    for (char c : text) {
        if (c != '.') digits.push_back(c);
    }
    return engine::NumberText::ParseInt64(digits);
}
}  // namespace

void CoinCountUp::Show(int64_t value) {
    shown = value;
    written = UtilScript::FormatAsDotted(value);
    if (text) text->SetText(written);
}

void CoinCountUp::OnDisable() {
    // Whatever was counting lands on its total.
    if (counting) Show(target);
    counting = false;
}

void CoinCountUp::OnLateUpdate() {
    if (!text) return;
    if (text->GetText() != written) {
        const std::optional<int64_t> value = ParseDotted(text->GetText());
        written = text->GetText();
        if (!value) return;
        if (!known || *value <= (counting ? target : shown)) {
            // The first total, or coins spent: shown as it is.
            known = true;
            counting = false;
            shown = *value;
            return;
        }
        from = counting ? target : shown;
        target = *value;
        counting = true;
        step = 0;
        elapsed = 0.0f;
        Show(from);
    }
    if (!counting) return;
    elapsed += time().unscaledDeltaTime;
    const int due = std::min(steps, static_cast<int>(elapsed / std::max(1e-3f, seconds) * steps));
    if (due <= step) return;
    step = due;
    Show(from + (target - from) * step / std::max(1, steps));
    if (sound) sound->PlaySoundCoinTick();
    if (step >= steps) counting = false;
}
