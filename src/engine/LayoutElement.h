#pragma once
#include "engine/Component.h"

namespace engine {

// Overrides the sizes the layout reads from an object (canvas units; negative: not set), or takes the object
// out of its parent's layout group.
class LayoutElement : public Component {
public:
    bool ignoreLayout = false;
    float minWidth = -1.0f;
    float minHeight = -1.0f;
    float preferredWidth = -1.0f;
    float preferredHeight = -1.0f;
};

}  // namespace engine
