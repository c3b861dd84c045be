/*
 * Moves one clip at a time along a clock and samples it. PlayClip picks the clip and samples its
 * start, then the AnimationSystem calls Advance in its updates until the clip ends, Stop is called
 * or the player is disabled. defaultClip and playing are raw pointers to clips owned by the clips
 * list, so replacing an entry has to update both.
 */
#include "engine/AnimationPlayer.h"

#include <algorithm>
#include <cmath>

#include "engine/AnimationClip.h"
#include "engine/AnimationSystem.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Scene.h"

namespace engine {

void AnimationPlayer::AddClip(std::shared_ptr<AnimationClip> clip) {
    if (!clip) return;
    auto it = std::find_if(clips.begin(), clips.end(), [&](const auto& c) { return c->name() == clip->name(); });
    if (it != clips.end()) {
        AnimationClip* old = it->get();
        *it = std::move(clip);
        // old serves only as an address to compare, since the assignment may have destroyed that
        // clip.
        if (defaultClip == old) defaultClip = it->get();
        if (playing == old) playing = nullptr;
    } else {
        clips.push_back(std::move(clip));
        if (!defaultClip) defaultClip = clips.back().get();
    }
}

AnimationClip* AnimationPlayer::GetClip(std::string_view name) const {
    for (const auto& c : clips)
        if (c->name() == name) return c.get();
    return nullptr;
}

bool AnimationPlayer::SetClip(std::string_view name) {
    defaultClip = GetClip(name);
    return defaultClip != nullptr;
}

bool AnimationPlayer::Play() { return PlayClip(defaultClip); }

bool AnimationPlayer::Play(std::string_view name) { return PlayClip(GetClip(name)); }

bool AnimationPlayer::PlayClip(AnimationClip* clip) {
    if (!clip || !IsActiveAndEnabled()) return false;
    if (!system) {
        // Reported once per player, or a game that retries Play every frame would flood the log.
        if (!loggedNoSystem) Log::Error("#AnimationPlayer: no animation system in the scene; " + gameObject().name + " does not animate");
        loggedNoSystem = true;
        return false;
    }
    playing = clip;
    playTime = 0.0f;
    startedAt = unscaledTime ? time().unscaledTime : time().time;
    playing->Sample(0.0f);
    return true;
}

void AnimationPlayer::Stop() { playing = nullptr; }

bool AnimationPlayer::IsPlaying(std::string_view name) const { return playing && playing->name() == name; }

void AnimationPlayer::Advance(double deltaSeconds, double now) {
    if (!playing) return;
    AnimationClip* clip = playing;
    const float length = clip->length();
    // The step is capped at the time since Play: a clip started at 2.0 in a frame of 0.016 s moves
    // 0 while now is still 2.0.
    playTime += static_cast<float>(std::min(deltaSeconds, now - startedAt));
    if (playTime + 1e-6f >= length) {
        if (clip->loop && length > 0.0f) {
            // Keeps the overshoot, so 1.25 s into a loop of 1 s goes on at 0.25.
            playTime = std::fmod(playTime, length);
        } else {
            playTime = length;
            // Cleared before the last sample, so code run by that sample sees the clip as ended
            // and can start another.
            playing = nullptr;
        }
    }
    clip->Sample(playTime);
}

void AnimationPlayer::OnEnable() {
    if (!system) {
        if (AnimationSystem* s = AnimationSystem::Of(scene())) s->Register(this);
    }
    if (playAutomatically) Play();
}

void AnimationPlayer::OnDisable() {
    Stop();
    if (system) system->Unregister(this);
    system = nullptr;
}

void AnimationPlayer::OnDestroy() {
    if (system) system->Unregister(this);
    system = nullptr;
}

}  // namespace engine
