#pragma once
#include <atomic>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

#include "engine/AudioSource.h"
#include "engine/SceneSystem.h"

namespace engine {

class AudioClip;
class OggDecoder;
class Scene;

// One sound that plays now, as the mixer would hear it.
struct AudioVoiceInfo {
    const AudioSource* source = nullptr;
    const AudioClip* clip = nullptr;
    bool oneShot = false;
    float gain = 0.0f;    // source volume x one-shot scale x master volume
    float pitch = 1.0f;
    float timeSeconds = 0.0f;
};

// The scene's audio: advances every enabled source once per frame (after the components' updates, on real time)
// and plays them on an OpenAL Soft device. Without a device, and always when SetSilent(true) was called before it
// was made (headless runs, tests), it runs the silent device: the same state, no sound. Constructing it attaches it
// to the scene; construct it before Scene::Start.
// The device is opened on a thread of its own (a sound server can take a while to answer) and taken on at the first
// frame after it is open: sounds that started before then go on from where their clocks are.
class AudioSystem : public SceneSystem {
public:
    // Headless switch: systems made after SetSilent(true) never open a device.
    static void SetSilent(bool silent);
    static bool Silent();

    explicit AudioSystem(Scene& scene);
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;
    ~AudioSystem() override;

    static AudioSystem* Of(const Scene& scene);
    // False on the silent device, and while the device is still being opened.
    bool HasDevice() const { return device != nullptr; }
    // Waits until the device's opening has ended and takes it on; HasDevice() after.
    bool WaitForDevice();
    // 0..1 over every source.
    float masterVolume = 1.0f;

    // What would be heard now: every playing clip and one-shot of every enabled source.
    void CollectVoices(std::vector<AudioVoiceInfo>& out) const;

    void OnUpdate(Scene& scene) override;
    void OnSceneDestroyed(Scene& scene) override;

private:
    static constexpr int streamBufferCount = 4;
    static constexpr size_t streamBufferFrames = 8192;  // 0.37 s at 22.05 kHz per buffer
    friend class AudioSource;
    using Voice = AudioSource::Voice;

    void Register(AudioSource* source);
    void Unregister(AudioSource* source);
    void Advance(AudioSource& source, Voice& voice, bool isMain, double realDelta, double now);
    void Reconcile(const AudioSource& source, Voice& voice, bool isMain);
    void Release(Voice& voice);
    unsigned BufferFor(const std::shared_ptr<AudioClip>& clip);
    void DetachAll();
    // Takes on the device once its opening has ended (wait: until then).
    void AdoptDevice(bool wait);
    void CloseDevice();
    static float Gain(const AudioSource& source, const Voice& voice, float master);
    static float Pitch(const AudioSource& source);

    struct Buffer {
        const AudioClip* clip;
        std::weak_ptr<AudioClip> alive;
        unsigned id;
    };
    // A streamed clip playing on a device source: a few buffers, refilled from the file as they drain.
    struct Stream {
        unsigned source = 0;
        std::shared_ptr<AudioClip> clip;
        std::unique_ptr<OggDecoder> decoder;
        unsigned buffers[streamBufferCount] = {};
        bool loop = false;
        bool finished = false;  // the file has been read to its end and not looped
    };
    Stream* StreamOf(unsigned source);
    bool StartStream(unsigned source, const std::shared_ptr<AudioClip>& clip, double seconds, bool loop);
    bool FillStreamBuffer(Stream& stream, unsigned buffer);
    void ServiceStreams();
    void StopStream(unsigned source);

    // Written by the opening thread, read after it has ended.
    struct Opening {
        std::atomic<bool> ended{false};
        void* device = nullptr;
        void* context = nullptr;
    };

    Scene* scene;
    std::vector<AudioSource*> sources;
    std::unique_ptr<Opening> opening;
    std::thread opener;
    void* device = nullptr;   // ALCdevice
    void* context = nullptr;  // ALCcontext
    std::vector<unsigned> idleDeviceSources;
    size_t deviceSourceCount = 0;
    std::vector<Buffer> buffers;
    std::vector<std::unique_ptr<Stream>> streams;
    std::vector<int16_t> streamScratch;
};

}  // namespace engine
