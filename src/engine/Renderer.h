#pragma once
#include "engine/Camera.h"
#include "engine/Component.h"

namespace engine {

class Graphics;

// Something drawn in the world by the cameras: sprites and text meshes. Renderers draw in increasing
// sortingOrder; equal orders draw in hierarchy order (depth-first, children after their parent, siblings in
// order), later on top. A disabled renderer or one on an inactive object is not drawn.
class Renderer : public Component {
public:
    int sortingOrder = 0;

    // Engine: draws with the camera's view. Called only while active and enabled.
    virtual void Draw(Graphics& graphics, const Camera::View& view) = 0;
};

}  // namespace engine
