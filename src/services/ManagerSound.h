#pragma once
#include <cstdint>
#include <functional>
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
    std::shared_ptr<engine::AudioClip> clipCrash, clipCoinTick, clipError, clipWheelTick, clipFinish;
    // Told of every effect as it starts playing (after the sound switch let it through).
    std::function<void(const engine::AudioClip& clip)> onEffectPlayed;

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
    // A control's click. Played at the end of the frame, once however many asked for it in that frame (a press
    // animation and the action it fires both ask), and not at all when the frame's action was refused
    // (PlaySoundError): a refused press sounds its error alone.
    void PlaySoundClick();
    // A refused action (not enough coins, no spin left): the error sound instead of the click, once a frame.
    void PlaySoundError();
    void PlaySoundWheelTick();
    void PlaySoundBuy();
    void PlaySoundWin();
    void PlaySoundLose();
    void PlaySoundProduct();
    void PlaySoundCrash();
    void PlaySoundCoinTick();
    void PlaySoundFinish();  // the finish line crossed

protected:
    void OnCreate() override;
    void OnDisable() override;
    void OnLateUpdate() override;
    void OnDestroy() override;

private:
    static bool IsMusicEnabled();
    void PlaySound(const std::shared_ptr<engine::AudioClip>& clip);

    bool clickDue = false;               // a click was asked for since the last end of frame
    uint64_t refusedFrame = UINT64_MAX;  // the frame an error sounded in: no click in it
};
