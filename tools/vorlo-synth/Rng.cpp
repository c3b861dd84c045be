/*
 * Advances one 64-bit state per draw; a zero seed is replaced, because xorshift can never leave
 * the all-zero state.
 */
#include "Rng.h"

namespace synth {

Rng::Rng(std::uint64_t seed) : state(seed == 0 ? 0x9E3779B97F4A7C15ull : seed) {}

double Rng::Next()
{
    state ^= state >> 12;
    state ^= state << 25;
    state ^= state >> 27;
    const std::uint64_t v = state * 0x2545F4914F6CDD1Dull;
    // The top 53 bits fit a double exactly; dividing by 2^53 keeps the result below 1.
    return static_cast<double>(v >> 11) / 9007199254740992.0;
}

double Rng::Signed()
{
    return Next() * 2.0 - 1.0;
}

} // namespace synth
