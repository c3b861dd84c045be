/*
 * ToJson converts through to_json, and dump() without an indent keeps the text compact.
 */
#include "state/DMSkate.h"

#include <nlohmann/json.hpp>

void to_json(nlohmann::json& json, const DMSkate& model) { json = nlohmann::json{{"items", model.items}}; }

std::string DMSkate::ToJson() const { return nlohmann::json(*this).dump(); }
