/*
 * Synthesizes the game's short sound effects from sine sweeps, filtered noise and instrument
 * notes. Each method creates a buffer of fixed length, layers its parts into it and returns it
 * after a final Master call, which sets the peak level. The gains of the layers therefore decide
 * their balance and how hard the saturation is driven, not the final loudness. Methods that use
 * random noise seed their own Rng with a fixed number and pass it through their calls in sequence,
 * so the order of those calls is part of the sound.
 */
#include "SoundEffects.h"

#include "Instruments.h"
#include "Rng.h"

#include <cmath>

namespace synth {

namespace {
constexpr double kPi = 3.14159265358979323846;
constexpr double kTwoPi = 2.0 * kPi;

// A sine sweep from f0 to f1 with an exponential decay.
void Blip(SampleBuffer& out, double start, double seconds, double f0, double f1, double decay, double gain)
{
    const std::size_t first = out.IndexAt(start);
    const std::size_t n = static_cast<std::size_t>(seconds * out.sampleRate);
    double phase = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / out.sampleRate;
        // The pitch moves by equal ratios in equal times, as the ear hears it: a sweep from 1400
        // to 700 Hz over 0.06 s passes about 990 Hz halfway, not 1050. Both frequencies must be
        // above zero.
        const double f = f0 * std::pow(f1 / f0, t / seconds);
        // Phase is summed in cycles, sample by sample, because the frequency keeps changing;
        // computing it as f times t would put the pitch off.
        phase += f / out.sampleRate;
        // `decay` is the time in which the level falls to about 37%. The 2 ms ramp starts the
        // sound from zero so that it does not click.
        const double env = std::exp(-t / decay) * std::min(1.0, t / 0.002);
        out.Add(first + i, std::sin(kTwoPi * phase) * env * gain);
    }
}
} // namespace

SampleBuffer SoundEffects::Click()
{
    SampleBuffer out(kSampleRate, 0.06);
    Blip(out, 0.0, 0.06, 1400.0, 700.0, 0.012, 0.8);
    // The second layer starts an octave higher and dies three times as fast (0.004 s against 0.012
    // s), so it only sharpens the attack.
    Blip(out, 0.0, 0.03, 2800.0, 2000.0, 0.004, 0.25);
    out.FadeOut(0.01);
    out.Master(1.0, 0.8);
    return out;
}

SampleBuffer SoundEffects::Buy()
{
    SampleBuffer out(kSampleRate, 0.75);
    Rng rng(11);
    Instruments::Note(out, Patch::Bell, 0.0, 0.08, 83, 1.0, rng);   // B5
    Instruments::Note(out, Patch::Bell, 0.08, 0.5, 88, 1.2, rng);   // E6
    Instruments::Note(out, Patch::Bell, 0.08, 0.5, 95, 0.35, rng);  // B6 shimmer
    // Six sparkles, 0.06 s apart, each 400 Hz above the one before. The last starts at 0.42 s and
    // ends at 0.5 s, well before the closing fade.
    for (int k = 0; k < 6; ++k) {
        Blip(out, 0.12 + k * 0.06, 0.08, 3000.0 + 400.0 * k, 3600.0 + 400.0 * k, 0.02, 0.12);
    }
    out.FadeOut(0.05);
    out.Master(1.2, 0.85);
    return out;
}

SampleBuffer SoundEffects::Win()
{
    SampleBuffer out(kSampleRate, 1.6);
    Rng rng(12);
    const int notes[4] = {72, 76, 79, 84};  // C5 E5 G5 C6
    for (int k = 0; k < 4; ++k) {
        // Notes start every 0.11 s and the fourth is held. Its start, 3 * 0.11 = 0.33 s, is
        // repeated as a plain number for the chord, bass, kick and hat below, so a change of tempo
        // must change those too.
        Instruments::Note(out, Patch::SquareLead, k * 0.11, k == 3 ? 0.8 : 0.1, notes[k], 1.2, rng);
        Instruments::Note(out, Patch::Bell, k * 0.11, 0.1, notes[k] + 12, 0.5, rng);
    }
    for (int n : {60, 64, 67, 72}) {
        Instruments::Note(out, Patch::Pad, 0.33, 0.9, n, 2.5, rng);
    }
    Instruments::Note(out, Patch::Bass, 0.33, 0.8, 48, 0.9, rng);
    Instruments::Hit(out, Drum::Kick, 0.33, 0.8, rng);
    Instruments::Hit(out, Drum::OpenHat, 0.33, 1.2, rng);
    out.FadeOut(0.2);
    out.Master(1.3, 0.85);
    return out;
}

SampleBuffer SoundEffects::Lose()
{
    SampleBuffer out(kSampleRate, 1.7);
    const double notes[4] = {67, 66, 65, 64};  // G4 F#4 F4, then a long E4 that bends down
    const double starts[4] = {0.0, 0.3, 0.6, 0.9};
    for (int k = 0; k < 4; ++k) {
        // The first three notes last 0.26 s of their 0.3 s step, which leaves a short gap between
        // them. The last one ends at 1.6 s, inside the 1.7 s buffer.
        const double len = k == 3 ? 0.7 : 0.26;
        const std::size_t first = out.IndexAt(starts[k]);
        const std::size_t n = static_cast<std::size_t>(len * kSampleRate);
        double phase = 0.0;
        double low = 0.0;
        for (std::size_t i = 0; i < n; ++i) {
            const double t = static_cast<double>(i) / kSampleRate;
            // The last note sinks by 0.1 octave a second, about 0.84 of a semitone over its 0.7 s.
            double f = Instruments::Frequency(notes[k]) * (k == 3 ? std::pow(2.0, -t * 0.6 / 12.0 * 2.0) : 1.0);
            // Vibrato: six swings a second, 1.2% either way.
            f *= 1.0 + 0.012 * std::sin(kTwoPi * 6.0 * t);
            phase += f / kSampleRate;
            double saw = 0.0;
            // A sawtooth built from twelve harmonics, each at 1/h of the level. Its top partial
            // stays near 4.7 kHz for the G4, which a sawtooth drawn directly would not keep to.
            for (int h = 1; h <= 12; ++h) {
                saw += std::sin(kTwoPi * h * phase) / h;
            }
            // "wah": the filter opens and closes once per note
            const double open = 0.5 - 0.5 * std::cos(kTwoPi * std::min(1.0, t / std::min(len, 0.3)));
            // The cutoff runs from 300 Hz up to 1800 Hz and back. On the short notes the top comes
            // at 0.13 s; on the long one it comes at 0.15 s, and the filter then stays closed from
            // 0.3 s on.
            const double cutoff = 300.0 + 1500.0 * open;
            // One-pole filter coefficient for this cutoff. It stays between 0 and 1 for any
            // positive cutoff, so the filter cannot run away.
            const double a = 1.0 - std::exp(-kTwoPi * cutoff / kSampleRate);
            low += a * (saw - low);
            // Both ends of the note ramp to zero, over 20 ms and 50 ms, so this effect needs no
            // FadeOut.
            const double env = std::min(1.0, t / 0.02) * std::min(1.0, (len - t) / 0.05);
            out.Add(first + i, low * env * 0.5);
        }
    }
    out.Master(1.2, 0.8);
    return out;
}

SampleBuffer SoundEffects::Product()
{
    SampleBuffer out(kSampleRate, 1.0);
    Rng rng(13);
    const int notes[6] = {79, 83, 86, 91, 95, 98};
    // A G major arpeggio across two octaves, each bell a little softer than the last, from 0.9
    // down to 0.5.
    for (int k = 0; k < 6; ++k) {
        Instruments::Note(out, Patch::Bell, k * 0.07, 0.25, notes[k], 0.9 - k * 0.08, rng);
    }
    // The sparkles start between 0.05 and 0.65 s, so the latest is over by 0.75 s, before the fade
    // begins at 0.85 s.
    for (int k = 0; k < 10; ++k) {
        Blip(out, 0.05 + rng.Next() * 0.6, 0.1, 4000.0 + rng.Next() * 3000.0, 6000.0 + rng.Next() * 2000.0, 0.02, 0.08);
    }
    out.FadeOut(0.15);
    out.Master(1.2, 0.8);
    return out;
}

SampleBuffer SoundEffects::JumpMove()
{
    SampleBuffer out(kSampleRate, 0.35);
    Rng rng(14);
    // Noise through a resonant band-pass whose centre rises and falls (state-variable filter).
    double low = 0.0;
    double band = 0.0;
    const std::size_t n = out.samples.size();
    for (std::size_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / kSampleRate;
        const double x = t / 0.35;
        // The centre climbs from 500 Hz to 2700 Hz at about 0.16 s and is back at 500 Hz by about
        // 0.32 s, where the min holds it for the rest.
        const double centre = 500.0 + 2200.0 * std::sin(kPi * std::min(1.0, x * 1.1));
        const double fq = 2.0 * std::sin(kPi * centre / kSampleRate);
        // Damping, not resonance: a smaller value gives a narrower, more whistling band.
        const double q = 0.35;
        const double input = rng.Signed();
        // The order of the three updates matters: `low` uses the previous `band`, `high` uses the
        // new `low`, and `band` is moved last.
        low += fq * band;
        const double high = input - low - q * band;
        band += fq * high;
        const double env = std::sin(kPi * x) * std::sin(kPi * x);
        // This assigns instead of adding, so the Blip below has to come after the loop or it would
        // be overwritten.
        out.samples[i] = static_cast<float>(band * env * 0.6);
    }
    Blip(out, 0.0, 0.12, 220.0, 440.0, 0.05, 0.25);
    out.Master(1.1, 0.75);
    return out;
}

SampleBuffer SoundEffects::Skate()
{
    SampleBuffer out(kSampleRate, kSkateSeconds);
    Rng rng(15);
    const std::size_t n = out.samples.size();
    double rumble = 0.0;
    double rumble2 = 0.0;
    double grit = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / kSampleRate;
        const double x = t / kSkateSeconds;
        const double noise = rng.Signed();
        // Two slow low-passes in a row leave only the deep part of the noise and make it very
        // quiet, which is why it is multiplied by 9 below. `grit` keeps more of the highs of the
        // same noise.
        rumble += 0.012 * (noise - rumble);
        rumble2 += 0.012 * (rumble - rumble2);
        grit += 0.25 * (noise - grit);
        // The wheels hum louder at the bottom of the ramp, where the rider is fastest.
        const double swell = 0.55 + 0.45 * std::sin(kPi * x);
        const double hum = std::sin(kTwoPi * (70.0 + 25.0 * std::sin(kPi * x)) * t) * 0.12;
        double v = (rumble2 * 9.0 + grit * 0.05 + hum) * swell;
        // small bumps where the board rolls over the ramp's joints
        for (double joint : {0.22, 0.5, 0.78}) {
            const double d = t - joint * kSkateSeconds;
            // Each bump starts at a sine's zero and has fallen to under 1% after 0.04 s, so
            // cutting it off there is not heard.
            if (d >= 0.0 && d < 0.04) {
                v += std::sin(kTwoPi * 160.0 * d) * std::exp(-d / 0.008) * 0.35;
            }
        }
        out.samples[i] = static_cast<float>(v);
    }
    // The swell never falls below 0.55, so the sound would start and stop abruptly without these
    // fades.
    out.FadeIn(0.05);
    out.FadeOut(0.08);
    out.Master(1.0, 0.7);
    return out;
}

SampleBuffer SoundEffects::Crash()
{
    SampleBuffer out(kSampleRate, 0.5);
    Rng rng(16);
    // The body: a sine dropping from 150 Hz to 45 Hz, struck hard and dying fast.
    Blip(out, 0.0, 0.45, 150.0, 45.0, 0.12, 1.0);
    // A higher layer, gone within 0.12 s, gives the hit its edge over the long low body.
    Blip(out, 0.0, 0.12, 420.0, 160.0, 0.03, 0.35);
    // The scrape: low-passed noise that fades over a quarter second.
    double low = 0.0;
    const std::size_t n = out.IndexAt(0.3);
    for (std::size_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / kSampleRate;
        low += 0.18 * (rng.Signed() - low);
        // Added over the body already in the buffer. After 0.3 s the decay has brought the scrape
        // down to about 2%, so the loop can stop there.
        out.Add(i, low * std::exp(-t / 0.08) * std::min(1.0, t / 0.003) * 0.9);
    }
    out.FadeOut(0.05);
    // The strongest drive and the highest peak of the effects here, which makes the crash the
    // roughest one.
    out.Master(1.6, 0.9);
    return out;
}

SampleBuffer SoundEffects::CoinTick()
{
    SampleBuffer out(kSampleRate, 0.05);
    Blip(out, 0.0, 0.05, 2600.0, 2900.0, 0.01, 0.6);
    Blip(out, 0.0, 0.03, 5200.0, 5800.0, 0.005, 0.2);
    out.FadeOut(0.008);
    // The lowest peak among these effects.
    out.Master(1.0, 0.55);
    return out;
}

SampleBuffer SoundEffects::Error()
{
    // Two low buzzing notes, the second lower: "no".
    SampleBuffer out(kSampleRate, 0.3);
    // The second note starts at 0.13 s while the first lasts 0.16 s, so they overlap by 0.03 s and
    // Add sums them. Both are over by 0.29 s.
    for (int note = 0; note < 2; ++note) {
        const double start = note * 0.13;
        const double f = note == 0 ? 220.0 : 175.0;
        const std::size_t first = out.IndexAt(start);
        const std::size_t n = static_cast<std::size_t>(0.16 * kSampleRate);
        double phase = 0.0;
        for (std::size_t i = 0; i < n; ++i) {
            const double t = static_cast<double>(i) / kSampleRate;
            phase += f / kSampleRate;
            // Runs from -1 to 1 once per cycle: phase 0.25 gives 0.5 and phase 0.75 gives -0.5.
            // The square below shares the same phase, so the two stay locked together.
            const double saw = 2.0 * (phase - std::floor(phase + 0.5));
            const double square = std::sin(kTwoPi * phase) > 0.0 ? 1.0 : -1.0;
            const double env = std::exp(-t / 0.07) * std::min(1.0, t / 0.004);
            out.Add(first + i, (0.6 * saw + 0.25 * square) * env * 0.7);
        }
    }
    out.FadeOut(0.03);
    out.Master(1.0, 0.8);
    return out;
}

SampleBuffer SoundEffects::WheelTick()
{
    // The pointer's flap snapping over a peg: a short wooden knock.
    SampleBuffer out(kSampleRate, 0.04);
    Blip(out, 0.0, 0.04, 1900.0, 1100.0, 0.006, 0.7);
    // A lower, quieter layer gives the knock its body under the brighter snap.
    Blip(out, 0.0, 0.02, 600.0, 420.0, 0.008, 0.4);
    out.FadeOut(0.006);
    out.Master(1.0, 0.6);
    return out;
}

SampleBuffer SoundEffects::Finish()
{
    SampleBuffer out(kSampleRate, 0.75);
    Rng rng(17);
    // A noise swoosh rising to the line, band-passed ever higher.
    double low = 0.0, lower = 0.0;
    const std::size_t n = out.IndexAt(0.22);
    for (std::size_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / kSampleRate;
        // The coefficient grows from 0.02 to 0.32 over the swoosh. Subtracting the second low-pass
        // from the first leaves a band between them, and that band moves up as the coefficient
        // grows.
        const double k = 0.02 + 0.3 * t / 0.22;
        low += k * (rng.Signed() - low);
        lower += k * (low - lower);
        out.Add(i, (low - lower) * std::min(1.0, t / 0.15) * 1.4);
    }
    // Then a quick run up to a ringing chord, with a sparkle on top.
    const int notes[3] = {79, 84, 88};  // G5 C6 E6
    // The run begins at 0.16 s, under the last 0.06 s of the swoosh. The third note lands at 0.26
    // s together with the open hat and is held to 0.71 s, just inside the buffer.
    for (int k = 0; k < 3; ++k) {
        Instruments::Note(out, Patch::Bell, 0.16 + k * 0.05, k == 2 ? 0.45 : 0.08, notes[k], 0.8, rng);
        Instruments::Note(out, Patch::SquareLead, 0.16 + k * 0.05, 0.06, notes[k] - 12, 0.5, rng);
    }
    for (int k = 0; k < 5; ++k) {
        Blip(out, 0.3 + k * 0.045, 0.06, 3200.0 + 500.0 * k, 4200.0 + 500.0 * k, 0.02, 0.1);
    }
    Instruments::Hit(out, Drum::OpenHat, 0.26, 0.6, rng);
    out.FadeOut(0.15);
    out.Master(1.2, 0.85);
    return out;
}

} // namespace synth
