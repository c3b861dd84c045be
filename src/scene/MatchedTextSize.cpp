/*
 * Match compares each text's string and box with those last seen; on a difference it measures
 * every fit and writes the smallest back as the common cap.
 */
#include "scene/MatchedTextSize.h"

#include <algorithm>
#include <climits>

#include "engine/RectTransform.h"
#include "engine/Text.h"

void MatchedTextSize::Match() {
    // Caps are read only when the count changes, since later passes overwrite them.
    if (seen.size() != texts.size()) {
        seen.assign(texts.size(), {});
        for (size_t i = 0; i < texts.size(); ++i) seen[i].cap = texts[i] ? texts[i]->resizeTextMaxSize : 0;
    }
    bool changed = false;
    for (size_t i = 0; i < texts.size(); ++i) {
        engine::Text* text = texts[i];
        if (!text || !text->rectTransform()) continue;
        const auto& box = text->rectTransform()->rect();
        if (text->text != seen[i].text || box.width != seen[i].width || box.height != seen[i].height) {
            seen[i].text = text->text;
            seen[i].width = box.width;
            seen[i].height = box.height;
            changed = true;
        }
    }
    if (!changed) return;
    // Each at its own largest fit, then all at the smallest of those.
    int shared = INT_MAX;
    for (size_t i = 0; i < texts.size(); ++i) {
        engine::Text* text = texts[i];
        if (!text || !text->rectTransform()) continue;
        // Restoring the cap first lets the size grow again after a longer text is gone. Fits of
        // 40, 32 and 36 share 32.
        text->resizeTextMaxSize = seen[i].cap;
        shared = std::min(shared, text->FittedFontSize());
    }
    if (shared == INT_MAX) return;
    for (engine::Text* text : texts) {
        // A text whose minimum exceeds the shared size keeps that minimum.
        if (text) text->resizeTextMaxSize = std::max(text->resizeTextMinSize, shared);
    }
}
