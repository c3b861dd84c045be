#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/AnalyticsParameters.h"

namespace platform {

// The desktop analytics services' record file: one JSON object per line,
// {"time": UTC ISO 8601 with milliseconds, "service", "name", "value" (number or null), "parameters": {...}}
// plus the fields of extraFields; each line is flushed to disk before Record returns. Main thread only.
class AnalyticsLog {
public:
    // An empty file means "analytics.jsonl" in the persistent data folder, taken at each record.
    explicit AnalyticsLog(std::filesystem::path file = {});

    std::filesystem::path File() const;
    // Whether records can be appended to `file`: it is (or can be made) a plain file that opens for writing.
    // Never waits (a FIFO in its place is refused). Any thread.
    static bool CanAppend(const std::filesystem::path& file);
    // Returns false (logged once) when the file cannot be written.
    bool Record(std::string_view service, std::string_view name, std::optional<double> value,
                const AnalyticsParameters& parameters,
                const nlohmann::ordered_json& extraFields = nlohmann::ordered_json::object());

private:
    std::filesystem::path file;
    bool reportedFailure = false;
};

}  // namespace platform
