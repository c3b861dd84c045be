/*
 * Maps raw 64-bit draws to ranges; the draws share one generator, so the order of calls decides
 * each result.
 */
#include "engine/Random.h"

namespace engine {

void Random::SetSeed(uint64_t value) {
    seed = value;
    generator.seed(value);
}

int Random::Range(int minInclusive, int maxExclusive) {
    // An empty range draws nothing, leaving the sequence where it was.
    if (maxExclusive <= minInclusive) return minInclusive;
    // Our own mapping keeps sequences identical across standard libraries.
    uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
    return minInclusive + static_cast<int>(generator() % span);
}

float Random::Range(float minInclusive, float maxInclusive) {
    return minInclusive + (maxInclusive - minInclusive) * Value();
}

float Random::Value() {
    // 53 bits fit a double exactly; dividing by the largest such value makes 1 reachable.
    return static_cast<float>(static_cast<double>(generator() >> 11) / static_cast<double>((1ULL << 53) - 1));
}

}  // namespace engine
