/*
 * Checks sound at three levels: the playback state of sources, the reading of clips from WAV and
 * Ogg data, and music streamed through a real device. The fixture runs without a device, so
 * ticking the scene is what advances the clocks and the tests can name exact positions. The device
 * test instead needs real seconds to pass, records what is played and measures the recording.
 * Whether the audio system is silent is one static setting shared by them all, chosen before a
 * system is built.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/AudioClip.h"
#include "engine/AudioSource.h"
#include "engine/AudioSystem.h"
#include "engine/OggDecoder.h"
#include "engine/Log.h"
#include "engine/Scene.h"

using namespace engine;

namespace {

constexpr double frame = 1.0 / 60.0;

// Makes a mono sawtooth that climbs from -16000 to 15200 every 40 samples, 200 times a second at
// this rate. The length follows from the sample count: 1 s is 8000 samples.
std::shared_ptr<AudioClip> Tone(const std::string& name, float seconds) {
    const int rate = 8000;
    std::vector<int16_t> samples(static_cast<size_t>(seconds * rate));
    for (size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<int16_t>((i % 40) * 800 - 16000);
    return AudioClip::FromPcm(name, std::move(samples), 1, rate);
}

class Audio : public ::testing::Test {
protected:
    void Frames(int n) {
        for (int i = 0; i < n; ++i) scene.Tick(frame);
    }
    // Makes a new object on every call, even for a name used before, so the reference should be
    // kept.
    AudioSource& Source(const std::string& name) { return scene.CreateObject(name).AddComponent<AudioSource>(); }

    // A member only for the sake of its constructor: members are built in declaration order, so
    // silence is set before the audio system below comes up. Moved under it, the system would be
    // built with whatever setting was there. Nothing sets it back when the fixture ends.
    struct Headless {
        Headless() { AudioSystem::SetSilent(true); }
    } headless;
    Scene scene;
    AudioSystem audio{scene};
    std::shared_ptr<AudioClip> second = Tone("second", 1.0f);
};

TEST_F(Audio, TheSilentDeviceKeepsTheStateOnRealTimeAlsoAtTimeScaleZero) {
    EXPECT_FALSE(audio.HasDevice());
    AudioSource& music = Source("Music");
    music.SetClip(second);
    scene.Start();
    music.Play();
    EXPECT_TRUE(music.isPlaying());
    Frames(30);
    EXPECT_NEAR(music.playbackTime(), 0.5f, 1e-4f);
    scene.GetTime().SetTimeScale(0.0f);  // a paused game keeps its music
    // 30 + 29 frames leave the clip one frame before its end. The next frame reaches 1 s, which
    // stops it and returns its time to 0.
    Frames(29);
    EXPECT_TRUE(music.isPlaying());
    EXPECT_NEAR(music.playbackTime(), 59.0f / 60.0f, 1e-4f);
    Frames(1);
    EXPECT_FALSE(music.isPlaying()) << "a clip that is not looped stops at its end";
    EXPECT_EQ(music.playbackTime(), 0.0f);
}

TEST_F(Audio, PitchSetsThePlaybackSpeedAndLoopingWraps) {
    struct Case { float pitch; bool loop; int frames; bool playing; float time; };
    // The expected time is frames / 60 x pitch: 29 frames at pitch 2 give 58/60, and one more
    // reaches the end and stops. The looping case runs 1.5 s and wraps to 0.5.
    const Case cases[] = {
        {2.0f, false, 29, true, 58.0f / 60.0f},  // the rolling sound of a 766.5 ms crossing: 1533 / 766.5
        {2.0f, false, 30, false, 0.0f},
        {0.5f, false, 60, true, 0.5f},
        {0.0f, false, 60, true, 0.0f},           // held
        {1.0f, true, 90, true, 0.5f},
    };
    scene.Start();
    for (const Case& c : cases) {
        AudioSource& s = Source("Skate");
        s.pitch = c.pitch;
        s.loop = c.loop;
        s.SetClip(second);
        s.Play();
        Frames(c.frames);
        EXPECT_EQ(s.isPlaying(), c.playing) << "pitch " << c.pitch;
        EXPECT_NEAR(s.playbackTime(), c.time, 1e-4f) << "pitch " << c.pitch;
        // Silences this case's source, as the next one gets its own object in the same scene.
        s.gameObject().SetActive(false);
    }
}

TEST_F(Audio, PauseHoldsUnPauseGoesOnAndPlayStartsOver) {
    AudioSource& music = Source("Music");
    music.SetClip(second);
    scene.Start();
    music.UnPause();
    EXPECT_FALSE(music.isPlaying()) << "nothing was paused";
    music.Play();
    Frames(30);
    music.Pause();
    EXPECT_FALSE(music.isPlaying());
    EXPECT_TRUE(music.isPaused());
    // Half a second spent paused adds nothing, so the 6 frames after UnPause lead to 0.6 and not
    // 1.1.
    Frames(30);
    EXPECT_NEAR(music.playbackTime(), 0.5f, 1e-4f);
    music.UnPause();
    Frames(6);
    EXPECT_TRUE(music.isPlaying());
    EXPECT_NEAR(music.playbackTime(), 0.6f, 1e-4f);
    music.Pause();
    music.Play();  // turning the music back on while it is paused restarts it
    EXPECT_TRUE(music.isPlaying());
    EXPECT_EQ(music.playbackTime(), 0.0f);
}

TEST_F(Audio, AnInactiveObjectOrADisabledSourcePlaysNothing) {
    AudioSource& effects = Source("Effects");
    AudioSource& hidden = Source("Hidden");
    hidden.SetClip(second);
    scene.Start();
    hidden.gameObject().SetActive(false);
    hidden.Play();
    EXPECT_FALSE(hidden.isPlaying());

    effects.SetEnabled(false);  // the sound switch is off
    // Both ways of playing are tried while the source is off; neither is kept for later, and
    // enabling it alone starts nothing.
    effects.PlayOneShot(second);
    effects.SetClip(second);
    effects.Play();
    EXPECT_FALSE(effects.isPlaying());
    effects.SetEnabled(true);
    effects.Play();
    effects.PlayOneShot(second);
    EXPECT_TRUE(effects.isPlaying());
    effects.SetEnabled(false);
    EXPECT_FALSE(effects.isPlaying()) << "switching a source off stops it";
    EXPECT_EQ(effects.OneShotCount(), 0u);
    // With this flag, being enabled is itself a start, so no Play call follows.
    effects.playOnAwake = true;
    effects.SetEnabled(true);
    EXPECT_TRUE(effects.isPlaying());
    std::vector<AudioVoiceInfo> voices;
    audio.CollectVoices(voices);
    // The one voice is the clip that has just started. The one-shot from before the switch-off
    // does not come back, and the hidden source adds none.
    EXPECT_EQ(voices.size(), 1u);
}

TEST_F(Audio, SourcesAndOneShotsMixAtTheirOwnGains) {
    auto click = Tone("click", 0.2f);
    AudioSource& music = Source("Music");
    AudioSource& effects = Source("Effects");
    music.loop = true;
    music.SetClip(second);
    effects.volume = 0.5f;
    audio.masterVolume = 0.8f;
    scene.Start();
    music.Play();
    effects.PlayOneShot(click);
    Frames(6);
    effects.PlayOneShot(click, 0.5f);
    std::vector<AudioVoiceInfo> voices;
    audio.CollectVoices(voices);
    ASSERT_EQ(voices.size(), 3u);
    EXPECT_EQ(voices[0].clip, second.get());
    // A gain is the master volume times the source's volume times the one-shot's own scale: 0.8 x
    // 1, then 0.8 x 0.5 = 0.4, then 0.8 x 0.5 x 0.5 = 0.2.
    EXPECT_FLOAT_EQ(voices[0].gain, 0.8f);
    EXPECT_FLOAT_EQ(voices[1].gain, 0.4f);
    EXPECT_FLOAT_EQ(voices[2].gain, 0.2f);
    EXPECT_NEAR(voices[1].timeSeconds, 0.1f, 1e-4f);
    EXPECT_TRUE(voices[2].oneShot);

    music.SetClip(Tone("menu", 2.0f));  // a new clip stops the old one; one-shots play on
    EXPECT_FALSE(music.isPlaying());
    EXPECT_EQ(effects.OneShotCount(), 2u);
    // The first click has now played 12 frames, its whole 0.2 s, and the second only 6, so each
    // ends on its own clock.
    Frames(6);
    EXPECT_EQ(effects.OneShotCount(), 1u) << "the first click is over";
    Frames(6);
    EXPECT_FALSE(effects.isPlaying());
}

// Builds a WAV file in memory around the given sample bytes, writing numbers low byte first. The
// arguments go into the header unchecked, so the same helper also makes the files that the reader
// must refuse.
std::vector<uint8_t> Wav(int format, int channels, int rate, int bits, std::vector<uint8_t> data) {
    std::vector<uint8_t> w;
    auto put32 = [&](uint32_t v) { for (int i = 0; i < 4; ++i) w.push_back(static_cast<uint8_t>(v >> (8 * i))); };
    auto put16 = [&](uint16_t v) { for (int i = 0; i < 2; ++i) w.push_back(static_cast<uint8_t>(v >> (8 * i))); };
    auto tag = [&](const char* t) { for (int i = 0; i < 4; ++i) w.push_back(static_cast<uint8_t>(t[i])); };
    tag("RIFF");
    put32(static_cast<uint32_t>(36 + data.size()));
    tag("WAVE");
    tag("LIST");  // a chunk readers skip
    put32(2);
    put16(0);
    tag("fmt ");
    put32(16);
    put16(static_cast<uint16_t>(format));
    put16(static_cast<uint16_t>(channels));
    put32(static_cast<uint32_t>(rate));
    // Bytes per second: 16-bit mono at 16 kHz gives 16000 x 1 x 16 / 8 = 32000. The next field is
    // the bytes of one frame, here 2.
    put32(static_cast<uint32_t>(rate * channels * bits / 8));
    put16(static_cast<uint16_t>(channels * bits / 8));
    put16(static_cast<uint16_t>(bits));
    tag("data");
    put32(static_cast<uint32_t>(data.size()));
    w.insert(w.end(), data.begin(), data.end());
    return w;
}

TEST(AudioClipTest, ReadsWaveDataAndRefusesWhatIsNotSound) {
    // 16-bit mono at 16 kHz: 8000 samples, half a second.
    std::vector<uint8_t> pcm16(16000);
    // Bytes 2 and 3 are the second sample, low byte first, so it reads 0x1234. Swapped bytes or a
    // wrong start of the data would show.
    pcm16[2] = 0x34, pcm16[3] = 0x12;
    auto mono = AudioClip::FromWav("mono", Wav(1, 1, 16000, 16, pcm16));
    ASSERT_NE(mono, nullptr);
    EXPECT_FLOAT_EQ(mono->length(), 0.5f);
    EXPECT_EQ(mono->samples()[1], 0x1234);

    // 8-bit WAV samples are unsigned around 128, so 255 becomes 127 and is then scaled up to 16
    // bits. 8000 bytes in two channels are 4000 frames, half a second at 8 kHz.
    auto stereo8 = AudioClip::FromWav("stereo8", Wav(1, 2, 8000, 8, std::vector<uint8_t>(8000, 255)));
    ASSERT_NE(stereo8, nullptr);
    EXPECT_EQ(stereo8->channels(), 2);
    EXPECT_FLOAT_EQ(stereo8->length(), 0.5f);
    EXPECT_EQ(stereo8->samples()[0], 127 << 8);

    std::vector<uint8_t> floats(8);
    const float half = 0.5f;
    std::memcpy(floats.data(), &half, 4);
    auto floating = AudioClip::FromWav("float", Wav(3, 1, 8000, 32, floats));
    ASSERT_NE(floating, nullptr);
    // Full scale is 32768, so 0.5 becomes 16384.
    EXPECT_EQ(floating->samples()[0], 16384);

    std::vector<std::string> errors;
    // Collects the log lines, as each refused clip has to report exactly one. The sink holds a
    // reference to a local vector, so the previous sink must be back before the test returns.
    auto previous = Log::SetSink([&](LogLevel, const std::string& line) { errors.push_back(line); });
    std::vector<uint8_t> truncated = Wav(1, 1, 16000, 16, pcm16);
    // 30 bytes end right behind the header of the format chunk: 12 for the RIFF start, 10 for the
    // LIST chunk and 8 for this header. The chunk is announced but its content is gone.
    truncated.resize(30);
    EXPECT_EQ(AudioClip::FromWav("short", truncated), nullptr);
    EXPECT_EQ(AudioClip::FromWav("adpcm", Wav(2, 1, 16000, 4, pcm16)), nullptr);
    EXPECT_EQ(AudioClip::FromWav("sixchannels", Wav(1, 6, 16000, 16, pcm16)), nullptr);
    EXPECT_EQ(AudioClip::FromWav("text", std::vector<uint8_t>{'h', 'e', 'l', 'l', 'o'}), nullptr);
    EXPECT_EQ(AudioClip::LoadWav("/nonexistent/clip.wav"), nullptr);
    Log::SetSink(previous);
    EXPECT_EQ(errors.size(), 5u);
}

}  // namespace

namespace {

const std::filesystem::path audioAssets = std::filesystem::path(VORLO_DEFAULT_ASSET_DIR) / "audio";

// Effects are decoded whole; music (longer than the streaming bound) keeps only its length and is read as it plays.
TEST(AudioClipTest, ShortOggFilesAreDecodedAndMusicIsStreamed) {
    auto click = AudioClip::Load((audioAssets / "click.ogg").string());
    ASSERT_NE(click, nullptr);
    EXPECT_FALSE(click->IsStreamed());
    // Samples count every channel and frames do not, so this equality also needs the click to be
    // mono.
    EXPECT_EQ(click->samples().size(), click->frameCount());
    EXPECT_GT(click->length(), 0.02f);
    EXPECT_LT(click->length(), 0.3f);
    auto music = AudioClip::Load((audioAssets / "music_menu.ogg").string());
    ASSERT_NE(music, nullptr);
    EXPECT_TRUE(music->IsStreamed());
    EXPECT_TRUE(music->samples().empty()) << "nothing decoded up front";
    EXPECT_GT(music->length(), AudioClip::streamAboveSeconds);

    std::vector<std::string> errors;
    auto previous = Log::SetSink([&](LogLevel, const std::string& line) { errors.push_back(line); });
    EXPECT_EQ(AudioClip::Load("/nonexistent/clip.ogg"), nullptr);
    EXPECT_EQ(AudioClip::Load((audioAssets / "clips.json").string().substr(0) + ".ogg"), nullptr);
    // The process id keeps test runs going on at the same time from sharing the file.
    const auto notOgg = std::filesystem::temp_directory_path() / ("vorlo-not-ogg-" + std::to_string(::getpid()) + ".ogg");
    // Begins with the four letters of a real Ogg page, so looking at those alone would not refuse
    // it. The unnamed stream closes at the end of the statement, which puts the text on disk
    // before Load reads it.
    std::ofstream(notOgg) << "OggS but not really";
    EXPECT_EQ(AudioClip::Load(notOgg.string()), nullptr);
    std::filesystem::remove(notOgg);
    Log::SetSink(previous);
    EXPECT_EQ(errors.size(), 3u);
}

// A stream read in pieces of any size, and from any point it seeks to, gives the samples of one whole read.
TEST(AudioClipTest, AnOggStreamReadsInPiecesAndSeeksToTheSample) {
    OggDecoder whole;
    std::string why;
    ASSERT_TRUE(whole.Open((audioAssets / "skate.ogg").string(), why)) << why;
    const size_t frames = whole.FrameCount();
    ASSERT_GT(frames, 10000u);
    // Read counts in frames but fills samples, so the buffer takes frames times channels.
    std::vector<int16_t> all(frames * whole.Channels());
    ASSERT_EQ(whole.Read(all.data(), frames), frames);
    std::vector<int16_t> none(16);
    EXPECT_EQ(whole.Read(none.data(), 8), 0u) << "the end of the stream";

    OggDecoder pieces;
    ASSERT_TRUE(pieces.Open((audioAssets / "skate.ogg").string(), why));
    std::vector<int16_t> joined;
    // From here a frame is counted as one sample, both for the room in this buffer and for what is
    // joined, so the file used must be mono.
    std::vector<int16_t> piece(5000);
    for (size_t size : {1u, 7u, 1000u, 4096u, 5000u}) {
        for (int repeat = 0; repeat < 2; ++repeat) {
            // Read may return fewer frames than asked for, so only the part it filled is appended.
            const size_t got = pieces.Read(piece.data(), size);
            joined.insert(joined.end(), piece.begin(), piece.begin() + static_cast<long>(got));
        }
    }
    // Reads what the fixed sizes left over, until a read of 0 marks the end.
    for (size_t got; (got = pieces.Read(piece.data(), piece.size())) > 0;) {
        joined.insert(joined.end(), piece.begin(), piece.begin() + static_cast<long>(got));
    }
    EXPECT_EQ(joined, all);

    // The decoder stands at its end by now, so the first seek goes all the way back. The last one
    // leaves exactly the 100 frames that are read.
    for (size_t at : {size_t{0}, size_t{12345}, frames - 100}) {
        ASSERT_TRUE(pieces.Seek(at));
        std::vector<int16_t> after(100);
        ASSERT_EQ(pieces.Read(after.data(), 100), 100u);
        EXPECT_TRUE(std::equal(after.begin(), after.end(), all.begin() + static_cast<long>(at))) << "from " << at;
    }
}

}  // namespace

namespace {

// Music through a real device: OpenAL Soft's wave writer records what the device plays into a file, at the pace of
// the clock. Two and a half seconds of streamed music (past its first four buffers) come out as sound, not silence.
// The device is opened on a thread and taken on at a frame: music that starts before then (here almost always: the
// first frame comes at once) is played from where its clock is once it is.
TEST(AudioStreaming, StreamedMusicPlaysPastItsFirstBuffersOnADevice) {
    const auto folder = std::filesystem::temp_directory_path() / ("vorlo-stream-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const auto recording = folder / "out.wav";
    // The settings file and both variables have to be in place before the audio system opens its
    // device, as OpenAL Soft reads them when it starts.
    std::ofstream(folder / "alsoft.conf") << "drivers=wave\n[wave]\nfile=" << recording.string() << "\n";
    ::setenv("ALSOFT_CONF", (folder / "alsoft.conf").string().c_str(), 1);
    ::setenv("ALSOFT_DRIVERS", "wave", 1);
    const bool wasSilent = AudioSystem::Silent();
    AudioSystem::SetSilent(false);
    {
        // The scene and the audio system live in this inner block so that both have ended, and the
        // recording is complete, before it is read below.
        Scene scene;
        AudioSystem audio(scene);
        EXPECT_FALSE(audio.HasDevice()) << "the scene is built while the device opens";
        auto& source = scene.CreateObject("Music").AddComponent<AudioSource>();
        source.SetClip(AudioClip::Load((audioAssets / "music_menu.ogg").string()));
        source.loop = true;
        scene.Tick(frame);
        source.Play();
        SCOPED_TRACE(audio.HasDevice() ? "the device was there when the music started"
                                       : "the music started before the device was there");
        // 150 frames with a sleep of 1/60 s each are 2.5 s by the clock. Without the sleep the
        // ticks would be over in an instant and the device would have recorded next to nothing.
        for (int i = 0; i < 150; ++i) {
            scene.Tick(frame);
            ::usleep(16667);
        }
        if (!audio.WaitForDevice()) {
            // GTEST_SKIP returns from the test, so the shared setting is put back here as well as
            // on the normal way out.
            AudioSystem::SetSilent(wasSilent);
            GTEST_SKIP() << "OpenAL Soft's wave writer is not available";
        }
        EXPECT_TRUE(source.isPlaying());
    }
    AudioSystem::SetSilent(wasSilent);
    ::unsetenv("ALSOFT_CONF");
    ::unsetenv("ALSOFT_DRIVERS");
    auto recorded = AudioClip::LoadWav(recording.string());
    ASSERT_NE(recorded, nullptr);
    // The last half second recorded (past the 1.5 s of the first buffers) is loud enough to be the music.
    const auto& pcm = recorded->samples();
    const size_t channels = static_cast<size_t>(recorded->channels());
    // Positions are rounded to whole frames before being multiplied by the channels, so the window
    // starts on a frame. A recording shorter than 2.4 s shortens it, and one that ends before 1.9
    // s fails the check below.
    const size_t end = std::min(pcm.size(), static_cast<size_t>(2.4 * recorded->frequency()) * channels);
    const size_t begin = static_cast<size_t>(1.9 * recorded->frequency()) * channels;
    ASSERT_GT(end, begin) << "recorded " << recorded->length() << " s";
    double energy = 0;
    for (size_t i = begin; i < end; ++i) energy += std::abs(static_cast<double>(pcm[i]));
    // The mean distance from zero per sample, out of a possible 32768. Silence gives about 0, and
    // magnitudes are added because the signed samples would cancel out.
    EXPECT_GT(energy / static_cast<double>(end - begin), 100.0);
    std::filesystem::remove_all(folder);
}

}  // namespace
