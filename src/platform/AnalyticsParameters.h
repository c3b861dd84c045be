#pragma once
#include <map>
#include <string>

namespace platform {

// Parameters of an analytics record: name to text value.
using AnalyticsParameters = std::map<std::string, std::string>;

}  // namespace platform
