/*
 * Builds one JSON record per call and appends it as a line to the log file. Record stamps the
 * time, fills the fixed fields, merges the extra ones, and then opens, writes and flushes the
 * file. No handle is kept between calls, so the only state carried over is whether the last
 * failure was already logged.
 */
#include "platform/AnalyticsLog.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <fstream>

#include "engine/DataFolders.h"
#include "engine/Log.h"

namespace platform {
namespace {
std::string UtcNow() {
    using namespace std::chrono;
    auto now = system_clock::now();
    std::time_t seconds = system_clock::to_time_t(now);
    // Both parts come from the same reading of the clock; the remainder keeps the fraction, so
    // 1700000000123 ms gives 123 and ends the text in ".123Z".
    auto millis = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char text[80];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", utc.tm_year + 1900, utc.tm_mon + 1,
                  utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec, static_cast<int>(millis));
    return text;
}
}  // namespace

AnalyticsLog::AnalyticsLog(std::filesystem::path file) : file(std::move(file)) {}

std::filesystem::path AnalyticsLog::File() const {
    return file.empty() ? engine::DataFolders::Persistent() / "analytics.jsonl" : file;
}

bool AnalyticsLog::Record(std::string_view service, std::string_view name, std::optional<double> value,
                          const AnalyticsParameters& parameters, const nlohmann::ordered_json& extraFields) {
    nlohmann::ordered_json record;
    record["time"] = UtcNow();
    record["service"] = service;
    record["name"] = name;
    record["value"] = value ? nlohmann::ordered_json(*value) : nlohmann::ordered_json(nullptr);
    record["parameters"] = nlohmann::ordered_json::object();
    for (const auto& [key, text] : parameters) record["parameters"][key] = text;
    // Merged last, so an extra field called "name" would replace the one set above; anything but
    // an object is ignored.
    if (extraFields.is_object()) {
        for (auto it = extraFields.begin(); it != extraFields.end(); ++it) record[it.key()] = it.value();
    }
    // Invalid UTF-8 in a name or value is replaced rather than failing the record.
    std::string line = record.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);

    std::filesystem::path path = File();
    std::ofstream out(path, std::ios::app | std::ios::binary);
    if (out) {
        out << line << '\n';
        out.flush();
    }
    // Tested after the flush, so one check covers a failed open, write or flush.
    if (!out) {
        if (!reportedFailure) engine::Log::Error("#AnalyticsLog: cannot write " + path.string());
        reportedFailure = true;
        return false;
    }
    // A success re-arms the message, so a later outage is logged again.
    reportedFailure = false;
    return true;
}

}  // namespace platform
