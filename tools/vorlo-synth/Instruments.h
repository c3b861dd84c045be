#pragma once

#include "Rng.h"
#include "SampleBuffer.h"

namespace synth {

enum class Patch {
    SquareLead,  // soft square with vibrato: main melody of the in-game tunes
    SawLead,     // brighter lead for the driving tune
    Bell,        // FM bell: sparkles, counter melodies
    EPiano,      // FM electric piano: the menu's melody and chords
    Pluck,       // plucked string (Karplus-Strong): arpeggios
    Bass,        // round bass with a little bite
    SubBass,     // pure low bass for the menu
    Pad          // slow, warm chord pad
};

enum class Drum { Kick, Snare, Clap, ClosedHat, OpenHat, Shaker };

// Renders single notes and drum hits into a buffer. Times in seconds, pitch as a MIDI note number.
class Instruments {
public:
    static double Frequency(double midiNote);
    static void Note(SampleBuffer& out, Patch patch, double start, double length, double midiNote, double velocity, Rng& rng);
    static void Hit(SampleBuffer& out, Drum drum, double start, double velocity, Rng& rng);
};

} // namespace synth
