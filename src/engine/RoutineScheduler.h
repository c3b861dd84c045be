#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/Routine.h"

namespace engine {

class Component;
class Scene;
class Time;

// Owns every running routine of a scene and is their single resumer.
// Stopping is always safe: a routine stopped while it runs (it stopped itself, or disabled its owner) ends at
// its next wait; one stopped while suspended is destroyed at once.
class RoutineScheduler {
public:
    // Room for this many routines is made up front, so starting one in play allocates only its own frame.
    static constexpr size_t reserved = 128;
    explicit RoutineScheduler(Scene& scene) : scene(scene) { entries.reserve(reserved); }
    ~RoutineScheduler();

    // Runs the routine up to its first wait. Returns 0 when it already finished.
    uint64_t Start(Component* owner, Routine routine);
    void Stop(uint64_t id);
    void StopAll(const Component* owner);
    bool IsRunning(uint64_t id) const;
    size_t Count(const Component* owner = nullptr) const;

    // Frame pass: routines waiting for the next frame, game seconds or real seconds.
    void ResumeFrame(const Time& time);
    // After drawing: routines waiting for the end of the frame.
    void ResumeEndOfFrame(const Time& time);
    // Whether a routine waits for the end of this frame (it may read the drawn screen).
    bool WaitsForEndOfFrame() const;
    void Clear();

private:
    struct Entry {
        uint64_t id;
        Component* owner;
        Routine::Handle handle;
        bool stopped;
        bool running;
    };
    bool IsDue(const Routine::promise_type& promise, const Time& time, bool endOfFrame) const;
    void ResumeEntry(size_t index);
    void Sweep();

    Scene& scene;
    std::vector<Entry> entries;
    uint64_t nextId = 1;
    int passDepth = 0;
};

}  // namespace engine
