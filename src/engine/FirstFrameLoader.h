#pragma once
#include <functional>
#include <utility>
#include <vector>

#include "engine/SceneSystem.h"

namespace engine {

class Texture;

// Just before the first frame is drawn, decodes every picture the active sprites and images show, on several
// threads at once (Texture::DecodeAhead): the first draw then only hands them to the renderer. Pictures shown later
// load on first use as ever. Add it to the scene before the render system; it acts once. alongside (may be empty)
// runs on the calling thread while the helper threads decode: other start-up work of the main thread.
class FirstFrameLoader : public SceneSystem {
public:
    explicit FirstFrameLoader(int threads, std::function<void()> alongside = {})
        : threads(threads), alongside(std::move(alongside)) {}

    void OnRender(Scene& scene) override;
    bool Done() const { return done; }

private:
    int threads;
    std::function<void()> alongside;
    bool done = false;
};

}  // namespace engine
