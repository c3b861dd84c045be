/*
 * Copies the player's pixels into one texture, created at the first frame and reused after that.
 */
#include "scene/VideoSurface.h"

#include "engine/GameObject.h"
#include "engine/RawImage.h"
#include "engine/Texture.h"
#include "engine/VideoPlayer.h"

void VideoSurface::OnCreate() { image = gameObject().GetComponent<engine::RawImage>(); }

void VideoSurface::OnLateUpdate() {
    if (!image || !player) return;
    if (player->FramePixels().empty()) {
        image->texture = nullptr;
        return;
    }
    // The texture check forces an upload after the image was cleared, and for a first frame whose
    // count equals the initial 0.
    if (player->FrameCount() == shownFrame && image->texture) return;
    shownFrame = player->FrameCount();
    if (!texture) texture = std::make_shared<engine::Texture>(player->FrameWidth(), player->FrameHeight());
    texture->UpdatePixels(player->FrameWidth(), player->FrameHeight(), player->FramePixels().data());
    image->texture = texture;
}
