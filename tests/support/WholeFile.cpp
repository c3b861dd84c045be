/*
 * Reads a file through stream buffer iterators, in binary so no byte is translated.
 */
#include "support/WholeFile.h"

#include <fstream>
#include <iterator>

std::string ReadWholeFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
