#pragma once
#include "engine/Component.h"

namespace engine {

// Acts on the UI below its object: alpha multiplies the opacity of every graphic, interactable false makes
// every control unusable, blocksRaycasts false lets the pointer pass through. Groups combine down the
// hierarchy unless ignoreParentGroups is set.
class CanvasGroup : public Component {
public:
    float alpha = 1.0f;
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;
};

}  // namespace engine
