/*
 * Adds up running time across starts and stops by reading a clock owned elsewhere. Finished spans
 * sit in accumulatedSeconds, while startedAt counts only during a run.
 */
#include "engine/Stopwatch.h"

#include <cmath>

#include "engine/Time.h"

namespace engine {

double Stopwatch::Now() const { return clock ? clock->unscaledTime : 0.0; }

void Stopwatch::SetClock(const Time* newClock) {
    if (running) {
        // Banked on the old clock before the switch, since readings of two clocks can't be
        // subtracted from each other.
        accumulatedSeconds = ElapsedSeconds();
        clock = newClock;
        startedAt = Now();
    } else {
        clock = newClock;
    }
}

void Stopwatch::Start() {
    if (running) return;
    startedAt = Now();
    running = true;
}

void Stopwatch::Stop() {
    if (!running) return;
    // Must come before running is cleared, or ElapsedSeconds would leave out the current span.
    accumulatedSeconds = ElapsedSeconds();
    running = false;
}

void Stopwatch::Reset() {
    accumulatedSeconds = 0.0;
    running = false;
}

void Stopwatch::Restart() {
    accumulatedSeconds = 0.0;
    startedAt = Now();
    running = true;
}

double Stopwatch::ElapsedSeconds() const {
    double elapsed = accumulatedSeconds;
    if (running) elapsed += Now() - startedAt;
    // A clock that reads earlier than startedAt could make the sum negative.
    return elapsed < 0.0 ? 0.0 : elapsed;
}

int64_t Stopwatch::ElapsedMilliseconds() const {
    // The clock is a sum of frame times: 96 frames of 1/60 s read 1.5999999999999999 s, which is 1600 ms.
    constexpr double roundingNoiseMs = 1e-6;
    return static_cast<int64_t>(std::floor(ElapsedSeconds() * 1000.0 + roundingNoiseMs));
}

}  // namespace engine
