#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

// The skaters the player owns: skater ids (market positions 0 to 11, not SkaterType values) in the order
// they were bought. Stored under "skates" as the engine serializer's JSON text of the class,
// {"items":[0,3,1]} (no spaces). Reading it back is Global::skates().
class DMSkate {
public:
    std::vector<int32_t> items;

    // {"items":[...]}
    std::string ToJson() const;

    bool operator==(const DMSkate&) const = default;
};

void to_json(nlohmann::json& json, const DMSkate& model);
