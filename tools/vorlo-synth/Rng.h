#pragma once

#include <cstdint>

namespace synth {

// Small deterministic generator (xorshift64*): the same seed always gives the same sounds.
class Rng {
public:
    explicit Rng(std::uint64_t seed);

    // Uniform in [0, 1).
    double Next();
    // Uniform in [-1, 1).
    double Signed();

private:
    std::uint64_t state;
};

} // namespace synth
