#pragma once
#include "engine/Component.h"
#include "engine/TextLayout.h"

namespace engine {

// Stacks the active children of its object from the top down, in sibling order, inside the padding with
// spacing between them (canvas units). With childControlWidth the children take the inner width, otherwise
// they keep their width and are placed by childAlignment's column. With childControlHeight the children take
// their preferred heights (text, nested groups, LayoutElement), otherwise they keep their heights. The group's
// preferred height (for a ContentSizeFitter) is the stack's height. Children with a LayoutElement that
// ignores layout are left alone.
class VerticalLayoutGroup : public Component {
public:
    float paddingLeft = 0.0f;
    float paddingRight = 0.0f;
    float paddingTop = 0.0f;
    float paddingBottom = 0.0f;
    float spacing = 0.0f;
    TextAnchor childAlignment = TextAnchor::UpperLeft;
    bool childControlWidth = true;
    bool childControlHeight = false;
};

}  // namespace engine
