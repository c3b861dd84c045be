#pragma once
#include <cstdint>
#include <random>

namespace engine {

// The one source of game randomness, seeded from --seed (or the clock when none is given).
// Owned by the scene so that a run is reproducible from its seed.
class Random {
public:
    explicit Random(uint64_t seed = 1) { SetSeed(seed); }
    void SetSeed(uint64_t seed);
    uint64_t Seed() const { return seed; }

    // Integer in [minInclusive, maxExclusive); minInclusive when the range is empty.
    int Range(int minInclusive, int maxExclusive);
    // Float in [minInclusive, maxInclusive].
    float Range(float minInclusive, float maxInclusive);
    // Float in [0, 1].
    float Value();

private:
    uint64_t seed = 1;
    std::mt19937_64 generator;
};

}  // namespace engine
