/*
 * Keeps one process-wide list of enabled cameras and converts between world, viewport and screen
 * coordinates. OnEnable and OnDisable maintain the list, and Main picks a scene's first camera
 * from it. The point conversions go through the viewport: the screen versions add or remove the
 * pixel rectangle around it. MakeView packs the same mapping into scales and an origin, so a frame
 * can convert points without recomputing them.
 */
#include "engine/Camera.h"

#include <algorithm>
#include <vector>

#include "engine/Device.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/Transform.h"

namespace engine {
namespace {
std::vector<Camera*>& Enabled() {
    static std::vector<Camera*> cameras;
    return cameras;
}
}  // namespace

// The list holds raw pointers, so a camera has to leave it before its memory goes, even if it was
// never disabled.
Camera::~Camera() { std::erase(Enabled(), this); }

void Camera::OnEnable() {
    if (std::find(Enabled().begin(), Enabled().end(), this) == Enabled().end()) Enabled().push_back(this);
}

void Camera::OnDisable() { std::erase(Enabled(), this); }

float Camera::aspect() const {
    if (fixedAspect > 0.0f) return fixedAspect;
    const float width = static_cast<float>(Device::ScreenWidth()) * rect.width;
    // An empty screen height counts as 1 and a zero-height rect gives 1, so there is no division
    // by zero. A full rect on 1080 x 1920 gives 0.5625.
    const float height = static_cast<float>(std::max(1, Device::ScreenHeight())) * rect.height;
    return height > 0.0f ? width / height : 1.0f;
}

void Camera::SetAspect(float widthOverHeight) { fixedAspect = widthOverHeight > 0.0f ? widthOverHeight : 0.0f; }

bool Camera::FillsScreen() const {
    return rect.x <= 0.0f && rect.y <= 0.0f && rect.x + rect.width >= 1.0f && rect.y + rect.height >= 1.0f;
}

Rect Camera::PixelRect(int screenWidth, int screenHeight) const {
    const float w = static_cast<float>(screenWidth), h = static_cast<float>(screenHeight);
    return {rect.x * w, rect.y * h, rect.width * w, rect.height * h};
}

Vector3 Camera::WorldToViewportPoint(Vector3 world) const {
    const Vector3 c = transform().Position();
    const float halfHeight = orthographicSize;
    const float halfWidth = orthographicSize * aspect();
    return {(world.x - c.x) / (2.0f * halfWidth) + 0.5f, (world.y - c.y) / (2.0f * halfHeight) + 0.5f, world.z - c.z};
}

Vector3 Camera::ViewportToWorldPoint(Vector3 viewport) const {
    const Vector3 c = transform().Position();
    const float halfHeight = orthographicSize;
    const float halfWidth = orthographicSize * aspect();
    return {c.x + (viewport.x - 0.5f) * 2.0f * halfWidth, c.y + (viewport.y - 0.5f) * 2.0f * halfHeight,
            c.z + viewport.z};
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const {
    const Vector3 v = WorldToViewportPoint(world);
    const Rect r = PixelRect(Device::ScreenWidth(), Device::ScreenHeight());
    return {r.x + v.x * r.width, r.y + v.y * r.height, v.z};
}

Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const {
    // Undoes WorldToScreenPoint; the 1-pixel minimum keeps an empty rect from dividing by zero. z
    // stays a distance from the camera, not a world z.
    const Rect r = PixelRect(Device::ScreenWidth(), Device::ScreenHeight());
    return ViewportToWorldPoint({(screen.x - r.x) / std::max(1.0f, r.width), (screen.y - r.y) / std::max(1.0f, r.height),
                                 screen.z});
}

Camera::View Camera::MakeView(int screenWidth, int screenHeight) const {
    View view;
    const Vector3 c = transform().Position();
    const Rect r = PixelRect(screenWidth, screenHeight);
    view.centerX = c.x;
    view.centerY = c.y;
    view.screenWidth = static_cast<float>(screenWidth);
    view.screenHeight = static_cast<float>(screenHeight);
    view.originX = r.x + r.width * 0.5f;
    view.originY = r.y + r.height * 0.5f;
    // The floor keeps both scales finite. With size 5 on a full 1080 x 1920 screen both come to
    // 192 pixels per unit; a fixed aspect makes them differ and stretches the picture.
    const float size = orthographicSize > 1e-6f ? orthographicSize : 1e-6f;
    view.pixelsPerUnitY = r.height / (2.0f * size);
    view.pixelsPerUnitX = r.width / (2.0f * size * aspect());
    return view;
}

Camera* Camera::Main(const Scene& scene) {
    Camera* best = nullptr;
    bool bestTagged = false;
    for (Camera* camera : Enabled()) {
        // The list spans scenes, so cameras of other scenes are skipped here.
        if (&camera->scene() != &scene || !camera->IsActiveAndEnabled()) continue;
        const bool tagged = camera->gameObject().tag == "MainCamera";
        // A tag beats depth: a tagged camera at depth 5 replaces an untagged one at -1. On a full
        // tie the one enabled earlier stays.
        if (!best || (tagged && !bestTagged) || (tagged == bestTagged && camera->depth < best->depth)) {
            best = camera;
            bestTagged = tagged;
        }
    }
    return best;
}

}  // namespace engine
