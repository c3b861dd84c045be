/*
 * Synthesizes notes and drum hits sample by sample and adds them to a buffer that may already hold
 * other sounds. Note turns a pitch into hertz and picks, per patch, one or two layers of filtered
 * oscillators, frequency modulation or a plucked string; Hit builds drums from shaped noise or a
 * falling sine. Each renderer finds its first sample with IndexAt and mixes through Add, which
 * drops whatever lies past the end. Plucks and noise draw from the caller's generator, so the
 * order of calls decides how later random sounds come out.
 */
#include "Instruments.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace synth {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kTwoPi = 2.0 * kPi;

enum class Wave { Sine, Saw, Square, Triangle };

// Band-limited oscillator: the harmonics below 0.45 of the sample rate (at most maxHarmonics), summed with the
// Chebyshev recurrence sin(k x) = 2 cos(x) sin((k-1) x) - sin((k-2) x).
double Oscillator(Wave wave, double phase, double freq, int rate, int maxHarmonics)
{
    const double x = kTwoPi * phase;
    if (wave == Wave::Sine) {
        return std::sin(x);
    }
    // At 44100 Hz a 440 Hz tone has room for 45 harmonics, so a maxHarmonics of 12 decides; at
    // 4000 Hz only 4 fit. The fundamental is kept in any case.
    const int k = std::max(1, std::min(maxHarmonics, static_cast<int>(0.45 * rate / freq)));
    const double s1 = std::sin(x);
    const double c2 = 2.0 * std::cos(x);
    // prev and cur start as sin(0) and sin(x), the two values the recurrence needs to reach the
    // further harmonics without another call to sin.
    double prev = 0.0;
    double cur = s1;
    double sum = 0.0;
    for (int h = 1; h <= k; ++h) {
        switch (wave) {
        case Wave::Saw:
            sum += cur / h;
            break;
        case Wave::Square:
            if (h % 2 == 1) {
                sum += cur / h;
            }
            break;
        case Wave::Triangle:
            if (h % 2 == 1) {
                // h / 2 runs 0, 1, 2, 3 for h = 1, 3, 5, 7, so the signs alternate while the
                // weights fall with the square of h.
                sum += ((h / 2) % 2 == 0 ? 1.0 : -1.0) * cur / (static_cast<double>(h) * h);
            }
            break;
        case Wave::Sine:
            break;
        }
        const double next = c2 * cur - prev;
        prev = cur;
        cur = next;
    }
    // Fourier factors: they bring the full series of each shape to a range of -1 to 1. A cut-off
    // saw or square overshoots that slightly near its jumps.
    switch (wave) {
    case Wave::Saw:
        return sum * (2.0 / kPi);
    case Wave::Square:
        return sum * (4.0 / kPi);
    case Wave::Triangle:
        return sum * (8.0 / (kPi * kPi));
    case Wave::Sine:
        break;
    }
    return sum;
}

// Attack-decay-sustain-release envelope; `length` is the held time, the release follows it.
double Envelope(double t, double length, double attack, double decay, double sustain, double release)
{
    if (t < 0.0) {
        return 0.0;
    }
    double level;
    if (t < attack) {
        level = t / attack;
    } else if (t < attack + decay) {
        level = 1.0 - (1.0 - sustain) * (t - attack) / decay;
    } else {
        level = sustain;
    }
    if (t > length) {
        const double r = (t - length) / release;
        if (r >= 1.0) {
            return 0.0;
        }
        // The release starts from the level reached at `length`, worked out anew because `level`
        // has gone on following the curve up to t. With attack 0.35, a note held for 0.175 s
        // starts its release at 0.5 and stands at 0.5 * 0.25 = 0.125 halfway through.
        double held;
        if (length < attack) {
            held = length / attack;
        } else if (length < attack + decay) {
            held = 1.0 - (1.0 - sustain) * (length - attack) / decay;
        } else {
            held = sustain;
        }
        return held * (1.0 - r) * (1.0 - r);
    }
    return level;
}

void Subtractive(SampleBuffer& out, double start, double length, double freq, double velocity, Wave wave, int harmonics,
                 double attack, double decay, double sustain, double release, double vibratoDepth, double cutoff,
                 double detuneCents)
{
    const int rate = out.sampleRate;
    const std::size_t first = out.IndexAt(start);
    const std::size_t count = static_cast<std::size_t>((length + release) * rate);
    const double detune = std::pow(2.0, detuneCents / 1200.0);
    double phaseA = 0.0;
    // Starts a quarter cycle away from phaseA, so the two oscillators do not begin in step.
    double phaseB = 0.25;
    double low = 0.0;
    const double a = 1.0 - std::exp(-kTwoPi * cutoff / rate);
    for (std::size_t i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / rate;
        // Vibrato waits 0.12 s, then grows to full depth over 0.25 s. A depth of 0.006 swings the
        // pitch by 0.6 percent either way.
        const double vib = vibratoDepth > 0.0 ? 1.0 + vibratoDepth * std::min(1.0, std::max(0.0, t - 0.12) * 4.0) *
                                                          std::sin(kTwoPi * 5.5 * t)
                                              : 1.0;
        const double f = freq * vib;
        double v = Oscillator(wave, phaseA, f, rate, harmonics);
        if (detuneCents != 0.0) {
            v = 0.5 * (v + Oscillator(wave, phaseB, f * detune, rate, harmonics));
            phaseB += f * detune / rate;
            phaseB -= std::floor(phaseB);
        }
        // Phases are summed step by step because the frequency moves with the vibrato; computing f
        // * t would make the wave jump. Dropping whole turns keeps the phase in [0, 1).
        phaseA += f / rate;
        phaseA -= std::floor(phaseA);
        low += a * (v - low);
        out.Add(first + i, low * velocity * Envelope(t, length, attack, decay, sustain, release));
    }
}

void Fm(SampleBuffer& out, double start, double length, double freq, double velocity, double ratio, double index,
        double indexDecay, double ampDecay, double release)
{
    const int rate = out.sampleRate;
    const std::size_t first = out.IndexAt(start);
    const double total = length + release;
    const std::size_t count = static_cast<std::size_t>(total * rate);
    for (std::size_t i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / rate;
        // The modulation fades on its own curve, so the tone starts bright and mellows toward a
        // plain sine.
        const double idx = index * std::exp(-t / indexDecay);
        const double mod = std::sin(kTwoPi * freq * ratio * t) * idx;
        double env = std::exp(-t / ampDecay) * std::min(1.0, t / 0.004);
        if (t > length) {
            const double r = (t - length) / release;
            env *= std::max(0.0, 1.0 - r);
        }
        out.Add(first + i, std::sin(kTwoPi * freq * t + mod) * env * velocity);
    }
}

// Karplus-Strong string: a delay line one period long is filled with noise and read in a circle,
// each pass averaging neighbours, so the noise turns into a decaying tone. It takes one random
// number per cell, so the pitch decides how far rng advances.
void Pluck(SampleBuffer& out, double start, double length, double freq, double velocity, Rng& rng)
{
    const int rate = out.sampleRate;
    // The pitch is quantised to whole samples: 44100 / 440 = 100.2 becomes 100. At least two cells
    // are needed for the averaging to have a distinct neighbour.
    const std::size_t period = std::max<std::size_t>(2, static_cast<std::size_t>(rate / freq + 0.5));
    std::vector<double> line(period);
    for (double& s : line) {
        s = rng.Signed();
    }
    // Soften the initial burst so the attack is round.
    for (int pass = 0; pass < 2; ++pass) {
        for (std::size_t i = 1; i < period; ++i) {
            line[i] = 0.5 * (line[i] + line[i - 1]);
        }
    }
    const std::size_t first = out.IndexAt(start);
    const double release = 0.08;
    const std::size_t count = static_cast<std::size_t>((length + release) * rate);
    std::size_t pos = 0;
    double prev = 0.0;
    for (std::size_t i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / rate;
        const double s = line[pos];
        const std::size_t nextPos = (pos + 1) % period;
        // Averaging removes high frequencies first and 0.996 takes a little from all of them,
        // which gives the string its decay.
        line[pos] = 0.996 * 0.5 * (s + line[nextPos]);
        pos = nextPos;
        double env = 1.0;
        if (t > length) {
            env = std::max(0.0, 1.0 - (t - length) / release);
        }
        prev = 0.7 * prev + 0.3 * s;
        out.Add(first + i, prev * env * velocity * 1.6);
    }
}

double NoiseDrum(SampleBuffer& out, double start, double seconds, double velocity, double decay, double hp, double lp,
                 Rng& rng, double toneHz, double toneLevel)
{
    const int rate = out.sampleRate;
    const std::size_t first = out.IndexAt(start);
    const std::size_t count = static_cast<std::size_t>(seconds * rate);
    const double aHp = 1.0 - std::exp(-kTwoPi * hp / rate);
    const double aLp = 1.0 - std::exp(-kTwoPi * lp / rate);
    double low = 0.0;
    double band = 0.0;
    for (std::size_t i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / rate;
        const double n = rng.Signed();
        // Subtracting the low-pass at hp leaves the highs; the second low-pass at lp trims those
        // to a band.
        low += aHp * (n - low);
        const double high = n - low;
        band += aLp * (high - band);
        const double env = std::exp(-t / decay);
        // The tone is also multiplied by env below, so it dies faster than the noise: the time
        // constants decay and 0.6 * decay combine to 0.375 * decay, about 26 ms for the snare.
        const double tone = toneLevel * std::sin(kTwoPi * toneHz * t) * std::exp(-t / (decay * 0.6));
        out.Add(first + i, (band + tone) * env * velocity);
    }
    return seconds;
}

} // namespace

// Twelve notes up double the frequency; 69 gives 440 Hz and 60 about 261.6 Hz. Fractions fall
// between the keys.
double Instruments::Frequency(double midiNote)
{
    return 440.0 * std::pow(2.0, (midiNote - 69.0) / 12.0);
}

void Instruments::Note(SampleBuffer& out, Patch patch, double start, double length, double midiNote, double velocity,
                       Rng& rng)
{
    const double f = Frequency(midiNote);
    switch (patch) {
    case Patch::SquareLead:
        Subtractive(out, start, length, f, velocity * 0.46, Wave::Square, 12, 0.008, 0.12, 0.7, 0.09, 0.006, 4200.0, 6.0);
        Subtractive(out, start, length, f * 2.0, velocity * 0.05, Wave::Sine, 1, 0.008, 0.1, 0.5, 0.08, 0.006, 8000.0, 0.0);
        break;
    case Patch::SawLead:
        Subtractive(out, start, length, f, velocity * 0.38, Wave::Saw, 18, 0.006, 0.15, 0.65, 0.1, 0.005, 3600.0, 9.0);
        break;
    case Patch::Bell:
        // The ratio of 3.5 puts sidebands off the harmonic series, which gives the metallic ring;
        // the electric piano's ratio of 1 keeps them on it.
        Fm(out, start, length, f, velocity * 0.28, 3.5, 2.2, 0.25, 0.55, 0.2);
        break;
    case Patch::EPiano:
        Fm(out, start, length, f, velocity * 0.34, 1.0, 1.6, 0.35, 0.9, 0.18);
        Fm(out, start, length, f * 2.0, velocity * 0.06, 1.0, 0.5, 0.2, 0.4, 0.1);
        break;
    case Patch::Pluck:
        Pluck(out, start, length, f, velocity * 0.30, rng);
        break;
    case Patch::Bass:
        Subtractive(out, start, length, f, velocity * 0.36, Wave::Saw, 8, 0.004, 0.1, 0.75, 0.05, 0.0, 900.0, 0.0);
        Subtractive(out, start, length, f, velocity * 0.24, Wave::Sine, 1, 0.004, 0.1, 0.9, 0.05, 0.0, 8000.0, 0.0);
        break;
    case Patch::SubBass:
        Subtractive(out, start, length, f, velocity * 0.55, Wave::Triangle, 5, 0.01, 0.2, 0.8, 0.12, 0.0, 1200.0, 0.0);
        break;
    case Patch::Pad:
        Subtractive(out, start, length, f, velocity * 0.12, Wave::Saw, 10, 0.35, 0.4, 0.8, 0.6, 0.0, 1500.0, 12.0);
        break;
    }
}

void Instruments::Hit(SampleBuffer& out, Drum drum, double start, double velocity, Rng& rng)
{
    const int rate = out.sampleRate;
    switch (drum) {
    case Drum::Kick: {
        const std::size_t first = out.IndexAt(start);
        const std::size_t count = static_cast<std::size_t>(0.42 * rate);
        double phase = 0.0;
        for (std::size_t i = 0; i < count; ++i) {
            const double t = static_cast<double>(i) / rate;
            // The pitch drops from 158 Hz toward 48 Hz, passing about 88 Hz after 35 ms, so the
            // phase has to be accumulated instead of computed from t.
            const double f = 48.0 + 110.0 * std::exp(-t / 0.035);
            phase += f / rate;
            const double body = std::sin(kTwoPi * phase) * std::exp(-t / 0.16);
            const double click = (t < 0.004 ? (1.0 - t / 0.004) * 0.5 : 0.0);
            out.Add(first + i, std::tanh((body + click) * 1.6) * velocity * 0.7);
        }
        break;
    }
    case Drum::Snare:
        NoiseDrum(out, start, 0.28, velocity * 0.42, 0.07, 900.0, 7000.0, rng, 185.0, 0.9);
        break;
    case Drum::Clap:
        // Three short bursts 11 ms apart overlap, as each lasts 30 ms; the longer one follows at
        // 33 ms. Each draws fresh noise, so they do not repeat one another.
        for (int k = 0; k < 3; ++k) {
            NoiseDrum(out, start + k * 0.011, 0.03, velocity * 0.22, 0.008, 1000.0, 5000.0, rng, 0.0, 0.0);
        }
        NoiseDrum(out, start + 0.033, 0.25, velocity * 0.34, 0.06, 1000.0, 5000.0, rng, 0.0, 0.0);
        break;
    case Drum::ClosedHat:
        NoiseDrum(out, start, 0.06, velocity * 0.16, 0.018, 7000.0, 16000.0, rng, 0.0, 0.0);
        break;
    case Drum::OpenHat:
        NoiseDrum(out, start, 0.35, velocity * 0.13, 0.11, 6500.0, 16000.0, rng, 0.0, 0.0);
        break;
    case Drum::Shaker:
        NoiseDrum(out, start, 0.08, velocity * 0.10, 0.03, 5000.0, 11000.0, rng, 0.0, 0.0);
        break;
    }
    (void)rate;
}

} // namespace synth
