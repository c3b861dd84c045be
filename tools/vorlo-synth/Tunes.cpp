/*
 * Composes four looping tunes as text and renders each through its own Song. A tune has 16 bars of
 * chords and melody, which a loop lays down twice, from bar 0 and from bar 16; the second pass
 * changes instruments, levels or drums rather than the written notes. Chord and bass parts read
 * the same chord string, so they stay in harmony. Render comes last, once the parts are in place.
 */
#include "Tunes.h"

#include "Song.h"

namespace synth {

using Style = Song::ChordStyle;

SampleBuffer Tunes::Menu()
{
    Song song(96.0, 32, kSampleRate, 101);
    // Eighteen names fill sixteen bars, because C/2 C7/2 and Bb/2 C/2 each share one. The final C7
    // leads back to the opening F, both into the second pass and across the loop point.
    const char* chords = "F Dm Bb C/2 C7/2 F Am Bb/2 C/2 F | Dm Bb F C Dm Bb Gm C7";
    // Lengths are in sixteenths and each bar adds up to 16, as in 4 + 4 + 6 + 2 for the first.
    // Keep this when editing, so that the tune stays aligned with the chords.
    const char* melody =
        "A4/4 C5/4 F5/6 E5/2 | D5/4 C5/4 A4/8 | Bb4/4 D5/4 F5/4 D5/4 | E5/6 D5/2 C5/8 | "
        "A4/4 C5/4 F5/4 G5/4 | A5/6 G5/2 E5/8 | F5/4 D5/4 E5/4 G5/4 | F5/12 -/4 | "
        "D5/2 F5/2 A5/4 G5/4 F5/4 | D5/6 C5/2 Bb4/8 | C5/2 F5/2 A5/4 C6/4 A5/4 | G5/12 -/4 | "
        "A5/4 G5/4 F5/4 D5/4 | F5/4 D5/4 Bb4/8 | G4/4 Bb4/4 D5/4 G5/4 | E5/4 D5/4 C5/4 E5/4 |";
    for (int pass = 0; pass < 2; ++pass) {
        const int at = pass * 16;
        song.Chords(Patch::Pad, chords, at, 0.9, Style::Sustain, 4);
        song.Chords(Patch::EPiano, chords, at, 0.34, pass == 0 ? Style::Broken : Style::Stabs, 3);
        // The lengths 6 + 2 + 4 + 2 + 2 fill one bar. Over an F chord the offsets give F, F, C,
        // the F an octave up, then C.
        song.Bass(Patch::SubBass, chords, "0/6 0/2 7/4 12/2 7/2", at, 0.9);
        song.Melody(Patch::EPiano, melody, at, 0.85, 0, Song::Bus::Echo);
        if (pass == 1) {
            // Doubles the melody an octave higher, so the written A4 sounds as A5. It goes to the
            // reverb bus, behind the piano on the echo bus.
            song.Melody(Patch::Bell, melody, at, 0.35, 12, Song::Bus::Space);
            song.Chords(Patch::Pluck, chords, at, 0.45, Style::Arpeggio, 4, Song::Bus::Space);
        }
        // The beat builds up in the first pass: the kick enters at bar 4 for 12 bars and the clap
        // at bar 8 for 8, so both run up to bar 16. If an entry moves, its bar count must change
        // with it.
        song.Drums(Drum::Kick, "x.......o.x.....", at + (pass == 0 ? 4 : 0), pass == 0 ? 12 : 16, 0.75);
        song.Drums(Drum::Clap, "....x.......x...", at + (pass == 0 ? 8 : 0), pass == 0 ? 8 : 16, 0.6);
        song.Drums(Drum::Shaker, "o.x.o.x.o.x.o.xo", at, 16, 0.8);
    }
    return song.Render();
}

SampleBuffer Tunes::Game1()
{
    Song song(124.0, 32, kSampleRate, 202);
    // The last chord is E major, whose G# the melody holds in that bar; it pulls back to the
    // opening Am at bar 16 and at the loop point.
    const char* chords = "Am F C G Am F C G | F G Em Am F G C E";
    const char* melody =
        "E5/2 E5/2 -/2 A5/2 -/2 G5/2 E5/4 | F5/2 F5/2 -/2 E5/2 -/2 C5/2 A4/4 | G4/2 C5/2 E5/2 G5/4 E5/2 C5/2 E5/2 | "
        "D5/8 -/4 B4/2 D5/2 | E5/2 E5/2 -/2 A5/2 -/2 B5/2 C6/4 | A5/2 A5/2 -/2 G5/2 -/2 F5/2 E5/4 | "
        "E5/2 G5/2 C6/2 G5/2 E5/2 C5/2 D5/2 E5/2 | D5/12 -/4 | "
        "C5/4 F5/4 A5/6 G5/2 | G5/4 D5/4 B4/6 D5/2 | E5/4 G5/4 B5/4 A5/2 G5/2 | A5/12 -/4 | "
        "F5/2 G5/2 A5/4 F5/2 G5/2 A5/4 | G5/2 A5/2 B5/4 G5/2 A5/2 B5/4 | C6/4 B5/2 A5/2 G5/4 E5/4 | G#5/8 B5/4 -/4 |";
    for (int pass = 0; pass < 2; ++pass) {
        const int at = pass * 16;
        song.Chords(Patch::Pad, chords, at, 0.7, Style::Sustain, 4);
        song.Chords(Patch::Pluck, chords, at, pass == 0 ? 0.28 : 0.38, Style::Arpeggio, 4, Song::Bus::Space);
        song.Bass(Patch::Bass, chords, "0/2 0/2 12/2 0/2 0/2 0/2 12/2 0/2", at, 0.75);
        song.Melody(Patch::SquareLead, melody, at, pass == 0 ? 0.9 : 0.8);
        if (pass == 1) {
            song.Melody(Patch::Bell, melody, at, 0.4, 12, Song::Bus::Space);
        }
        song.Drums(Drum::Kick, "x...x...x...x...", at, 16, 0.85);
        song.Drums(Drum::Snare, "....x.......x...", at, 16, 0.75);
        song.Drums(Drum::ClosedHat, "x.o.x.o.x.o.x.oo", at, 16, 0.8);
        // Sounds in the second half of each pass only, on the steps midway between the four kicks.
        song.Drums(Drum::OpenHat, "..x...x...x...x.", at + 8, 8, 0.7);
    }
    // Bars count from 0, so 15 and 31 are the last bars of the two passes. The fill is added to
    // the regular snare row, and both strike on step 12, counting from 0.
    song.Drums(Drum::Snare, "......o.x.o.xxxx", 15, 1, 0.6);
    song.Drums(Drum::Snare, "......o.x.o.xxxx", 31, 1, 0.6);
    return song.Render();
}

SampleBuffer Tunes::Game2()
{
    Song song(140.0, 32, kSampleRate, 303);
    const char* chords = "Em C G D Em C G D | Am C Em D Am C B B7";
    const char* melody =
        "B4/4 E5/4 G5/4 F#5/4 | E5/6 D5/2 E5/8 | D5/4 G5/4 B5/4 A5/4 | F#5/12 -/4 | "
        "B4/4 E5/4 G5/4 B5/4 | C6/6 B5/2 G5/8 | B5/4 A5/4 G5/4 D5/4 | F#5/8 A5/8 | "
        "A5/2 -/2 A5/2 G5/2 E5/4 C5/4 | E5/2 -/2 E5/2 D5/2 C5/4 G4/4 | B4/4 E5/4 G5/4 B5/4 | A5/8 F#5/8 | "
        "C6/4 B5/4 A5/4 E5/4 | G5/4 E5/4 C5/4 E5/4 | D#5/4 F#5/4 B5/8 | A5/4 F#5/4 D#5/4 B4/4 |";
    for (int pass = 0; pass < 2; ++pass) {
        const int at = pass * 16;
        song.Chords(Patch::Pad, chords, at, 0.75, Style::Sustain, 4);
        song.Chords(Patch::Pluck, chords, at, 0.35, Style::Stabs, 4, Song::Bus::Space);
        // Root and upper octave alternate in eighths: eight notes of two sixteenths fill the bar.
        song.Bass(Patch::Bass, chords, "0/2 12/2 0/2 12/2 0/2 12/2 0/2 12/2", at, 0.7);
        song.Melody(Patch::SawLead, melody, at, pass == 0 ? 0.8 : 0.9, pass == 0 ? 0 : 0);
        if (pass == 1) {
            song.Chords(Patch::Bell, chords, at, 0.22, Style::Arpeggio, 4, Song::Bus::Space);
        }
        song.Drums(Drum::Kick, "x.....x...x.....", at, 16, 0.9);
        song.Drums(Drum::Snare, "....x.......x...", at, 16, 0.8);
        // Doubles the snare in the second half of each pass and adds a soft hit on the bar's last
        // sixteenth.
        song.Drums(Drum::Clap, "....x.......x..o", at + 8, 8, 0.5);
        // The soft hits fall on the even steps, counting from 0, and the full ones between them,
        // the reverse of the hi-hat in Game3.
        song.Drums(Drum::ClosedHat, "oxoxoxoxoxoxoxox", at, 16, 0.7);
    }
    song.Drums(Drum::Snare, "........o.o.xxxx", 15, 1, 0.6);
    song.Drums(Drum::Snare, "........o.o.xxxx", 31, 1, 0.6);
    return song.Render();
}

SampleBuffer Tunes::Game3()
{
    Song song(112.0, 32, kSampleRate, 404);
    const char* chords = "G Em C D G Em C D | Am D Bm Em Am D G D7";
    // Many bars open with lengths 3 + 3 + 2, which puts the second and third notes off the beat.
    // The bass starts its bar with the same grouping.
    const char* melody =
        "D5/3 B4/3 D5/2 G5/4 F#5/2 G5/2 | E5/3 G5/3 B5/2 A5/4 G5/4 | E5/3 C5/3 E5/2 G5/4 E5/2 D5/2 | "
        "D5/8 -/2 A4/2 B4/2 C5/2 | D5/3 B4/3 D5/2 G5/4 A5/2 B5/2 | C6/3 B5/3 G5/2 E5/8 | "
        "E5/2 G5/2 C6/2 B5/2 A5/2 G5/2 E5/2 G5/2 | A5/12 -/4 | "
        "C5/2 E5/2 A5/4 G5/2 E5/2 C5/4 | D5/2 F#5/2 A5/4 F#5/2 D5/2 A4/4 | B4/2 D5/2 F#5/4 E5/2 D5/2 B4/4 | "
        "E5/4 G5/4 B5/8 | A5/3 G5/3 E5/2 C5/4 E5/4 | F#5/3 E5/3 D5/2 A4/4 D5/4 | G5/4 D5/4 B4/4 D5/4 | "
        "C5/4 A4/4 F#4/4 A4/4 |";
    for (int pass = 0; pass < 2; ++pass) {
        const int at = pass * 16;
        song.Chords(Patch::EPiano, chords, at, 0.3, Style::Stabs, 4);
        song.Chords(Patch::Pad, chords, at, 0.5, Style::Sustain, 4);
        // The rest falls on the third beat. The notes at steps 0, 6 and 10 coincide with kicks, so
        // bass and kick rows are best changed together.
        song.Bass(Patch::Bass, chords, "0/3 0/3 12/2 -/2 0/2 7/2 12/2", at, 0.8);
        // The second pass hands the tune to the bell an octave up, while the pluck below keeps it
        // at written pitch.
        song.Melody(pass == 0 ? Patch::SquareLead : Patch::Bell, melody, at, pass == 0 ? 0.85 : 0.9, pass == 0 ? 0 : 12);
        if (pass == 1) {
            song.Melody(Patch::Pluck, melody, at, 0.5, 0, Song::Bus::Space);
        }
        song.Drums(Drum::Kick, "x.....x...x..x..", at, 16, 0.85);
        song.Drums(Drum::Snare, "....x.......x...", at, 16, 0.7);
        song.Drums(Drum::ClosedHat, "xoxoxoxoxoxoxoxo", at, 16, 0.7);
        song.Drums(Drum::Shaker, "..o...o...o...o.", at, 16, 0.8);
    }
    return song.Render();
}

} // namespace synth
