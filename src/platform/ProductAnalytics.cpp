/*
 * Converts dependency-check statuses to text and back through one table indexed by the enum's
 * value, so both directions agree.
 */
#include "platform/ProductAnalytics.h"

namespace platform {
namespace {
// Entries follow the order of DependencyStatus; both functions cast between index and value, so a
// shifted entry would mislabel statuses.
constexpr const char* statusNames[] = {
    "Available",           "UnavailableDisabled",  "UnavailableInvalid",        "UnavailableMissing",
    "UnavailablePermission", "UnavailableUpdating", "UnavailableUpdaterequired", "UnavailableOther",
};
}  // namespace

const char* ProductAnalytics::DependencyStatusName(DependencyStatus status) {
    auto index = static_cast<size_t>(status);
    return index < std::size(statusNames) ? statusNames[index] : "UnavailableOther";
}

std::optional<ProductAnalytics::DependencyStatus> ProductAnalytics::ParseDependencyStatus(std::string_view name) {
    for (size_t i = 0; i < std::size(statusNames); ++i) {
        if (name == statusNames[i]) return static_cast<DependencyStatus>(i);
    }
    return std::nullopt;
}

}  // namespace platform
