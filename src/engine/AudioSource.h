#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/Component.h"

namespace engine {

class AudioClip;
class AudioSystem;

// Plays clips on its object: one clip at a time (Play, Pause, UnPause, Stop) plus any number of one-shots that
// mix on top of it (PlayOneShot). Sources mix with each other. An inactive object or a disabled source plays
// nothing: Play and PlayOneShot do nothing then, and disabling a source stops everything it plays.
//
// Clock: sound plays on real time. It keeps playing at time scale 0 (a paused game keeps its music), and the
// playback position (playbackTime()) advances by the real seconds since Play times the pitch, once per frame
// (a sound started during a frame counts from the next one). The state is kept the same way on the silent device (no audio device, or headless), so what would
// be heard can be asserted on. Needs an AudioSystem attached to the scene.
class AudioSource : public Component {
public:
    // 0..1, applied to the clip and the one-shots.
    float volume = 1.0f;
    // Playback speed and tone of the clip and the one-shots: 2 is twice as fast, an octave up. 0 or less holds
    // the sound; a value that is not a number counts as 1.
    float pitch = 1.0f;
    // The clip starts over at its end instead of stopping.
    bool loop = false;
    // Plays the clip every time the source is enabled.
    bool playOnAwake = false;

    const std::shared_ptr<AudioClip>& clip() const { return clipValue; }
    // Changing the clip stops the clip that plays (one-shots go on).
    void SetClip(std::shared_ptr<AudioClip> clip);

    // The clip from its start, also after Pause and while it already plays.
    void Play();
    // Holds the clip and the one-shots where they are; isPlaying is false until UnPause.
    void Pause();
    // Goes on from where Pause held; nothing when nothing was paused.
    void UnPause();
    // Stops the clip (back to its start) and every one-shot.
    void Stop();
    // Plays the clip once, on top of whatever plays, at volume x volumeScale.
    void PlayOneShot(std::shared_ptr<AudioClip> clip, float volumeScale = 1.0f);

    // The clip or a one-shot plays (and is not paused).
    bool isPlaying() const;
    bool isPaused() const;
    // Seconds into the clip.
    float playbackTime() const { return static_cast<float>(main.time); }
    void SetPlaybackTime(float seconds);
    size_t OneShotCount() const;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class AudioSystem;
    enum class VoiceState { Playing, Paused, Ended };
    struct Voice {
        std::shared_ptr<AudioClip> clip;
        double time = 0.0;
        float volumeScale = 1.0f;
        VoiceState state = VoiceState::Ended;
        double startedAt = 0.0;   // real time of the start
        uint64_t generation = 0;  // counts starts; the device restarts its voice when it changes
        unsigned deviceSource = 0;
        uint64_t deviceGeneration = 0;
        bool devicePaused = false;
    };
    AudioSystem* System();
    double Now() const;

    AudioSystem* system = nullptr;
    bool loggedNoSystem = false;
    std::shared_ptr<AudioClip> clipValue;
    Voice main;
    std::vector<Voice> oneShots;
};

}  // namespace engine
