/*
 * Turns a text script into a list of commands, one per line. Each line loses its comment and outer
 * blanks, and its first word is looked up in a table that says whether numbers or free text
 * follow. The first bad line ends the parse with its number and a reason, so a caller never gets
 * part of a script. Load only reads the file and hands its content to Parse.
 */
#include "engine/InputScript.h"

#include <cmath>

#include "engine/NumberText.h"
#include "engine/RegularFile.h"

namespace engine {
namespace {
using Kind = InputScript::Command::Kind;

// Dropping the carriage return lets files with Windows line ends parse the same way. The result is
// a view into the caller's text.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

// A # counts only at the line's start or after a blank, so "click a#1" stays whole while "tap 1 2
// # x" is cut. This holds for typed text too: "type a #b" types just a.
std::string_view StripComment(std::string_view line) {
    for (size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '#' && (i == 0 || line[i - 1] == ' ' || line[i - 1] == '\t')) return line.substr(0, i);
    }
    return line;
}

// A run of blanks yields no empty words. The views are valid only as long as the text behind s.
std::vector<std::string_view> Words(std::string_view s) {
    std::vector<std::string_view> words;
    size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
        size_t start = i;
        while (i < s.size() && s[i] != ' ' && s[i] != '\t') ++i;
        if (i > start) words.push_back(s.substr(start, i - start));
    }
    return words;
}

struct Spec {
    const char* name;
    Kind kind;
    int numbers;            // numeric arguments, or -1 for "the rest of the line"
    const char* usage;
};

// Names must match exactly, including case. A new command with numbers also needs a case in
// Parse's switch, and more than five numbers need a larger values array there.
constexpr Spec specs[] = {
    {"wait", Kind::Wait, 1, "wait S"},
    {"tap", Kind::Tap, 2, "tap X Y"},
    {"hold", Kind::Hold, 3, "hold X Y S"},
    {"swipe", Kind::Swipe, 5, "swipe X1 Y1 X2 Y2 S"},
    {"click", Kind::Click, -1, "click NAME"},
    {"screenshot", Kind::Screenshot, -1, "screenshot PATH"},
    {"type", Kind::Type, -1, "type TEXT"},
    {"key", Kind::Key, -1, "key return|backspace|escape"},
    {"lowmemory", Kind::LowMemory, 0, "lowmemory"},
    {"quit", Kind::Quit, 0, "quit"},
};
}  // namespace

std::optional<InputScript> InputScript::Parse(std::string_view text, Error& error) {
    InputScript script;
    int lineNumber = 0;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        // Blank and comment lines are counted too, so the number matches what an editor shows.
        ++lineNumber;
        const std::string_view line = Trim(StripComment(text.substr(start, end - start)));
        start = end + 1;
        if (!line.empty()) {
            auto fail = [&](std::string reason) {
                error = {lineNumber, std::move(reason)};
                return std::nullopt;
            };
            // The line is trimmed and not empty, so there is at least one word and words[0] is
            // valid.
            const std::vector<std::string_view> words = Words(line);
            const Spec* spec = nullptr;
            for (const Spec& s : specs) {
                if (words[0] == s.name) spec = &s;
            }
            if (!spec) return fail("unknown command '" + std::string(words[0]) + "'");
            Command command;
            command.kind = spec->kind;
            command.line = lineNumber;
            command.source = std::string(line);
            if (spec->numbers < 0) {
                // Taken from the line rather than from the words, so inner blanks survive: "type a
                // b" keeps both spaces.
                const std::string_view rest = Trim(line.substr(words[0].size()));
                if (rest.empty()) return fail(std::string(spec->name) + " needs an argument: " + spec->usage);
                command.argument = std::string(rest);
                if (spec->kind == Kind::Key) {
                    if (rest == "return") command.key = KeyCode::Return;
                    else if (rest == "backspace") command.key = KeyCode::Backspace;
                    else if (rest == "escape") command.key = KeyCode::Escape;
                    else return fail("unknown key '" + std::string(rest) + "': " + spec->usage);
                }
            } else {
                // The command name is not counted. "tap 10" gives 1 where 2 are needed, and extra
                // words are refused just the same.
                const int given = static_cast<int>(words.size()) - 1;
                if (given != spec->numbers) {
                    return fail(std::string(spec->name) + " takes " + std::to_string(spec->numbers) + " number" +
                                (spec->numbers == 1 ? "" : "s") + " (" + spec->usage + "), got " + std::to_string(given));
                }
                // Five is the largest count in the table, used by swipe. The check above makes
                // given equal to the table's count, so the index stays in range.
                double values[5] = {};
                for (int i = 0; i < given; ++i) {
                    auto value = NumberText::ParseDouble(words[i + 1]);
                    // Infinity and NaN are refused as well, so later timing and position code gets
                    // finite doubles.
                    if (!value || !std::isfinite(*value)) {
                        return fail("'" + std::string(words[i + 1]) + "' is not a number (" + spec->usage + ")");
                    }
                    if (*value < 0) {
                        return fail("'" + std::string(words[i + 1]) + "' is negative (" + spec->usage + ")");
                    }
                    values[i] = *value;
                }
                switch (spec->kind) {
                    case Kind::Wait: command.seconds = values[0]; break;
                    case Kind::Tap:
                        command.x1 = static_cast<float>(values[0]);
                        command.y1 = static_cast<float>(values[1]);
                        break;
                    case Kind::Hold:
                        command.x1 = static_cast<float>(values[0]);
                        command.y1 = static_cast<float>(values[1]);
                        command.seconds = values[2];
                        break;
                    case Kind::Swipe:
                        command.x1 = static_cast<float>(values[0]);
                        command.y1 = static_cast<float>(values[1]);
                        command.x2 = static_cast<float>(values[2]);
                        command.y2 = static_cast<float>(values[3]);
                        command.seconds = values[4];
                        break;
                    // Commands without numbers, such as quit, have nothing to store.
                    default: break;
                }
            }
            script.commands.push_back(std::move(command));
        }
        if (end == text.size()) break;
    }
    return script;
}

std::optional<InputScript> InputScript::Load(const std::filesystem::path& file, Error& error) {
    // Scripts are typed by hand: a few kilobytes. The limit keeps a device or a huge file from being read.
    constexpr size_t maxScriptBytes = 4 << 20;
    std::string content, reason;
    if (!RegularFile::Read(file, maxScriptBytes, content, reason)) {
        error = {0, reason};
        return std::nullopt;
    }
    return Parse(content, error);
}

}  // namespace engine
