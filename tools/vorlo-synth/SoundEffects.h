#pragma once

#include "SampleBuffer.h"

namespace synth {

// The one-shot effects and the skater's rolling sound.
class SoundEffects {
public:
    static constexpr int kSampleRate = 44100;
    // Length of the rolling sound at pitch 1: the ride plays it at pitch 1533 / crossingMilliseconds.
    static constexpr double kSkateSeconds = 1.533;

    static SampleBuffer Click();     // button press, 0.06 s
    static SampleBuffer Buy();       // coins paid or received, 0.7 s
    static SampleBuffer Win();       // short fanfare, 1.5 s
    static SampleBuffer Lose();      // falling "wah wah", 1.6 s
    static SampleBuffer Product();   // magic sparkle of a new item, 1.0 s
    static SampleBuffer JumpMove();  // whoosh of a trick or the launch, 0.35 s
    static SampleBuffer Skate();     // wheels rolling over the ramp, kSkateSeconds
    static SampleBuffer Crash();     // the board slamming into the ramp: a low thud with a scrape, 0.5 s
    static SampleBuffer CoinTick();  // one step of a coin counter counting up, 0.05 s
    static SampleBuffer Error();     // a refused action, 0.3 s
    static SampleBuffer WheelTick(); // a segment of the prize wheel passing its pointer, 0.04 s
    static SampleBuffer Finish();    // the finish line crossed: a swoosh up into a bright chord, 0.7 s
};

} // namespace synth
