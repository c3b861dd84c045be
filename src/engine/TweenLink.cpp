#include "engine/TweenLink.h"

#include "engine/TweenSystem.h"

namespace engine {

// Runs when the object frees its components: the object is gone.
TweenLink::~TweenLink() {
    if (system) system->OwnerGone(this);
}

}  // namespace engine
