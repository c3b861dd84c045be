/*
 * Holds the playing state of one source as plain data: a main voice for the clip and a list of
 * one-shot voices. The calls here change only that state; the AudioSystem moves the times on and
 * brings the device into line in its per-frame update. A source finds and registers with its
 * scene's system on first need, and must leave it before it is destroyed, because the system keeps
 * a raw pointer.
 */
#include "engine/AudioSource.h"

#include <algorithm>

#include "engine/AudioClip.h"
#include "engine/AudioSystem.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Scene.h"

namespace engine {

// A failed lookup is repeated on the next call, so a system added later is found, but the error is
// logged once per source.
AudioSystem* AudioSource::System() {
    if (!system) {
        system = AudioSystem::Of(scene());
        if (system) {
            system->Register(this);
        } else if (!loggedNoSystem) {
            Log::Error("#AudioSource: no audio system in the scene; " + gameObject().name + " plays nothing");
            loggedNoSystem = true;
        }
    }
    return system;
}

// Must be the clock the system updates with, as Advance subtracts startedAt from it.
double AudioSource::Now() const { return time().unscaledTime; }

void AudioSource::SetClip(std::shared_ptr<AudioClip> clip) {
    if (clip == clipValue) return;
    if (main.state != VoiceState::Ended) {
        main.state = VoiceState::Ended;
        main.time = 0.0;
    }
    clipValue = std::move(clip);
}

void AudioSource::Play() {
    // System() comes last, so a source that cannot play anyway neither looks for a system nor
    // logs.
    if (!IsActiveAndEnabled() || !clipValue || !System()) return;
    main.clip = clipValue;
    main.time = 0.0;
    main.volumeScale = 1.0f;
    main.state = VoiceState::Playing;
    main.startedAt = Now();
    // A new generation makes Reconcile restart the device voice even when the state was already
    // Playing.
    ++main.generation;
}

void AudioSource::Pause() {
    if (main.state == VoiceState::Playing) main.state = VoiceState::Paused;
    for (Voice& v : oneShots)
        if (v.state == VoiceState::Playing) v.state = VoiceState::Paused;
}

void AudioSource::UnPause() {
    if (!IsActiveAndEnabled()) return;
    if (main.state == VoiceState::Paused) main.state = VoiceState::Playing;
    for (Voice& v : oneShots)
        if (v.state == VoiceState::Paused) v.state = VoiceState::Playing;
}

void AudioSource::Stop() {
    main.state = VoiceState::Ended;
    main.time = 0.0;
    // Ended one-shots stay in the list until the next update releases their device sources and
    // erases them.
    for (Voice& v : oneShots) v.state = VoiceState::Ended;
}

void AudioSource::PlayOneShot(std::shared_ptr<AudioClip> clip, float volumeScale) {
    if (!IsActiveAndEnabled() || !clip || !System()) return;
    Voice v;
    v.clip = std::move(clip);
    v.volumeScale = std::clamp(volumeScale, 0.0f, 1.0f);
    v.state = VoiceState::Playing;
    v.startedAt = Now();
    // Differs from the voice's initial deviceGeneration of 0, which marks it as not started on the
    // device.
    v.generation = 1;
    oneShots.push_back(std::move(v));
}

bool AudioSource::isPlaying() const {
    if (main.state == VoiceState::Playing) return true;
    return std::any_of(oneShots.begin(), oneShots.end(), [](const Voice& v) { return v.state == VoiceState::Playing; });
}

bool AudioSource::isPaused() const {
    if (main.state == VoiceState::Paused) return true;
    return std::any_of(oneShots.begin(), oneShots.end(), [](const Voice& v) { return v.state == VoiceState::Paused; });
}

void AudioSource::SetPlaybackTime(float seconds) {
    // Written as a negated comparison so that NaN is refused along with negative values. Times
    // past the end are held to the clip's length.
    if (!clipValue || !(seconds >= 0.0f)) return;
    main.time = std::min(static_cast<double>(seconds), static_cast<double>(clipValue->length()));
    ++main.generation;  // the device jumps there
}

size_t AudioSource::OneShotCount() const {
    return static_cast<size_t>(
        std::count_if(oneShots.begin(), oneShots.end(), [](const Voice& v) { return v.state != VoiceState::Ended; }));
}

void AudioSource::OnEnable() {
    // Registers even when nothing is to play yet.
    System();
    if (playOnAwake) Play();
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::OnDestroy() {
    Stop();
    // Gives the device sources back while the voices that name them still exist.
    if (system) system->Unregister(this);
    system = nullptr;
}

}  // namespace engine
