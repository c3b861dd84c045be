#pragma once
#include "engine/Component.h"

namespace engine {

class TweenSystem;

// Put on an object by the tween system the first time the object is tweened; when the object is destroyed, its
// tweens die with it (killed, no callbacks). Nothing else to do with it.
class TweenLink : public Component {
public:
    explicit TweenLink(TweenSystem& systemValue) : system(&systemValue) {}
    ~TweenLink() override;

private:
    friend class TweenSystem;
    TweenSystem* system;
};

}  // namespace engine
