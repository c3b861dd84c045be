#pragma once

#include <filesystem>
#include <fstream>

// A PNG file cut short after its header: it says 20 x 10 pixels, so it opens, and fails when its pixels are decoded.
inline void WriteCutPicture(const std::filesystem::path& file) {
    std::ofstream damaged(file, std::ios::binary);
    const unsigned char header[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R',
                                    0, 0, 0, 20, 0, 0, 0, 10, 8, 6, 0, 0, 0};
    damaged.write(reinterpret_cast<const char*>(header), sizeof header);
    damaged << "not the rest of a picture";
}
