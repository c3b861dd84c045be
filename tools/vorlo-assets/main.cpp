// vorlo-assets --sheet out.png [--assets DIR]
// Renders a labelled contact sheet of every generated picture for review. DIR defaults to the build's asset folder.
#include "ContactSheet.h"

#include <cstdio>
#include <cstring>
#include <string>

int main(int argc, char** argv)
{
    std::string sheet;
    std::string assets = VORLO_ASSET_DIR_DEFAULT;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--sheet") == 0 && i + 1 < argc) {
            sheet = argv[++i];
        } else if (std::strcmp(argv[i], "--assets") == 0 && i + 1 < argc) {
            assets = argv[++i];
        } else {
            sheet.clear();
            break;
        }
    }
    if (sheet.empty()) {
        std::fprintf(stderr, "usage: vorlo-assets --sheet out.png [--assets DIR]\n");
        return 2;
    }
    ContactSheet contact(assets);
    return contact.Write(sheet) ? 0 : 1;
}
