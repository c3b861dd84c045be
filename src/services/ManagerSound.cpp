/*
 * Keeps the audio sources in step with the stored music and sound switches and plays music and
 * effects through them. Music runs as a chain: each tune schedules its own method again after the
 * clip's length, and the chain ends when that call finds the music switched off. Effects go
 * through PlaySound, which the enabled state of soundSource gates. A click is only noted when
 * asked for and decided in OnLateUpdate, once the frame's refusals are known.
 */
#include "services/ManagerSound.h"

#include <exception>

#include "engine/AudioClip.h"
#include "engine/AudioSource.h"
#include "engine/GameObject.h"
#include "engine/Random.h"
#include "engine/Time.h"
#include "state/Global.h"

void ManagerSound::OnCreate() {
    Instance = this;
    SetSoundState(Global::sound());
    SetMusicState(Global::music());
}

// Drops a waiting click, so it cannot sound late when the component is enabled again.
void ManagerSound::OnDisable() { clickDue = false; }

void ManagerSound::OnLateUpdate() {
    // Waiting until here makes the order within a frame irrelevant: a click asked for in frame 120
    // stays silent whether PlaySoundError ran before or after it in frame 120.
    if (clickDue && refusedFrame != time().frameCount) PlaySound(clipClick);
    clickDue = false;
}

void ManagerSound::OnDestroy() {
    // Clears the pointer only while it is still this object; a newer manager that has taken it
    // over stays reachable.
    if (Instance == this) Instance = nullptr;
}

void ManagerSound::SetSoundState(int state) {
    bool on = state == 1;
    engine::SetActiveIfPresent(soundSwitchON, on);
    engine::SetActiveIfPresent(soundSwitchOFF, !on);
    if (soundSource) soundSource->SetEnabled(on);
}

void ManagerSound::SetMusicState(int state) {
    bool on = state == 1;
    engine::SetActiveIfPresent(musicSwitchON, on);
    engine::SetActiveIfPresent(musicSwitchOFF, !on);
    if (!musicSource) return;
    if (on) {
        if (musicSource->isPlaying()) {
            musicSource->UnPause();
        } else {
            musicSource->Play();
        }
    } else {
        musicSource->Pause();
    }
}

void ManagerSound::ChangeSoundState() {
    int value = Global::sound() != 0 ? 0 : 1;
    Global::SetSound(value);
    SetSoundState(value);
}

void ManagerSound::ChangeMusicState() {
    int value = Global::music() != 0 ? 0 : 1;
    Global::SetMusic(value);
    SetMusicState(value);
}

bool ManagerSound::IsMusicEnabled() { return Global::music() == 1; }

void ManagerSound::MusicMenu() {
    if (!IsMusicEnabled()) return;
    try {
        if (soundSource) soundSource->volume = 1.0f;
        // Cancels the pending call before a new one is scheduled, so asking for the menu tune
        // twice does not leave two timers restarting it.
        CancelInvoke();
        if (!musicSource || !menuMusic) return;
        musicSource->Stop();
        musicSource->SetClip(menuMusic);
        Invoke(&ManagerSound::MusicMenu, menuMusic->length(), "MusicMenu");
        musicSource->Play();
    } catch (const std::exception&) {
        // The music simply does not change.
    }
}

void ManagerSound::MusicMatchmakingPlaylist() {
    if (!IsMusicEnabled()) return;
    if (soundSource) soundSource->volume = 0.5f;
    if (inGameMusics.empty() || !musicSource) return;
    // Each pick is independent of the last, so the same tune can come twice in a row.
    const auto& clip = inGameMusics[static_cast<size_t>(random().Range(0, static_cast<int>(inGameMusics.size())))];
    musicSource->SetClip(clip);
    // An empty slot in the list schedules nothing, so the playlist does not advance from it.
    if (clip) Invoke(&ManagerSound::MusicMatchmakingPlaylist, clip->length(), "MusicMatchmakingPlaylist");
    musicSource->Play();
}

void ManagerSound::PlaySkate(float rampTime) {
    // SetSoundState switches soundSource alone, so this check is what makes the pitched source
    // obey the sound switch.
    if (!soundSource || !soundSource->IsActiveAndEnabled()) return;
    if (!soundSourcePitched || rampTime <= 0.0f) return;  // no crossing time, no pitch to fit
    // A slower crossing lowers the pitch and stretches the sound: 3066 ms gives 1533 / 3066 = 0.5,
    // and 766.5 ms gives 2.
    soundSourcePitched->pitch = skateClipMilliseconds / rampTime;
    if (clipSkate) soundSourcePitched->PlayOneShot(clipSkate);
}

void ManagerSound::PlaySound(const std::shared_ptr<engine::AudioClip>& clip) {
    if (!soundSource || !soundSource->IsActiveAndEnabled() || !clip) return;
    soundSource->PlayOneShot(clip);
    if (onEffectPlayed) onEffectPlayed(*clip);
}

void ManagerSound::PlayJumpMove() { PlaySound(clipJumpMove); }
void ManagerSound::PlaySoundClick() { clickDue = true; }
void ManagerSound::PlaySoundError() {
    if (refusedFrame == time().frameCount) return;  // one refusal, one error
    // Recorded even when the sound is off or the clip is missing, because OnLateUpdate relies on
    // it to drop the click.
    refusedFrame = time().frameCount;
    PlaySound(clipError);
}
void ManagerSound::PlaySoundWheelTick() { PlaySound(clipWheelTick); }
void ManagerSound::PlaySoundBuy() { PlaySound(clipBuy); }
void ManagerSound::PlaySoundWin() { PlaySound(clipWin); }
void ManagerSound::PlaySoundLose() { PlaySound(clipLose); }
void ManagerSound::PlaySoundProduct() { PlaySound(clipProduct); }
void ManagerSound::PlaySoundCrash() { PlaySound(clipCrash); }

void ManagerSound::PlaySoundFinish() { PlaySound(clipFinish); }
void ManagerSound::PlaySoundCoinTick() { PlaySound(clipCoinTick); }
