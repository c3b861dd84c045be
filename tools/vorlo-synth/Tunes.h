#pragma once

#include "SampleBuffer.h"

namespace synth {

// The game's music: a calm menu tune and three in-game tunes, each a seamless loop.
class Tunes {
public:
    static constexpr int kSampleRate = 22050;

    static SampleBuffer Menu();   // F major, 96 bpm, 32 bars (80 s): electric piano, pad, soft beat
    static SampleBuffer Game1();  // A minor, 124 bpm, 32 bars (about 62 s): square lead, pumping bass
    static SampleBuffer Game2();  // E minor, 140 bpm, 32 bars (about 55 s): saw lead, driving octave bass
    static SampleBuffer Game3();  // G major, 112 bpm, 32 bars (about 69 s): funky, syncopated, bells
};

} // namespace synth
