#pragma once
#include <memory>
#include <vector>

#include "engine/Component.h"

namespace engine {
class AudioClip;
class AudioSource;
class GameObject;
}  // namespace engine

// The one player of music and sound effects. Keeps the music and sound switches in step with the profile,
// plays the menu tune or a shuffled in-game playlist, one-shot effects, and the skater's rolling sound pitched
// to the crossing time. Reached through Instance; main thread only.
class ManagerSound : public engine::Component {
public:
    static inline ManagerSound* Instance = nullptr;

    engine::AudioSource* musicSource = nullptr;
    engine::GameObject* musicSwitchON = nullptr;
    engine::GameObject* musicSwitchOFF = nullptr;
    std::vector<std::shared_ptr<engine::AudioClip>> inGameMusics;
    std::shared_ptr<engine::AudioClip> menuMusic;
    engine::AudioSource* soundSource = nullptr;  // its enabled state is the sound switch
    engine::AudioSource* soundSourcePitched = nullptr;
    engine::GameObject* soundSwitchON = nullptr;
    engine::GameObject* soundSwitchOFF = nullptr;
    std::shared_ptr<engine::AudioClip> clipWin, clipLose, clipBuy, clipClick, clipProduct, clipJumpMove, clipSkate;
    std::shared_ptr<engine::AudioClip> clipCrash, clipCoinTick;

    // The crossing time, in milliseconds, that the rolling sound fits at pitch 1.
    static constexpr float skateClipMilliseconds = 1533.0f;

    void SetSoundState(int state);
    void SetMusicState(int state);
    void ChangeSoundState();
    void ChangeMusicState();
    void MusicMenu();
    void MusicMatchmakingPlaylist();
    // rampTime: the ride's expected crossing time in milliseconds.
    void PlaySkate(float rampTime);
    void PlayJumpMove();
    void PlaySoundClick();
    void PlaySoundBuy();
    void PlaySoundWin();
    void PlaySoundLose();
    void PlaySoundProduct();
    void PlaySoundCrash();
    void PlaySoundCoinTick();

protected:
    void OnCreate() override;
    void OnDestroy() override;

private:
    static bool IsMusicEnabled();
    void PlaySound(const std::shared_ptr<engine::AudioClip>& clip);
};
