#pragma once
#include <cstdint>

namespace engine {

class Time;

// Measures elapsed real time in milliseconds on a scene's unscaled clock (Time::unscaledTime): it keeps counting
// while the game is paused (time scale 0) unless stopped, and it advances once per frame by that frame's real
// time, so headless fixed-step runs measure the same every time. Without a clock it reads 0.
class Stopwatch {
public:
    Stopwatch() = default;
    explicit Stopwatch(const Time& clock) : clock(&clock) {}

    // The clock to read; a running stopwatch keeps its elapsed time across the change.
    void SetClock(const Time* newClock);

    // Goes on from the elapsed time it has; nothing when it already runs.
    void Start();
    // Holds the elapsed time; nothing when it is not running.
    void Stop();
    // Stopped at 0.
    void Reset();
    // Running from 0.
    void Restart();

    bool IsRunning() const { return running; }
    double ElapsedSeconds() const;
    // Whole milliseconds, truncated.
    int64_t ElapsedMilliseconds() const;

private:
    double Now() const;

    const Time* clock = nullptr;
    double accumulatedSeconds = 0.0;
    double startedAt = 0.0;
    bool running = false;
};

}  // namespace engine
