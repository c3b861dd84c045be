#pragma once

#include <string>

// What a shell command left behind: its exit code (-1 when it did not exit normally or could not start) and
// everything it wrote to its standard output.
struct CommandResult {
    int exitCode = -1;
    std::string out;
};

// Runs `command` through the shell and collects its standard output; the caller redirects standard error inside
// the command if it wants it kept or dropped.
CommandResult RunCommand(const std::string& command);

// `text` as one word for the shell, in single quotes.
std::string ShellQuote(const std::string& text);
