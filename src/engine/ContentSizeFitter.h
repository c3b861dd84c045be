#pragma once
#include "engine/Component.h"

namespace engine {

// Sizes its object's RectTransform to its content at every layout: the text of the object, its vertical
// layout group, or its LayoutElement's sizes. PreferredSize takes the preferred size (a text's lines wrapped
// to the rectangle's width), MinSize the minimum (LayoutElement minimums, a group's padding and children).
// SetLayoutHorizontal / SetLayoutVertical apply the fit at once, between layouts.
class ContentSizeFitter : public Component {
public:
    enum class FitMode { Unconstrained, MinSize, PreferredSize };

    FitMode horizontalFit = FitMode::Unconstrained;
    FitMode verticalFit = FitMode::Unconstrained;

    void SetLayoutHorizontal();
    void SetLayoutVertical();
};

}  // namespace engine
