/*
 * Looks up and raises per-level records in a list that grows on demand.
 */
#include "state/DMBestAltitude.h"

#include <nlohmann/json.hpp>

int32_t DMBestAltitude::At(int level) const {
    if (level < 1 || static_cast<size_t>(level) > items.size()) return 0;
    return items[static_cast<size_t>(level - 1)];
}

bool DMBestAltitude::Raise(int level, int32_t metres) {
    if (level < 1 || metres <= At(level)) return false;
    // Fills skipped levels with 0: raising level 3 to 12 on an empty list gives 0, 0, 12.
    if (items.size() < static_cast<size_t>(level)) items.resize(static_cast<size_t>(level), 0);
    items[static_cast<size_t>(level - 1)] = metres;
    return true;
}

std::string DMBestAltitude::ToJson() const { return nlohmann::json{{"items", items}}.dump(); }
