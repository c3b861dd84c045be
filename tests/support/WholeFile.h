#pragma once

#include <filesystem>
#include <string>

// The bytes of `file`, or an empty string when it cannot be read.
std::string ReadWholeFile(const std::filesystem::path& file);
