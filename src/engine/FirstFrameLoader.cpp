/*
 * Walks the scene's created components once and gathers the textures that the active ones show,
 * then passes the list to Texture::DecodeAhead along with the caller's other work.
 */
#include "engine/FirstFrameLoader.h"

#include "engine/Graphics.h"
#include "engine/Image.h"
#include "engine/RawImage.h"
#include "engine/Scene.h"
#include "engine/SpriteRenderer.h"
#include "engine/StartupTimeline.h"
#include "engine/Texture.h"

namespace engine {

void FirstFrameLoader::OnRender(Scene& scene) {
    if (done) return;
    // Set before any work, so later calls return at once even when no picture was found.
    done = true;
    std::vector<Texture*> shown;
    auto add = [&shown](const std::shared_ptr<Sprite>& sprite) {
        if (sprite && sprite->texture) shown.push_back(sprite->texture.get());
    };
    for (Component* c : scene.CreatedComponents()) {
        if (!c->IsActiveAndEnabled()) continue;
        if (auto* renderer = dynamic_cast<SpriteRenderer*>(c)) {
            add(renderer->sprite);
        } else if (auto* image = dynamic_cast<Image*>(c)) {
            add(image->sprite);
        } else if (auto* raw = dynamic_cast<RawImage*>(c); raw && raw->texture) {
            shown.push_back(raw->texture.get());
        }
    }
    // Straight into the textures of the renderer that draws the frame.
    Graphics* graphics = Graphics::Current();
    // A texture shown by several components is listed several times. Without a current Graphics
    // the renderer is null and its id 0, which Graphics::IsLiveRenderer never accepts.
    Texture::DecodeAhead(shown, threads, alongside, graphics ? graphics->Renderer() : nullptr,
                         graphics ? graphics->RendererId() : 0);
    StartupTimeline::Mark("pictures");
}

}  // namespace engine
