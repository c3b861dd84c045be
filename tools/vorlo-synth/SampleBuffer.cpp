/*
 * Holds mono samples and changes them in place: sounds are added by index, then filtered, echoed,
 * folded into a loop, faded and levelled. Times in seconds become sample positions through
 * IndexAt. Of the effects, Reverb leaves its own samples untouched and returns a new buffer. The
 * filters start from silence on each call and keep no state between calls.
 */
#include "SampleBuffer.h"

#include <algorithm>
#include <cmath>

namespace synth {

namespace {
constexpr double kPi = 3.14159265358979323846;
}

SampleBuffer::SampleBuffer(int sampleRateHz, double seconds)
    : sampleRate(sampleRateHz), samples(static_cast<std::size_t>(std::max(0.0, seconds) * sampleRateHz + 0.5), 0.0f)
{
}

double SampleBuffer::Seconds() const
{
    return static_cast<double>(samples.size()) / sampleRate;
}

// Rounds to the nearest sample and treats negative times as 0. The result can lie past the end, so
// callers need Add or a bound of their own.
std::size_t SampleBuffer::IndexAt(double seconds) const
{
    return static_cast<std::size_t>(std::max(0.0, seconds) * sampleRate + 0.5);
}

void SampleBuffer::Add(std::size_t i, double value)
{
    if (i < samples.size()) {
        samples[i] += static_cast<float>(value);
    }
}

void SampleBuffer::Mix(const SampleBuffer& other, double gain)
{
    const std::size_t n = std::min(samples.size(), other.samples.size());
    for (std::size_t i = 0; i < n; ++i) {
        samples[i] += static_cast<float>(other.samples[i] * gain);
    }
}

void SampleBuffer::LowPass(double cutoffHz)
{
    const double a = 1.0 - std::exp(-2.0 * kPi * cutoffHz / sampleRate);
    double y = 0.0;
    for (float& s : samples) {
        y += a * (s - y);
        s = static_cast<float>(y);
    }
}

void SampleBuffer::HighPass(double cutoffHz)
{
    const double a = 1.0 - std::exp(-2.0 * kPi * cutoffHz / sampleRate);
    double low = 0.0;
    for (float& s : samples) {
        low += a * (s - low);
        s = static_cast<float>(s - low);
    }
}

void SampleBuffer::Echo(double delaySeconds, double feedback, double wet)
{
    const std::size_t d = std::max<std::size_t>(1, IndexAt(delaySeconds));
    std::vector<float> line(samples.size(), 0.0f);
    for (std::size_t i = d; i < samples.size(); ++i) {
        // Repeats feed on the line itself, so with feedback 0.32 the first is 0.85 of the sound
        // and each later one 0.272 of the one before.
        line[i] = static_cast<float>((samples[i - d] + line[i - d] * feedback) * 0.85);
    }
    for (std::size_t i = 0; i < samples.size(); ++i) {
        samples[i] += static_cast<float>(line[i] * wet);
    }
}

SampleBuffer SampleBuffer::Reverb(double roomSize, double damping) const
{
    SampleBuffer out(sampleRate, 0.0);
    out.samples.assign(samples.size(), 0.0f);
    const double scale = sampleRate / 44100.0;
    const int combLengths[4] = {1557, 1617, 1491, 1422};
    for (int c = 0; c < 4; ++c) {
        // The lengths are given for 44100 Hz; scaling keeps the delays equal in seconds at other
        // rates.
        const std::size_t len = static_cast<std::size_t>(combLengths[c] * scale);
        std::vector<double> buf(len, 0.0);
        std::size_t pos = 0;
        double filt = 0.0;
        for (std::size_t i = 0; i < samples.size(); ++i) {
            const double y = buf[pos];
            // Low-passes what is fed back, so a higher damping makes the tail lose its highs
            // sooner.
            filt = y * (1.0 - damping) + filt * damping;
            buf[pos] = samples[i] + filt * roomSize;
            pos = (pos + 1) % len;
            out.samples[i] += static_cast<float>(y * 0.25);
        }
    }
    const int allPassLengths[2] = {556, 225};
    for (int a = 0; a < 2; ++a) {
        const std::size_t len = static_cast<std::size_t>(allPassLengths[a] * scale);
        std::vector<double> buf(len, 0.0);
        std::size_t pos = 0;
        for (float& s : out.samples) {
            const double b = buf[pos];
            buf[pos] = s + b * 0.5;
            s = static_cast<float>(b - s);
            pos = (pos + 1) % len;
        }
    }
    return out;
}

void SampleBuffer::FoldTail(double loopSeconds)
{
    const std::size_t n = IndexAt(loopSeconds);
    // With no tail to fold, the buffer is padded with silence to the loop length; a zero length
    // empties it and avoids the division by n below.
    if (n == 0 || n >= samples.size()) {
        samples.resize(n);
        return;
    }
    for (std::size_t i = n; i < samples.size(); ++i) {
        // The modulo lets a tail longer than the loop wrap again: with n = 100, sample 230 lands
        // on 30.
        samples[(i - n) % n] += samples[i];
    }
    samples.resize(n);
}

void SampleBuffer::FadeIn(double seconds)
{
    const std::size_t n = std::min(samples.size(), IndexAt(seconds));
    for (std::size_t i = 0; i < n; ++i) {
        samples[i] *= static_cast<float>(static_cast<double>(i) / n);
    }
}

void SampleBuffer::FadeOut(double seconds)
{
    const std::size_t n = std::min(samples.size(), IndexAt(seconds));
    for (std::size_t i = 0; i < n; ++i) {
        // Counts back from the end, so the last sample becomes exactly 0.
        samples[samples.size() - 1 - i] *= static_cast<float>(static_cast<double>(i) / n);
    }
}

void SampleBuffer::Master(double drive, double peak)
{
    double maxAbs = 0.0;
    for (float& s : samples) {
        // Dividing by tanh(drive) keeps an input of 1 at 1; drive must not be 0.
        s = static_cast<float>(std::tanh(s * drive) / std::tanh(drive));
        maxAbs = std::max(maxAbs, static_cast<double>(std::fabs(s)));
    }
    // Silence is left alone, as there is no peak to divide by.
    if (maxAbs > 0.0) {
        const double g = peak / maxAbs;
        for (float& s : samples) {
            s = static_cast<float>(s * g);
        }
    }
}

} // namespace synth
