#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Component.h"

namespace engine {

class AnimationClip;
class AnimationSystem;

// Plays named clips on its object. One clip is the player's clip (the default, which Play() and the automatic
// start use); any clip of the player can be played by name. A playing clip advances once per frame, after the
// components' updates, on game time (stands still at time scale 0) unless unscaledTime is set; Play samples the
// clip's start at once, and the clip ends in the update where its time reaches its length (a looping clip starts
// over instead). Disabling the player stops it where it is. Needs an AnimationSystem attached to the scene.
class AnimationPlayer : public Component {
public:
    // Play the player's clip from its start every time the player is enabled.
    bool playAutomatically = true;
    // Advance on real time instead of game time.
    bool unscaledTime = false;

    // Adds a clip (replacing one of the same name); the first clip added becomes the player's clip when it has none.
    void AddClip(std::shared_ptr<AnimationClip> clip);
    AnimationClip* GetClip(std::string_view name) const;
    // The player's clip, or null.
    AnimationClip* clip() const { return defaultClip; }
    // Makes the player's clip the one of that name; with no such clip the player is left with none (false).
    bool SetClip(std::string_view name);

    // Plays the player's clip, or the named clip, from its start; false when there is none or the player is
    // not active and enabled.
    bool Play();
    bool Play(std::string_view name);
    // Stops where it is (the last sample stays).
    void Stop();
    bool isPlaying() const { return playing != nullptr; }
    bool IsPlaying(std::string_view name) const;
    // Seconds into the playing clip (or where the last one stopped).
    float clipTime() const { return playTime; }

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class AnimationSystem;
    bool PlayClip(AnimationClip* clip);
    void Advance(double deltaSeconds, double now);
    void Forget() { system = nullptr; }

    AnimationSystem* system = nullptr;
    std::vector<std::shared_ptr<AnimationClip>> clips;
    AnimationClip* defaultClip = nullptr;
    AnimationClip* playing = nullptr;
    float playTime = 0.0f;
    double startedAt = 0.0;  // on the player's clock
    bool loggedNoSystem = false;
};

}  // namespace engine
