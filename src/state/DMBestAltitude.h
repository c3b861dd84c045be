#pragma once
#include <cstdint>
#include <string>
#include <vector>

// The player's best altitude on each level, whole metres: items[level - 1], 0 for a level never ridden (the
// list is only as long as the highest level ridden). Stored under "bestAlt" as {"items":[12,0,31]} (no spaces).
// Reading it back is Global::bestAltitudes().
class DMBestAltitude {
public:
    std::vector<int32_t> items;

    // The best on `level` (1 to Global::maxLevel); 0 when never ridden.
    int32_t At(int level) const;
    // Raises the best on `level` to `metres` when that is higher; true when it did.
    bool Raise(int level, int32_t metres);
    // {"items":[...]}
    std::string ToJson() const;

    bool operator==(const DMBestAltitude&) const = default;
};
