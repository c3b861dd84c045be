#pragma once
#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

namespace engine {

// Callbacks for the main thread. Any thread may post; the frame loop runs them on the main thread at the
// start of every frame (RunPending), in the order posted. A callback posted while the queue runs waits for
// the next frame. Delayed posts count the engine's real (unscaled) clock, so they are deterministic in
// headless fixed-step mode and keep running while the game is paused.
class MainThreadQueue {
public:
    using Callback = std::function<void()>;

    void Post(Callback callback);
    void PostAfter(double realSeconds, Callback callback);
    // Runs at the first frame whose real time is at least `realTime` (of this queue's clock, see Now).
    // A worker that knows when its answer is due posts with it, so the answer lands on the same frame in every
    // headless run whatever the thread's own timing.
    void PostAt(double realTime, Callback callback);
    // The real time of the frame that ran the queue last.
    double Now() const;

    // Main thread only. realTime is the engine's unscaled time of this frame.
    void RunPending(double realTime);

    size_t PendingCount() const;
    void Clear();

    // The queue of the running application; set by the application, read by the platform services.
    static MainThreadQueue& Main();

private:
    struct Entry {
        double dueRealTime;
        uint64_t sequence;
        Callback callback;
    };
    mutable std::mutex mutex;
    std::vector<Entry> entries;
    std::vector<Entry> running;
    uint64_t nextSequence = 0;
    double lastRealTime = 0.0;
};

}  // namespace engine
