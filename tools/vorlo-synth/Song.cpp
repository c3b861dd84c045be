/*
 * Turns text notation into a looping tune. Melody, Chords, Bass and Drums parse their strings and
 * render at once into one of three buses, each with room for the loop and its tail; Render then
 * mixes copies of the buses, adds echo and reverb, and folds the tail into the start. Notation
 * that cannot be read throws. The parts share one random generator, so the seed and the order of
 * the calls together fix the sound.
 */
#include "Song.h"

#include <cmath>
#include <sstream>
#include <stdexcept>

namespace synth {

namespace {
// Room after the last bar for releases, echoes and reverb, which FoldTail later moves to the
// start.
constexpr double kTailSeconds = 3.0;

// Splits at white space and drops bar lines, so in chord and rhythm strings a `|` is for the
// reader only and is not checked as in Melody.
std::vector<std::string> Tokens(const std::string& text)
{
    std::istringstream in(text);
    std::vector<std::string> out;
    std::string t;
    while (in >> t) {
        if (t != "|") {
            out.push_back(t);
        }
    }
    return out;
}

int PitchClass(char letter)
{
    switch (letter) {
    case 'C': return 0;
    case 'D': return 2;
    case 'E': return 4;
    case 'F': return 5;
    case 'G': return 7;
    case 'A': return 9;
    case 'B': return 11;
    default: throw std::runtime_error(std::string("bad note letter ") + letter);
    }
}
} // namespace

// A bar is four beats of 60 / bpm seconds, hence 240. 8 bars at 120 bpm take 16 s, so each bus
// holds 19 s.
Song::Song(double beatsPerMinute, int barCount, int rate, std::uint64_t seed)
    : bpm(beatsPerMinute), bars(barCount), sampleRate(rate), rng(seed),
      dry(rate, barCount * 240.0 / beatsPerMinute + kTailSeconds),
      echo(rate, barCount * 240.0 / beatsPerMinute + kTailSeconds),
      space(rate, barCount * 240.0 / beatsPerMinute + kTailSeconds)
{
}

double Song::SecondsPerBar() const
{
    return 240.0 / bpm;
}

double Song::LoopSeconds() const
{
    return bars * SecondsPerBar();
}

double Song::NoteNumber(const std::string& name)
{
    // "C4" is MIDI 60; accidentals "#" and "b".
    std::size_t i = 0;
    int pc = PitchClass(name.at(i++));
    if (i < name.size() && name[i] == '#') {
        ++pc;
        ++i;
    } else if (i < name.size() && name[i] == 'b') {
        --pc;
        ++i;
    }
    const int octave = std::stoi(name.substr(i));
    // Bb3 gives (3 + 1) * 12 + 10 = 58. The accidental is applied without wrapping, so Cb4 is 59,
    // just below C4.
    return (octave + 1) * 12 + pc;
}

// Reads root, accidental, quality and an optional length in beats: `Am7/2` becomes root 9,
// intervals 0, 3, 7, 10 and 2 beats. Without a slash, beats keeps the value Chord starts with.
Song::Chord Song::ParseChord(const std::string& text)
{
    Chord c;
    std::string name = text;
    const auto slash = name.find('/');
    if (slash != std::string::npos) {
        c.beats = std::stod(name.substr(slash + 1));
        name = name.substr(0, slash);
    }
    std::size_t i = 0;
    c.root = PitchClass(name.at(i++));
    if (i < name.size() && name[i] == '#') {
        ++c.root;
        ++i;
    } else if (i < name.size() && name[i] == 'b') {
        --c.root;
        ++i;
    }
    // Brings Cb from -1 to 11 and B# from 12 to 0.
    c.root = (c.root + 12) % 12;
    const std::string q = name.substr(i);
    if (q.empty()) {
        c.intervals = {0, 4, 7};
    } else if (q == "m") {
        c.intervals = {0, 3, 7};
    } else if (q == "7") {
        c.intervals = {0, 4, 7, 10};
    } else if (q == "m7") {
        c.intervals = {0, 3, 7, 10};
    } else if (q == "maj7") {
        c.intervals = {0, 4, 7, 11};
    } else if (q == "sus4") {
        c.intervals = {0, 5, 7};
    } else {
        throw std::runtime_error("bad chord " + text);
    }
    return c;
}

std::vector<Song::Chord> Song::ParseBars(const std::string& chords) const
{
    std::vector<Chord> out;
    for (const auto& t : Tokens(chords)) {
        out.push_back(ParseChord(t));
    }
    return out;
}

SampleBuffer& Song::Target(Bus bus)
{
    switch (bus) {
    case Bus::Echo: return echo;
    case Bus::Space: return space;
    case Bus::Dry: break;
    }
    return dry;
}

void Song::Melody(Patch patch, const std::string& notes, int startBar, double gain, int transpose, Bus bus)
{
    const double sixteenth = SecondsPerBar() / 16.0;
    double t = startBar * SecondsPerBar();
    std::istringstream in(notes);
    std::string token;
    double inBar = 0.0;
    int barNumber = 1;
    while (in >> token) {
        // A bar line must follow a full bar, so a leading one throws; the last bar is checked just
        // when a bar line closes it.
        if (token == "|") {
            // Bar lines are checked, so a miscounted bar shows up at build time instead of as a drifting tune.
            if (std::fabs(inBar - 16.0) > 1e-9) {
                throw std::runtime_error("melody bar " + std::to_string(barNumber) + " has " + std::to_string(inBar) +
                                         " sixteenths: " + notes.substr(0, 40));
            }
            inBar = 0.0;
            ++barNumber;
            continue;
        }
        const auto slash = token.find('/');
        const std::string pitch = token.substr(0, slash);
        const double steps = std::stod(token.substr(slash + 1));
        if (pitch != "-") {
            const double vel = gain * (0.9 + 0.1 * rng.Next());
            Instruments::Note(Target(bus), patch, t, steps * sixteenth * 0.92, NoteNumber(pitch) + transpose, vel, rng);
        }
        t += steps * sixteenth;
        inBar += steps;
    }
}

void Song::Chords(Patch patch, const std::string& chords, int startBar, double gain, ChordStyle style, int octave, Bus bus)
{
    const double beat = SecondsPerBar() / 4.0;
    double t = startBar * SecondsPerBar();
    for (const Chord& c : ParseBars(chords)) {
        const int base = (octave + 1) * 12 + c.root;
        std::vector<int> notes;
        for (int iv : c.intervals) {
            // G7 in octave 4 gives 67, 71, 74 and 77; the limit is 76, so the seventh drops to 65.
            // The list keeps the order of the intervals, not of the pitches.
            int n = base + iv;
            // keep voicings inside about an octave and a half above the octave's C
            if (n > (octave + 1) * 12 + 16) {
                n -= 12;
            }
            notes.push_back(n);
        }
        const double len = c.beats * beat;
        switch (style) {
        case ChordStyle::Sustain:
            for (int n : notes) {
                Instruments::Note(Target(bus), patch, t, len * 0.97, n, gain, rng);
            }
            break;
        case ChordStyle::Stabs:
            for (double b = 0.5; b < c.beats; b += 1.0) {
                for (int n : notes) {
                    Instruments::Note(Target(bus), patch, t + b * beat, beat * 0.35, n, gain, rng);
                }
            }
            break;
        case ChordStyle::Arpeggio: {
            const int pattern[8] = {0, 1, 2, 3, 2, 1, 0, 2};
            int k = 0;
            for (double s = 0.0; s < c.beats * 4.0; s += 1.0, ++k) {
                // The modulus is one more than the note count, so in a triad index 3 becomes the
                // root an octave up; a seventh chord has a fourth note for it.
                const int idx = pattern[k % 8] % static_cast<int>(notes.size() + 1);
                const int n = idx < static_cast<int>(notes.size()) ? notes[idx] : notes[0] + 12;
                Instruments::Note(Target(bus), patch, t + s * beat / 4.0, beat / 4.0 * 0.9, n + 12, gain * (k % 4 == 0 ? 1.0 : 0.75), rng);
            }
            break;
        }
        case ChordStyle::Broken: {
            const int order[4] = {0, 2, 1, 2};
            for (int b = 0; b < static_cast<int>(c.beats * 2.0); ++b) {
                const int idx = order[b % 4] % static_cast<int>(notes.size());
                Instruments::Note(Target(bus), patch, t + b * beat / 2.0, beat * 0.45, notes[idx], gain, rng);
            }
            break;
        }
        }
        t += len;
    }
}

void Song::Bass(Patch patch, const std::string& chords, const std::string& rhythm, int startBar, double gain, int octave)
{
    const double sixteenth = SecondsPerBar() / 16.0;
    const auto steps = Tokens(rhythm);
    double t = startBar * SecondsPerBar();
    for (const Chord& c : ParseBars(chords)) {
        // End of this chord, which need not be a whole bar. The rhythm starts anew with each chord
        // and repeats until that time is filled.
        const double barEnd = t + c.beats / 4.0 * SecondsPerBar();
        const int root = (octave + 1) * 12 + c.root;
        double s = t;
        std::size_t k = 0;
        // The tolerance keeps rounding errors in s from adding a sliver of a note. rhythm needs at
        // least one token, and lengths that add up to more than 0, for s to advance.
        while (s < barEnd - 1e-6) {
            const std::string& token = steps[k % steps.size()];
            ++k;
            const auto slash = token.find('/');
            const std::string off = token.substr(0, slash);
            const double len = std::stod(token.substr(slash + 1)) * sixteenth;
            if (off != "-") {
                const double vel = gain * (0.92 + 0.08 * rng.Next());
                // A step that runs over the chord is cut: with `0/6 7/6` and a chord of 2 beats,
                // the second note gets 2 of its 6 sixteenths.
                Instruments::Note(dry, patch, s, std::min(len, barEnd - s) * 0.9, root + std::stoi(off), vel, rng);
            }
            s += len;
        }
        t = barEnd;
    }
}

void Song::Drums(Drum drum, const std::string& row, int startBar, int barCount, double gain)
{
    const double sixteenth = SecondsPerBar() / 16.0;
    const double steps = static_cast<double>(row.size());
    for (int b = 0; b < barCount; ++b) {
        const double barStart = (startBar + b) * SecondsPerBar();
        for (std::size_t i = 0; i < row.size(); ++i) {
            const char ch = row[i];
            if (ch == '.') {
                continue;
            }
            // `x` is a full hit and any other character but `.` a soft one at 0.55, so spaces or
            // bar lines in row would sound too.
            const double vel = gain * (ch == 'x' ? 1.0 : 0.55) * (0.94 + 0.06 * rng.Next());
            Instruments::Hit(dry, drum, barStart + i * sixteenth * 16.0 / steps, vel, rng);
        }
    }
}

SampleBuffer Song::Render()
{
    // Works on copies, so the buses stay as recorded and Render can be called again after more
    // parts are added.
    SampleBuffer out = dry;
    SampleBuffer delayed = echo;
    delayed.Echo(SecondsPerBar() * 3.0 / 16.0, 0.32, 0.35);
    out.Mix(delayed, 1.0);
    SampleBuffer send = space;
    // Half of the echo bus, without its repeats, also goes to the reverb.
    send.Mix(echo, 0.5);
    SampleBuffer wet = send.Reverb(0.82, 0.35);
    out.Mix(space, 1.0);
    out.Mix(wet, 0.30);
    out.HighPass(30.0);
    // Comes after the effects so that their tails are folded too, and before Master because the
    // added samples can raise the peak.
    out.FoldTail(LoopSeconds());
    out.Master(1.1, 0.72);
    return out;
}

} // namespace synth
