#include "ride/Waypoint.h"

#include "engine/Sprite.h"
#include "meta/Maintainer.h"

void Waypoint::OnCreate() { maintainer = Maintainer::Instance; }

std::shared_ptr<engine::Sprite> Waypoint::GetSprite() {
    if (spriteIndex == 0) return nullptr;
    Maintainer* hub = maintainer ? maintainer : Maintainer::Instance;  // a waypoint never switched on has none yet
    if (!hub) return nullptr;
    return hub->GetSprite(spriteIndex);
}
