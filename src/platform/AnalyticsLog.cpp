/*
 * Turns an analytics event into one line of JSON and appends it to a file. The record is built and
 * serialised in memory, then a helper opens, checks, writes and closes the file for that one line,
 * so no handle stays open between records. The same helper, given nothing to write, tests whether
 * a path is usable. A failure is logged once and then kept quiet until a write succeeds again.
 */
#include "platform/AnalyticsLog.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "engine/DataFolders.h"
#include "engine/Log.h"

namespace platform {
namespace {
std::string UtcNow() {
    using namespace std::chrono;
    auto now = system_clock::now();
    std::time_t seconds = system_clock::to_time_t(now);
    // Keeps the part below a second: 1500 ms after the epoch gives second 1 and 500, printed as
    // 1970-01-01T00:00:01.500Z.
    auto millis = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char text[80];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", utc.tm_year + 1900, utc.tm_mon + 1,
                  utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec, static_cast<int>(millis));
    return text;
}

// Appends to a regular file only: a FIFO in the file's place would hold the write until a reader comes (it is
// opened without waiting and refused), a device or a link to one is refused too.
bool Append(const std::filesystem::path& path, const std::string& bytes, std::string& error) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0644);
    if (fd < 0) {
        error = std::strerror(errno);
        return false;
    }
    struct stat info{};
    // Checks the open descriptor and not the path, so the answer holds for the very file written
    // below.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        error = "not a regular file";
        return false;
    }
    size_t done = 0;
    while (done < bytes.size()) {
        // A write may take only part of the bytes: with 60 of 100 taken, the next round sends 40
        // from offset 60.
        const ssize_t wrote = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (wrote < 0 && errno == EINTR) continue;
        if (wrote <= 0) {
            error = wrote < 0 ? std::strerror(errno) : "nothing written";
            ::close(fd);
            return false;
        }
        done += static_cast<size_t>(wrote);
    }
    // Some file systems report a failed write only at close, so its result counts too.
    if (::close(fd) != 0) {
        error = std::strerror(errno);
        return false;
    }
    return true;
}
}  // namespace

AnalyticsLog::AnalyticsLog(std::filesystem::path file) : file(std::move(file)) {}

bool AnalyticsLog::CanAppend(const std::filesystem::path& file) {
    std::string error;
    // With no bytes the write loop is skipped, but opening still creates a missing file; existing
    // content stays as it is.
    return Append(file, {}, error);
}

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
    if (extraFields.is_object()) {
        // A key the record already has, such as "name", gets its value replaced in place; new keys
        // follow at the end.
        for (auto it = extraFields.begin(); it != extraFields.end(); ++it) record[it.key()] = it.value();
    }
    // Invalid UTF-8 in a name or value is replaced rather than failing the record.
    std::string line = record.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);

    std::filesystem::path path = File();
    std::string error;
    // The dump escapes line breaks inside texts, so the one added here is the only one and a
    // record stays on one line.
    if (!Append(path, line + '\n', error)) {
        if (!reportedFailure) engine::Log::Error("#AnalyticsLog: cannot write " + path.string() + ": " + error);
        reportedFailure = true;
        return false;
    }
    reportedFailure = false;
    return true;
}

}  // namespace platform
