#pragma once

#include <cstddef>
#include <vector>

namespace synth {

// Mono floating-point audio at a fixed sample rate, with the mixing and effect steps the tunes need.
class SampleBuffer {
public:
    SampleBuffer(int sampleRate, double seconds);

    int sampleRate;
    std::vector<float> samples;

    double Seconds() const;
    std::size_t IndexAt(double seconds) const;
    // Adds `value` at sample index `i` when inside the buffer.
    void Add(std::size_t i, double value);
    void Mix(const SampleBuffer& other, double gain);
    void LowPass(double cutoffHz);
    void HighPass(double cutoffHz);
    // Feedback echo: delay in seconds, feedback and wet level from 0 to 1.
    void Echo(double delaySeconds, double feedback, double wet);
    // Small room reverb (parallel combs into all-passes); returns only the wet signal.
    SampleBuffer Reverb(double roomSize, double damping) const;
    // Moves everything after `loopSeconds` onto the start, so the loop's tails ring into its beginning.
    void FoldTail(double loopSeconds);
    void FadeIn(double seconds);
    void FadeOut(double seconds);
    // Soft saturation, then scales the peak to `peak`.
    void Master(double drive, double peak);
};

} // namespace synth
