/*
 * Runs ManagerSound inside a small scene with silent audio and checks which clip sounds, at which
 * pitch and volume, and what the on/off switch objects show. Each test calls Build itself, so it
 * can store sound or music settings first and have the component start from them. After that it
 * calls the component directly and moves time on with scene ticks: skate and error sounds count at
 * once, clicks wait for the frame's end, and music repeats wait for game time. Results are read
 * from the three audio sources, the switch objects and the stored Global values.
 */
#include <memory>
#include <string>
#include <vector>

#include "engine/AudioClip.h"
#include "engine/AudioSource.h"
#include "engine/AudioSystem.h"
#include "engine/Scene.h"
#include "services/ManagerSound.h"
#include "state/StateFixture.h"

namespace {

// Makes silent mono samples at 8000 per second, so 2.0 seconds gives 16000 zeros. Only the length
// and the name matter: the length drives pitch and repeat times, and the name tells the tests
// which clip was chosen.
std::shared_ptr<engine::AudioClip> Clip(const char* name, float seconds) {
    return engine::AudioClip::FromPcm(name, std::vector<int16_t>(static_cast<size_t>(8000 * seconds), 0), 1, 8000);
}

class ManagerSoundTest : public StateFixture {
protected:
    // Kept out of SetUp because the settings in Global have to be stored before the component
    // starts. All sources, switches and clips are assigned before scene->Start(), and the one tick
    // after it completes the first frame.
    void Build() {
        engine::AudioSystem::SetSilent(true);
        scene = std::make_unique<engine::Scene>();
        audio = std::make_unique<engine::AudioSystem>(*scene);
        auto& object = scene->CreateObject("ManagerSound");
        music = &object.AddComponent<engine::AudioSource>();
        // ManagerSound is never given this clip, so a source that still holds "start" shows that
        // no tune was replaced.
        music->SetClip(Clip("start", 1.0f));
        effects = &object.AddComponent<engine::AudioSource>();
        pitched = &object.AddComponent<engine::AudioSource>();
        musicOn = &scene->CreateObject("MusicOn");
        musicOff = &scene->CreateObject("MusicOff");
        soundOn = &scene->CreateObject("SoundOn");
        soundOff = &scene->CreateObject("SoundOff");
        sound = &object.AddComponent<ManagerSound>();
        sound->musicSource = music;
        sound->soundSource = effects;
        sound->soundSourcePitched = pitched;
        sound->musicSwitchON = musicOn;
        sound->musicSwitchOFF = musicOff;
        sound->soundSwitchON = soundOn;
        sound->soundSwitchOFF = soundOff;
        sound->menuMusic = Clip("menu", 2.0f);
        // Both tunes last 3 s, so the wait until the next one is the same whichever is picked.
        sound->inGameMusics = {Clip("game1", 3.0f), Clip("game2", 3.0f)};
        // This length sets the expected pitch: 1533 ms divided by the crossing time in
        // milliseconds.
        sound->clipSkate = Clip("skate", 1.533f);
        sound->clipClick = Clip("click", 0.1f);
        scene->Start();
        scene->Tick(1.0 / 60);
    }
    void TearDown() override {
        // The scene goes first, so its components are destroyed while the audio system still
        // exists. Left to the members' own destruction the order would be reversed, because audio
        // is declared after scene.
        scene.reset();
        audio.reset();
        StateFixture::TearDown();
    }

    std::unique_ptr<engine::Scene> scene;
    std::unique_ptr<engine::AudioSystem> audio;
    // The scene owns the objects behind these raw pointers; they are valid from Build until the
    // scene is reset in TearDown.
    engine::AudioSource *music = nullptr, *effects = nullptr, *pitched = nullptr;
    engine::GameObject *musicOn = nullptr, *musicOff = nullptr, *soundOn = nullptr, *soundOff = nullptr;
    ManagerSound* sound = nullptr;
};

TEST_F(ManagerSoundTest, ANewProfileStartsWithBothSwitchesOnAndThePitchFitsTheCrossing) {
    Build();
    EXPECT_EQ(ManagerSound::Instance, sound);
    EXPECT_TRUE(musicOn->activeSelf());
    EXPECT_FALSE(musicOff->activeSelf());
    EXPECT_TRUE(effects->enabled());
    EXPECT_TRUE(music->isPlaying());
    // A crossing of no time (or a negative one) has no pitch to fit: the last pitch stays and nothing plays.
    struct Case { float rampTime; float pitch; bool plays; };
    // The order of the cases matters. 1533 / 766.5 gives 2 and 1533 / 0.5 gives 3066; the last two
    // cases expect that 3066 to be still there, since they must not write a pitch.
    for (auto c : {Case{766.5f, 2.0f, true}, Case{1533.0f, 1.0f, true}, Case{1130.66f, 1533.0f / 1130.66f, true},
                   Case{0.5f, 3066.0f, true}, Case{0.0f, 3066.0f, false}, Case{-40.0f, 3066.0f, false}}) {
        SCOPED_TRACE(c.rampTime);
        // The count grows over the whole loop, so each case compares with its own starting value.
        // No tick follows PlaySkate: the skate sound has to start within the call.
        const size_t before = pitched->OneShotCount();
        sound->PlaySkate(c.rampTime);
        EXPECT_FLOAT_EQ(pitched->pitch, c.pitch);
        EXPECT_EQ(pitched->OneShotCount(), before + (c.plays ? 1u : 0u));
    }
}

TEST_F(ManagerSoundTest, WithSoundOffNothingPlaysAndThePitchStays) {
    // Stored before Build, so the component finds the sound off when it starts.
    Global::SetSound(0);
    Build();
    EXPECT_FALSE(effects->enabled());
    EXPECT_TRUE(soundOff->activeSelf());
    // A crossing of 766.5 would set 2.0, so 1.25 surviving shows that the pitch was not touched.
    pitched->pitch = 1.25f;
    sound->PlaySkate(766.5f);
    sound->PlaySoundClick();
    // A click is only played at the end of a frame, so without this tick the zero count for the
    // click would prove nothing.
    scene->Tick(1.0 / 60);
    EXPECT_FLOAT_EQ(pitched->pitch, 1.25f);
    EXPECT_EQ(pitched->OneShotCount(), 0u);
    EXPECT_EQ(effects->OneShotCount(), 0u);
    // Toggling goes from the stored 0 to 1. The same click call then sounds, which ties the
    // earlier silence to the switch alone.
    sound->ChangeSoundState();
    EXPECT_EQ(Global::sound(), 1);
    sound->PlaySoundClick();
    scene->Tick(1.0 / 60);
    EXPECT_EQ(effects->OneShotCount(), 1u);
}

// A frame's clicks sound once, at its end; a refusal in the frame sounds its error instead, once.
TEST_F(ManagerSoundTest, AFramesClicksSoundOnceAndARefusalSoundsItsErrorAlone) {
    Build();
    sound->clipError = Clip("error", 0.1f);
    std::vector<std::string> played;
    // Records the names in the order they sound, so a wrong clip shows as well as a wrong count.
    // The lambda refers to the local list and is only usable while this test body runs.
    sound->onEffectPlayed = [&](const engine::AudioClip& clip) { played.push_back(clip.name()); };
    struct Case {
        const char* name;
        int clicks;
        int errors;
        std::vector<std::string> heard;
    };
    const Case cases[] = {
        {"nothing", 0, 0, {}},
        {"a click", 1, 0, {"click"}},
        {"a press animation and its action both ask", 2, 0, {"click"}},
        {"a refused press", 1, 1, {"error"}},
        {"a refusal reported twice", 1, 2, {"error"}},
        {"a refusal without a press", 0, 1, {"error"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        played.clear();
        // Clicks are asked for before errors, so an error has to cancel a click that is already
        // waiting. With one click and one error, "error" is heard at once and the tick adds
        // nothing.
        for (int i = 0; i < c.clicks; ++i) sound->PlaySoundClick();
        for (int i = 0; i < c.errors; ++i) sound->PlaySoundError();
        EXPECT_EQ(played.size(), c.errors > 0 ? 1u : 0u) << "an error sounds at once, a click at the frame's end";
        scene->Tick(1.0 / 60);
        EXPECT_EQ(played, c.heard);
        played.clear();
        scene->Tick(1.0 / 60);
        EXPECT_TRUE(played.empty()) << "nothing is left for the next frame";
    }
    // A refusal holds back only its own frame's click.
    sound->PlaySoundError();
    scene->Tick(1.0 / 60);
    played.clear();
    sound->PlaySoundClick();
    scene->Tick(1.0 / 60);
    EXPECT_EQ(played, std::vector<std::string>{"click"});
    // With the sound switched off, a click asked for is dropped, not kept for later.
    played.clear();
    sound->PlaySoundClick();
    sound->ChangeSoundState();
    scene->Tick(1.0 / 60);
    // The tick before this ran with the sound off and had to discard the click. Had it been kept,
    // the next tick, with the sound on again, would play it.
    sound->ChangeSoundState();
    scene->Tick(1.0 / 60);
    EXPECT_TRUE(played.empty());
    // Switched off itself, it keeps nothing to play when it comes back.
    sound->PlaySoundClick();
    // No tick runs between the two calls, so the waiting click has to be dropped by the disabling
    // or enabling itself, not by a frame's update.
    sound->SetEnabled(false);
    sound->SetEnabled(true);
    scene->Tick(1.0 / 60);
    EXPECT_TRUE(played.empty());
}

TEST_F(ManagerSoundTest, WithMusicOffThePlaylistsChangeNothing) {
    Global::SetMusic(0);
    Build();
    EXPECT_FALSE(music->isPlaying());
    // The menu tune sets this volume to 1.0 and the playlist to 0.5; 0.8 is neither, so any write
    // would show.
    effects->volume = 0.8f;
    sound->MusicMenu();
    sound->MusicMatchmakingPlaylist();
    EXPECT_FLOAT_EQ(effects->volume, 0.8f);
    EXPECT_EQ(music->clip()->name(), "start");
}

// A tune or a source the scene lacks leaves the music playing as it is; the effects' volume still follows.
TEST_F(ManagerSoundTest, AMissingTuneOrSourceLeavesTheMusicAsItIs) {
    Build();
    struct Case {
        const char* name;
        bool menu;  // the menu tune asked for, else the playlist
        bool noSource, noTunes;
    };
    const Case cases[] = {
        {"no menu tune", true, false, true},
        {"no source for the menu tune", true, true, false},
        {"an empty playlist", false, false, true},
        {"no source for the playlist", false, true, false},
    };
    // Kept so that the end of each pass can put back what the case removed; otherwise a later case
    // would fail for the wrong reason.
    const auto menuMusic = sound->menuMusic;
    const auto inGameMusics = sound->inGameMusics;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        effects->volume = 0.8f;
        if (c.noSource) sound->musicSource = nullptr;
        if (c.noTunes) {
            sound->menuMusic = nullptr;
            sound->inGameMusics.clear();
        }
        if (c.menu) {
            sound->MusicMenu();
        } else {
            sound->MusicMatchmakingPlaylist();
        }
        EXPECT_FLOAT_EQ(effects->volume, c.menu ? 1.0f : 0.5f);
        // Read through the fixture's own pointer, because the component's musicSource may be null
        // here. The clip is not reset between cases, so a tune changed by one case would fail the
        // later ones too.
        EXPECT_EQ(music->clip()->name(), "start");
        EXPECT_TRUE(music->isPlaying());
        sound->musicSource = music;
        sound->menuMusic = menuMusic;
        sound->inGameMusics = inGameMusics;
    }
}

TEST_F(ManagerSoundTest, ThePlaylistHalvesTheEffectsUntilTheMenuTuneAndChainsOnGameTime) {
    Build();
    sound->MusicMatchmakingPlaylist();
    EXPECT_FLOAT_EQ(effects->volume, 0.5f);
    // Either of the two playlist tunes may be picked, so only the shared part of their names is
    // checked.
    EXPECT_NE(music->clip()->name().find("game"), std::string::npos);
    EXPECT_TRUE(music->isPlaying());
    for (int i = 0; i < 3 * 60 + 1; ++i) scene->Tick(1.0 / 60);  // the tune's 3 s: the next one is chosen
    // 181 ticks are about 3.02 s, just past the tune's end. The first scheduled call has therefore
    // run, and the one pending now is the next link in the chain.
    EXPECT_TRUE(sound->IsInvoking(&ManagerSound::MusicMatchmakingPlaylist));
    sound->MusicMenu();
    EXPECT_FLOAT_EQ(effects->volume, 1.0f);
    EXPECT_EQ(music->clip()->name(), "menu");
    EXPECT_TRUE(music->isPlaying());
    // The menu tune has to cancel the playlist's pending call, or a game tune would later replace
    // it.
    EXPECT_FALSE(sound->IsInvoking(&ManagerSound::MusicMatchmakingPlaylist));
    scene->GetTime().SetTimeScale(0.0f);  // a paused game holds the repeat back
    // 200 ticks are about 3.3 s, longer than the 2 s menu tune, but at time scale 0 no game time
    // passes and the repeat stays pending.
    for (int i = 0; i < 200; ++i) scene->Tick(1.0 / 60);
    EXPECT_TRUE(sound->IsInvoking(&ManagerSound::MusicMenu));
}

// Each switch shows its own state on its pair of objects, whatever the other switch does.
TEST_F(ManagerSoundTest, EachToggleShowsItsStateOnItsOwnPairOfSwitches) {
    Build();
    struct Case {
        const char* name;
        bool toggleSound, toggleMusic;
        bool soundIsOn, musicIsOn;
    };
    // Each row starts from the state the row before left, beginning with both switches on, so the
    // rows can't be reordered on their own.
    const Case cases[] = {
        {"sound off", true, false, false, true},
        {"music off too", false, true, false, false},
        {"sound back on", true, false, true, false},
        {"music back on", false, true, true, true},
        {"both off at once", true, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.toggleSound) sound->ChangeSoundState();
        if (c.toggleMusic) sound->ChangeMusicState();
        EXPECT_EQ(soundOn->activeSelf(), c.soundIsOn);
        EXPECT_EQ(soundOff->activeSelf(), !c.soundIsOn);
        EXPECT_EQ(effects->enabled(), c.soundIsOn);
        EXPECT_EQ(musicOn->activeSelf(), c.musicIsOn);
        EXPECT_EQ(musicOff->activeSelf(), !c.musicIsOn);
        EXPECT_EQ(music->isPlaying(), c.musicIsOn);
    }
}

TEST_F(ManagerSoundTest, MusicSwitchedOnWhileItPlaysGoesOnWhereItWas) {
    Build();
    // Half a second lies inside the 1 s clip, so the music is still playing and its position is
    // clearly not the start.
    for (int i = 0; i < 30; ++i) scene->Tick(1.0 / 60);
    const float playedSoFar = music->playbackTime();
    ASSERT_GT(playedSoFar, 0.0f);
    // Sets the state instead of toggling it. No tick follows, so the position must match exactly;
    // a restart would put it at 0.
    sound->SetMusicState(1);
    EXPECT_TRUE(music->isPlaying());
    EXPECT_FLOAT_EQ(music->playbackTime(), playedSoFar);
}

TEST_F(ManagerSoundTest, TurningMusicBackOnRestartsAPausedClipFromTheBeginning) {
    Build();
    for (int i = 0; i < 30; ++i) scene->Tick(1.0 / 60);
    // Switching off pauses the clip about half a second in. A plain resume would go on from there,
    // so the 0.0 expected below shows a real restart.
    sound->ChangeMusicState();
    EXPECT_EQ(Global::music(), 0);
    EXPECT_TRUE(music->isPaused());
    sound->ChangeMusicState();
    EXPECT_TRUE(music->isPlaying());
    EXPECT_FLOAT_EQ(music->playbackTime(), 0.0f);
}

}  // namespace
