/*
 * Keeps the playback clocks of a scene's audio sources and makes an OpenAL device follow them. The
 * device is opened in the background and adopted by a later update; until then, or without one,
 * the clocks run alone. Each OnUpdate first advances the voices, then reconciles them with device
 * sources, drops ended one-shots and last refills the streams. Short clips play from one buffer
 * shared per clip, while streamed clips get a decoder and a small queue of buffers tied to their
 * device source. Device sources are reused through idleDeviceSources.
 */
#include "engine/AudioSystem.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <algorithm>
#include <cmath>

#include "engine/AudioClip.h"
#include "engine/Log.h"
#include "engine/OggDecoder.h"
#include "engine/Scene.h"
#include "engine/SystemRegistry.h"

namespace engine {
namespace {

// The constructor reads this when it decides whether to open a device, so it has to be set before
// the system is made.
bool silentSwitch = false;
constexpr size_t maximumDeviceSources = 32;

}  // namespace

void AudioSystem::SetSilent(bool silent) { silentSwitch = silent; }
bool AudioSystem::Silent() { return silentSwitch; }

// Starts opening the device without waiting for it, then takes in the sources that were enabled
// before this system existed. Sources that already have a system are left with it.
AudioSystem::AudioSystem(Scene& sceneValue) : scene(&sceneValue) {
    if (!silentSwitch) {
        opening = std::make_unique<Opening>();
        // Captures only the Opening, which must outlive the thread; AdoptDevice joins before
        // freeing it.
        auto open = [o = opening.get()] {
            ALCdevice* d = alcOpenDevice(nullptr);
            ALCcontext* c = d ? alcCreateContext(d, nullptr) : nullptr;
            if (!c && d) alcCloseDevice(d);
            o->device = c ? d : nullptr;
            o->context = c;
            // The release store pairs with the acquire load in AdoptDevice, so whoever sees ended
            // also sees the device and context written before it.
            o->ended.store(true, std::memory_order_release);
        };
#ifdef __EMSCRIPTEN__
        open();  // the browser's OpenAL lives on the page's thread (another thread's calls wait for it)
#else
        opener = std::thread(open);
#endif
    }
    SystemRegistry<AudioSystem>::Add(scene, this);
    scene->AddSystem(this);
    for (Component* c : scene->CreatedComponents()) {
        if (auto* s = dynamic_cast<AudioSource*>(c); s && s->IsActiveAndEnabled() && !s->system) Register(s);
    }
}

// Voices give back their device sources first, so that CloseDevice finds them all idle. The
// waiting AdoptDevice joins the opener thread and takes over a device that was still being opened,
// which is then closed as well.
AudioSystem::~AudioSystem() {
    DetachAll();
    AdoptDevice(true);
    CloseDevice();
    SystemRegistry<AudioSystem>::Remove(this);
    if (scene) scene->RemoveSystem(this);
}

AudioSystem* AudioSystem::Of(const Scene& scene) { return SystemRegistry<AudioSystem>::Find(&scene); }

// The device stays open until the destructor; the null scene tells it not to touch the scene
// again.
void AudioSystem::OnSceneDestroyed(Scene&) {
    DetachAll();
    SystemRegistry<AudioSystem>::Remove(this);
    scene = nullptr;
}

void AudioSystem::DetachAll() {
    for (AudioSource* s : sources) {
        Release(s->main);
        for (Voice& v : s->oneShots) Release(v);
        s->system = nullptr;
    }
    sources.clear();
}

bool AudioSystem::WaitForDevice() {
    AdoptDevice(true);
    return HasDevice();
}

// Runs every frame without waiting. It returns at once when there is nothing to adopt: the system
// is silent, the opening was already taken, or it is still under way. With wait set, the join
// blocks until the opener has finished.
void AudioSystem::AdoptDevice(bool wait) {
    if (!opening || (!wait && !opening->ended.load(std::memory_order_acquire))) return;
    if (opener.joinable()) opener.join();
    auto* d = static_cast<ALCdevice*>(opening->device);
    auto* c = static_cast<ALCcontext*>(opening->context);
    opening.reset();
    if (c && alcMakeContextCurrent(c)) {
        device = d;
        context = c;
        return;
    }
    if (c) alcDestroyContext(c);
    if (d) alcCloseDevice(d);
    Log::Info("#AudioSystem: no audio device; sound runs silent");
}

// The order matters: OpenAL does not delete a buffer that is attached to a source, so streams and
// sources go before the buffers, and all of them before the context they belong to.
void AudioSystem::CloseDevice() {
    if (!device) return;
    while (!streams.empty()) StopStream(streams.back()->source);
    for (unsigned id : idleDeviceSources) alDeleteSources(1, &id);
    idleDeviceSources.clear();
    for (const Buffer& b : buffers) alDeleteBuffers(1, &b.id);
    buffers.clear();
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(static_cast<ALCcontext*>(context));
    alcCloseDevice(static_cast<ALCdevice*>(device));
    context = nullptr;
    device = nullptr;
}

void AudioSystem::Register(AudioSource* source) {
    if (std::find(sources.begin(), sources.end(), source) == sources.end()) sources.push_back(source);
    source->system = this;
}

// Device sources are handed back before the one-shots are cleared, because their ids are stored
// only in the voices.
void AudioSystem::Unregister(AudioSource* source) {
    auto it = std::find(sources.begin(), sources.end(), source);
    if (it == sources.end()) return;
    Release(source->main);
    for (Voice& v : source->oneShots) Release(v);
    source->oneShots.clear();
    sources.erase(it);
}

// NaN is tested first since clamp would pass it on. A pitch of -2 becomes 0, which Reconcile
// treats as a hold.
float AudioSystem::Pitch(const AudioSource& source) {
    if (std::isnan(source.pitch)) return 1.0f;
    return std::clamp(source.pitch, 0.0f, 100.0f);
}

// Volume and master are limited to 0..1, volumeScale is taken as it is: 0.5 x 0.8 x 0.5 gives 0.2.
// A NaN volume is silence.
float AudioSystem::Gain(const AudioSource& source, const Voice& voice, float master) {
    float volume = std::isnan(source.volume) ? 0.0f : std::clamp(source.volume, 0.0f, 1.0f);
    return volume * voice.volumeScale * std::clamp(master, 0.0f, 1.0f);
}

// The clocks move before the device is reconciled, so a voice that ends in this frame gives up its
// device source in the same frame.
void AudioSystem::OnUpdate(Scene& sceneRef) {
    AdoptDevice(false);
    const Time& time = sceneRef.GetTime();
    const double realDelta = time.unscaledDeltaTime;
    for (AudioSource* s : sources) {
        Advance(*s, s->main, true, realDelta, time.unscaledTime);
        for (Voice& v : s->oneShots) Advance(*s, v, false, realDelta, time.unscaledTime);
        if (device) {
            Reconcile(*s, s->main, true);
            for (Voice& v : s->oneShots) Reconcile(*s, v, false);
        }
        for (Voice& v : s->oneShots)
            if (v.state == AudioSource::VoiceState::Ended) Release(v);
        // Only after the Release above: erasing a voice that still held a device source would lose
        // its id for good.
        std::erase_if(s->oneShots, [](const Voice& v) { return v.state == AudioSource::VoiceState::Ended; });
    }
    if (device) ServiceStreams();
}

// The pointer stays good while other streams come and go, since each Stream is allocated on its
// own, but not past StopStream for this source.
AudioSystem::Stream* AudioSystem::StreamOf(unsigned source) {
    for (auto& stream : streams)
        if (stream->source == source) return stream.get();
    return nullptr;
}

// Decodes the next stretch into the buffer; true means it is ready to be queued. Once finished is
// set, nothing more is decoded until StartStream clears it.
bool AudioSystem::FillStreamBuffer(Stream& stream, unsigned buffer) {
    if (stream.finished) return false;
    const int channels = stream.clip->channels();
    // Room for two channels, whatever the clip has.
    streamScratch.resize(streamBufferFrames * 2);
    size_t got = stream.decoder->Read(streamScratch.data(), streamBufferFrames);
    // A short read in a loop goes on from the clip's start within the same buffer, so the seam has
    // no gap: if 1000 frames are missing, the first 1000 of the clip follow.
    if (got < streamBufferFrames && stream.loop && stream.decoder->Seek(0)) {
        got += stream.decoder->Read(streamScratch.data() + got * channels, streamBufferFrames - got);
    }
    if (got == 0) {
        stream.finished = true;
        return false;
    }
    if (got < streamBufferFrames && !stream.loop) stream.finished = true;
    alBufferData(buffer, channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, streamScratch.data(),
                 static_cast<ALsizei>(got * channels * sizeof(int16_t)), stream.clip->frequency());
    return alGetError() == AL_NO_ERROR;
}

// Puts the stream of a device source at the given time and queues its first buffers; the caller
// starts or pauses it. A restart of the same clip reuses the open decoder and buffers, another
// clip replaces them.
bool AudioSystem::StartStream(unsigned source, const std::shared_ptr<AudioClip>& clip, double seconds, bool loop) {
    Stream* stream = StreamOf(source);
    if (stream && stream->clip != clip) {
        StopStream(source);
        stream = nullptr;
    }
    if (!stream) {
        auto made = std::make_unique<Stream>();
        made->source = source;
        made->clip = clip;
        made->decoder = std::make_unique<OggDecoder>();
        std::string why;
        if (!made->decoder->Open(clip->StreamPath(), why)) {
            Log::Error("#AudioSystem: cannot stream " + clip->name() + ": " + why);
            return false;
        }
        // Clears an older error, so that the check below speaks only of alGenBuffers.
        alGetError();
        alGenBuffers(streamBufferCount, made->buffers);
        if (alGetError() != AL_NO_ERROR) return false;
        streams.push_back(std::move(made));
        stream = streams.back().get();
    }
    alSourceStop(source);
    alSourcei(source, AL_BUFFER, 0);  // unqueues every buffer
    // The device's own looping would repeat just the queued buffers; FillStreamBuffer loops by
    // seeking instead.
    alSourcei(source, AL_LOOPING, AL_FALSE);
    stream->loop = loop;
    stream->finished = false;
    const double length = clip->length();
    // A looping 60 second clip asked for 125 seconds starts at 5; at 44100 Hz that is frame
    // 220500.
    const double at = loop && length > 0.0 ? std::fmod(std::max(seconds, 0.0), length) : std::max(seconds, 0.0);
    stream->decoder->Seek(static_cast<size_t>(at * clip->frequency()));
    alGetError();
    for (unsigned buffer : stream->buffers) {
        if (!FillStreamBuffer(*stream, buffer)) break;
        alSourceQueueBuffers(source, 1, &buffer);
    }
    return true;
}

void AudioSystem::ServiceStreams() {
    for (auto& stream : streams) {
        ALint processed = 0;
        alGetSourcei(stream->source, AL_BUFFERS_PROCESSED, &processed);
        for (ALint i = 0; i < processed; ++i) {
            ALuint buffer = 0;
            alSourceUnqueueBuffers(stream->source, 1, &buffer);
            // At the end of the clip a buffer is simply not queued again. It stays in
            // stream->buffers for the next StartStream or for StopStream to delete.
            if (FillStreamBuffer(*stream, buffer)) alSourceQueueBuffers(stream->source, 1, &buffer);
        }
        // A source that drained before its refill (a long frame) starts again where the data goes on.
        ALint state = 0, queued = 0;
        alGetSourcei(stream->source, AL_SOURCE_STATE, &state);
        alGetSourcei(stream->source, AL_BUFFERS_QUEUED, &queued);
        // A paused source is not AL_STOPPED and so stays held; a finished one has nothing queued.
        if (state == AL_STOPPED && queued > 0 && processed > 0) alSourcePlay(stream->source);
    }
}

// Does nothing for a source without a stream, so Release can call it for any voice. The buffers
// are detached before they are deleted, as OpenAL requires.
void AudioSystem::StopStream(unsigned source) {
    for (size_t i = 0; i < streams.size(); ++i) {
        if (streams[i]->source != source) continue;
        alSourceStop(source);
        alSourcei(source, AL_BUFFER, 0);
        alDeleteBuffers(streamBufferCount, streams[i]->buffers);
        streams.erase(streams.begin() + static_cast<long>(i));
        return;
    }
}

void AudioSystem::Advance(AudioSource& source, Voice& voice, bool isMain, double realDelta, double now) {
    if (voice.state != AudioSource::VoiceState::Playing || !voice.clip) return;
    // Real time since the start, frame by frame: a sound started during this frame counts from the next one.
    voice.time += std::min(realDelta, now - voice.startedAt) * Pitch(source);
    const double length = voice.clip->length();
    if (voice.time < length) return;
    if (isMain && source.loop && length > 0.0) {
        // Keeps the overshoot: a 3 second loop that reached 3.02 goes on at 0.02. The length test
        // above keeps fmod from dividing by zero for an empty clip.
        voice.time = std::fmod(voice.time, length);
    } else {
        voice.state = AudioSource::VoiceState::Ended;
        voice.time = isMain ? 0.0 : length;
    }
}

unsigned AudioSystem::BufferFor(const std::shared_ptr<AudioClip>& clip) {
    // The address alone is not enough: a new clip may be allocated where a destroyed one was, and
    // the expired weak pointer tells them apart.
    for (const Buffer& b : buffers)
        if (b.clip == clip.get() && !b.alive.expired()) return b.id;
    // Clips that are gone free their buffers now (no voice holds them any more).
    std::erase_if(buffers, [](const Buffer& b) {
        if (!b.alive.expired()) return false;
        alDeleteBuffers(1, &b.id);
        return true;
    });
    ALuint id = 0;
    alGetError();
    alGenBuffers(1, &id);
    if (alGetError() != AL_NO_ERROR) return 0;
    // This is where a short Ogg Vorbis clip gets decoded, on its first use by a device.
    const auto& pcm = clip->samples();
    alBufferData(id, clip->channels() == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, pcm.data(),
                 static_cast<ALsizei>(pcm.size() * sizeof(int16_t)), clip->frequency());
    if (alGetError() != AL_NO_ERROR) {
        alDeleteBuffers(1, &id);
        Log::Error("#AudioSystem: cannot load " + clip->name() + " into the device");
        return 0;
    }
    buffers.push_back({clip.get(), clip, id});
    return id;
}

// Makes the device play what the voice's state says.
void AudioSystem::Reconcile(const AudioSource& source, Voice& voice, bool isMain) {
    using State = AudioSource::VoiceState;
    if (voice.state == State::Ended) {
        Release(voice);
        return;
    }
    // A voice takes a device source only when it plays: an idle one first, else a new one up to
    // the limit. One that gets none is tried again next frame while its clock runs on.
    if (!voice.deviceSource) {
        if (voice.state != State::Playing || !voice.clip) return;
        ALuint id = 0;
        if (!idleDeviceSources.empty()) {
            id = idleDeviceSources.back();
            idleDeviceSources.pop_back();
        } else if (deviceSourceCount < maximumDeviceSources) {
            alGetError();
            alGenSources(1, &id);
            if (alGetError() != AL_NO_ERROR) return;
            ++deviceSourceCount;
        } else {
            return;  // every device voice is busy: this one stays silent
        }
        if (!voice.clip->IsStreamed()) {
            ALuint buffer = BufferFor(voice.clip);
            if (!buffer) {
                // Handed back at once, or each failed try would use up one of the limited device
                // sources.
                idleDeviceSources.push_back(id);
                return;
            }
            alSourcei(id, AL_BUFFER, static_cast<ALint>(buffer));
        }
        voice.deviceSource = id;
        voice.deviceGeneration = voice.generation - 1;  // forces the start below
        voice.devicePaused = false;
    }
    const ALuint id = voice.deviceSource;
    const float pitch = Pitch(source);
    alSourcef(id, AL_GAIN, Gain(source, voice, masterVolume));
    // The floor keeps the device's pitch above zero; a source at pitch 0 is paused through hold
    // instead.
    alSourcef(id, AL_PITCH, std::max(pitch, 0.01f));
    const bool loop = isMain && source.loop;
    const bool streamed = voice.clip && voice.clip->IsStreamed();
    if (streamed) {
        if (Stream* stream = StreamOf(id)) stream->loop = loop;
    } else {
        alSourcei(id, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
    }
    const bool hold = voice.state == State::Paused || pitch <= 0.0f;
    if (voice.deviceGeneration != voice.generation) {
        // Noted before the start is tried, so a stream that cannot be opened is not retried and
        // logged every frame.
        voice.deviceGeneration = voice.generation;
        alSourceStop(id);
        if (streamed) {
            if (!StartStream(id, voice.clip, voice.time, loop)) return;
        } else {
            // Starts at the voice's clock, not at 0: a voice that waited 2 seconds at pitch 1 for
            // a device source comes in 2 seconds into the clip.
            alSourcef(id, AL_SEC_OFFSET, static_cast<float>(voice.time));
        }
        if (hold) {
            alSourcePause(id);
        } else {
            alSourcePlay(id);
        }
        voice.devicePaused = hold;
        return;
    }
    if (hold && !voice.devicePaused) {
        alSourcePause(id);
        voice.devicePaused = true;
    } else if (!hold && voice.devicePaused) {
        alSourcePlay(id);
        voice.devicePaused = false;
    }
}

// Leaves the voice's clock and state alone and may be called twice, as deviceSource 0 means there
// is nothing to give back. The source goes to the idle list stopped and without a buffer, ready
// for another clip.
void AudioSystem::Release(Voice& voice) {
    if (!voice.deviceSource) return;
    if (device) {
        StopStream(voice.deviceSource);
        alSourceStop(voice.deviceSource);
        alSourcei(voice.deviceSource, AL_BUFFER, 0);
        idleDeviceSources.push_back(voice.deviceSource);
    }
    voice.deviceSource = 0;
    voice.devicePaused = false;
}

// Lists what should be heard by the voices' states, so it also works without a device and includes
// voices that got no device source. The pointers in out do not keep sources or clips alive.
void AudioSystem::CollectVoices(std::vector<AudioVoiceInfo>& out) const {
    out.clear();
    for (const AudioSource* s : sources) {
        auto add = [&](const Voice& v, bool oneShot) {
            if (v.state != AudioSource::VoiceState::Playing || !v.clip) return;
            out.push_back({s, v.clip.get(), oneShot, Gain(*s, v, masterVolume), Pitch(*s), static_cast<float>(v.time)});
        };
        add(s->main, false);
        for (const Voice& v : s->oneShots) add(v, true);
    }
}

}  // namespace engine
