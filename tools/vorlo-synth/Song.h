#pragma once

#include "Instruments.h"
#include "Rng.h"
#include "SampleBuffer.h"

#include <string>
#include <vector>

namespace synth {

// A looping tune in 4/4, written as text:
// - notes: "A4/4 C5/2 -/2 F#5/8" (pitch or "-" for a rest, then the length in sixteenths);
// - chords: one name per bar, "Am", "F", "Bb", "G7", "F#m", "Cmaj7", or "A/2 G/2" to split a bar in halves;
// - drum rows: one character per sixteenth, "x" full, "o" soft, "." none, repeated for every bar.
// Parts go to three buses: dry, echo (lead delay) and reverb send. Rendering folds the tail onto the start
// so the file loops without a click.
class Song {
public:
    enum class Bus { Dry, Echo, Space };
    enum class ChordStyle { Sustain, Stabs, Arpeggio, Broken };

    Song(double bpm, int bars, int sampleRate, std::uint64_t seed);

    double SecondsPerBar() const;
    double LoopSeconds() const;

    void Melody(Patch patch, const std::string& notes, int startBar, double gain, int transpose = 0, Bus bus = Bus::Echo);
    void Chords(Patch patch, const std::string& chords, int startBar, double gain, ChordStyle style, int octave = 4,
                Bus bus = Bus::Space);
    // Bass line over the chords: the rhythm lists semitone offsets from the chord's root ("0/2 12/2 -/2 7/2 ...")
    // and repeats every bar.
    void Bass(Patch patch, const std::string& chords, const std::string& rhythm, int startBar, double gain, int octave = 2);
    void Drums(Drum drum, const std::string& row, int startBar, int bars, double gain);

    SampleBuffer Render();

private:
    struct Chord {
        int root = 0;  // pitch class
        std::vector<int> intervals;
        double beats = 4.0;
    };

    static double NoteNumber(const std::string& name);
    static Chord ParseChord(const std::string& name);
    std::vector<Chord> ParseBars(const std::string& chords) const;
    SampleBuffer& Target(Bus bus);

    double bpm;
    int bars;
    int sampleRate;
    Rng rng;
    SampleBuffer dry;
    SampleBuffer echo;
    SampleBuffer space;
};

} // namespace synth
