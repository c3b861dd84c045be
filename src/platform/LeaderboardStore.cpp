/*
 * Reads, ranks and updates leaderboards kept as JSON text. EntriesOf and WithScore work on text
 * alone, while Entries and Keep add the file access and the logging around the same helpers.
 * ParseText decides what happens to bad input: malformed text counts as an empty set, whereas text
 * over the size or depth limit is refused and left untouched. Keep reads the whole file, changes
 * one player's entry and writes everything back, so it stops before writing whenever the old
 * content could not be read or was refused.
 */
#include "platform/LeaderboardStore.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <utility>

#include "engine/AtomicFile.h"
#include "engine/JsonReader.h"
#include "engine/Log.h"
#include "engine/PlainName.h"
#include "engine/RegularFile.h"

namespace platform {
namespace {
using nlohmann::json;

void LogError(const std::string& message) { engine::Log::Error("#DesktopGameServices: " + message); }

// Empty lets a caller carry on with a fresh set, so a malformed file is replaced by the next Keep;
// Refused makes the writers give up.
enum class Parsed { Whole, Empty, Refused };

// The text's leaderboards; a text that is not JSON or not of the file's shape gives an empty set (Empty), one
// over the limits nothing (Refused).
Parsed ParseText(std::string_view text, json& root, std::string& error) {
    // Set before any check, so root has a "leaderboards" object whatever the result and callers
    // can index it.
    root = {{"leaderboards", json::object()}};
    if (text.size() > LeaderboardStore::maxBytes) {
        error = "is larger than " + std::to_string(LeaderboardStore::maxBytes) + " bytes";
        return Parsed::Refused;
    }
    // Checked ahead of the parse because a failure inside Parse counts as Empty, which would let
    // Keep overwrite a file that is merely too deep.
    if (engine::JsonReader::Depth(text) > LeaderboardStore::maxDepth) {
        error = "is nested deeper than " + std::to_string(LeaderboardStore::maxDepth) + " levels";
        return Parsed::Refused;
    }
    auto parsed = engine::JsonReader::Parse(text, LeaderboardStore::maxBytes, LeaderboardStore::maxDepth, error);
    if (!parsed || !parsed->is_object()) return Parsed::Empty;
    auto boards = parsed->find("leaderboards");
    if (boards == parsed->end() || !boards->is_object()) return Parsed::Empty;
    root = std::move(*parsed);
    return Parsed::Whole;
}

// The score must be a JSON integer: 12 passes, 12.0 does not. Checking the types here keeps the
// later get calls from throwing.
bool ValidEntry(const json& entry) {
    if (!entry.is_object()) return false;
    auto name = entry.find("name");
    auto score = entry.find("score");
    return name != entry.end() && name->is_string() && score != entry.end() && score->is_number_integer();
}

// The file's text: indented for a reader, compact when that would not fit the limit; nothing when even the
// compact text would not (the file could not be read back).
std::optional<std::string> FileText(const json& root) {
    // At most maxDepth levels deep: the writer's recursion is bounded.
    std::string text = root.dump(2, ' ', false, json::error_handler_t::replace) + "\n";
    // The final newline counts towards the limit. The replace handler substitutes invalid UTF-8 in
    // a name, where the default would throw.
    if (text.size() > LeaderboardStore::maxBytes) text = root.dump(-1, ' ', false, json::error_handler_t::replace) + "\n";
    if (text.size() > LeaderboardStore::maxBytes) return std::nullopt;
    return text;
}

// Creates the board if it is missing and replaces one that is not an array. Entries that fail
// ValidEntry are passed over but stay in the file.
void KeepIn(json& root, const std::string& leaderboardId, const std::string& player, long long score) {
    json& board = root["leaderboards"][leaderboardId];
    if (!board.is_array()) board = json::array();
    bool found = false;
    for (auto& entry : board) {
        if (ValidEntry(entry) && entry["name"].get<std::string>() == player) {
            found = true;
            // With 80 stored, a report of 95 replaces it and one of 70 changes nothing.
            if (score > entry["score"].get<long long>()) entry["score"] = score;  // a leaderboard keeps the best
        }
    }
    if (!found) board.push_back({{"name", player}, {"score", score}});
}
}  // namespace

LeaderboardStore::LeaderboardStore(std::filesystem::path file) : file(std::move(file)) {}

std::vector<LeaderboardOverlay::Entry> LeaderboardStore::EntriesOf(std::string_view text,
                                                                   const std::string& leaderboardId,
                                                                   const std::string& localName) {
    json root;
    std::string error;
    // The result can be ignored: after Empty or Refused, root holds no boards and the list comes
    // out empty.
    ParseText(text, root, error);
    std::vector<LeaderboardOverlay::Entry> entries;
    const json& boards = root["leaderboards"];
    auto board = boards.find(leaderboardId);
    if (board != boards.end() && board->is_array()) {
        for (const auto& item : *board) {
            if (!ValidEntry(item)) continue;
            LeaderboardOverlay::Entry entry;
            const std::string stored = item["name"].get<std::string>();
            entry.name = engine::PlainName::Clean(stored, maxNameCharacters);
            entry.score = item["score"].get<long long>();
            // Compared with the stored name, not the cleaned one, so cleaning for display cannot
            // hide the player's own row. An empty localName marks nobody.
            entry.localPlayer = !localName.empty() && stored == localName;
            entries.push_back(std::move(entry));
        }
    }
    // Highest score first; the stable sort leaves ties in file order.
    std::stable_sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.score > b.score; });
    // Equal scores share a rank.
    for (size_t i = 0; i < entries.size(); ++i) {
        // Scores 90, 80, 80, 70 get ranks 1, 2, 2, 4: a tie copies the rank above, and the next
        // lower score goes back to its position.
        entries[i].rank = i > 0 && entries[i].score == entries[i - 1].score ? entries[i - 1].rank
                                                                            : static_cast<int>(i) + 1;
    }
    return entries;
}

std::optional<std::string> LeaderboardStore::WithScore(std::string_view text, const std::string& leaderboardId,
                                                       const std::string& player, long long score) {
    json root;
    std::string error;
    if (ParseText(text, root, error) == Parsed::Refused) return std::nullopt;
    KeepIn(root, leaderboardId, player, score);
    return FileText(root);
}

std::vector<LeaderboardOverlay::Entry> LeaderboardStore::Entries(const std::string& leaderboardId,
                                                                 const std::string& localName) const {
    std::string text, error;
    // A file that does not exist is no error: text stays empty, parses as Empty and gives no
    // entries, without a log line.
    if (engine::RegularFile::Exists(file) && !engine::RegularFile::Read(file, maxBytes, text, error)) {
        LogError("leaderboard file not read: " + error);
        return {};
    }
    json root;
    // Parsed here only to log the reason; EntriesOf parses the text again for the rows.
    const Parsed parsed = ParseText(text, root, error);
    if (parsed == Parsed::Refused) {
        LogError("leaderboard file " + file.string() + " " + error + "; not read");
        return {};
    }
    if (parsed == Parsed::Empty && !text.empty()) LogError("leaderboard file " + file.string() + " is malformed; starting empty");
    return EntriesOf(text, leaderboardId, localName);
}

// True means the file was written, even if the player's stored score was already better. Each
// failure is logged and returns false before the file is replaced.
bool LeaderboardStore::Keep(const std::string& leaderboardId, const std::string& player, long long score) const {
    std::string text, error;
    if (engine::RegularFile::Exists(file) && !engine::RegularFile::Read(file, maxBytes, text, error)) {
        LogError("leaderboard file not read, score not kept: " + error);
        return false;
    }
    json root;
    const Parsed parsed = ParseText(text, root, error);
    if (parsed == Parsed::Refused) {
        LogError("leaderboard file " + file.string() + " " + error + "; score not kept");
        return false;
    }
    if (parsed == Parsed::Empty && !text.empty()) LogError("leaderboard file " + file.string() + " is malformed; starting empty");
    KeepIn(root, leaderboardId, player, score);
    const auto written = FileText(root);
    // Checked before writing, since a file over maxBytes would be refused by every later read.
    if (!written) {
        LogError("leaderboard file " + file.string() + " would grow past " + std::to_string(maxBytes) +
                 " bytes; score not kept");
        return false;
    }
    if (!engine::AtomicFile::Write(file, *written, error)) {
        LogError(error);
        return false;
    }
    return true;
}

}  // namespace platform
