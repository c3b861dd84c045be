#include "engine/RegularFile.h"

#include <fstream>
#include <system_error>

namespace engine {

bool RegularFile::Read(const std::filesystem::path& file, size_t maxBytes, std::string& text, std::string& error) {
    // The kind is checked before anything opens the file: opening a FIFO for reading would wait for a writer,
    // and a device never ends.
    std::error_code ec;
    const std::filesystem::file_status status = std::filesystem::status(file, ec);
    if (ec || !std::filesystem::exists(status)) {
        error = "cannot read " + file.string() + (ec ? " (" + ec.message() + ")" : " (no such file)");
        return false;
    }
    if (!std::filesystem::is_regular_file(status)) {
        error = file.string() + " is not a regular file";
        return false;
    }
    const uintmax_t size = std::filesystem::file_size(file, ec);
    if (ec) {
        error = "cannot read " + file.string() + " (" + ec.message() + ")";
        return false;
    }
    if (size > maxBytes) {
        error = file.string() + " is too large (" + std::to_string(size) + " bytes, at most " +
                std::to_string(maxBytes) + ")";
        return false;
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = "cannot read " + file.string();
        return false;
    }
    std::string content;
    content.reserve(static_cast<size_t>(size));
    char buffer[16384];
    while (in) {
        in.read(buffer, sizeof buffer);
        content.append(buffer, static_cast<size_t>(in.gcount()));
        if (content.size() > maxBytes) {  // the file grew, or was swapped, after the check
            error = file.string() + " is too large (more than " + std::to_string(maxBytes) + " bytes)";
            return false;
        }
    }
    if (in.bad()) {
        error = "cannot read " + file.string();
        return false;
    }
    text = std::move(content);
    return true;
}

}  // namespace engine
