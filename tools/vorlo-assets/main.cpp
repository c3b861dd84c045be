// vorlo-assets --sheet out.png [--assets DIR]
//   Renders a labelled contact sheet of every generated picture for review. DIR defaults to the build's asset folder.
// vorlo-assets --screens FOLDER --sheet out.png [--assets DIR]
//   Tiles the screenshots "<row>__<NN>_<screen>.png" of FOLDER into one labelled sheet (scripts/screens makes them).
#include "ContactSheet.h"
#include "ScreenSheet.h"

#include <SDL_image.h>

#include <cstdio>
#include <cstring>
#include <string>

int main(int argc, char** argv)
{
    std::string sheet;
    std::string screens;
    std::string assets = VORLO_ASSET_DIR_DEFAULT;
    bool bad = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--sheet") == 0 && i + 1 < argc) {
            sheet = argv[++i];
        } else if (std::strcmp(argv[i], "--screens") == 0 && i + 1 < argc) {
            screens = argv[++i];
        } else if (std::strcmp(argv[i], "--assets") == 0 && i + 1 < argc) {
            assets = argv[++i];
        } else {
            bad = true;
        }
    }
    if (sheet.empty() || bad) {
        std::fprintf(stderr, "usage: vorlo-assets --sheet out.png [--assets DIR]\n"
                             "       vorlo-assets --screens FOLDER --sheet out.png [--assets DIR]\n");
        return 2;
    }
    if (!screens.empty()) {
        IMG_Init(IMG_INIT_PNG);
        ScreenSheet tiles(screens, assets);
        const bool ok = tiles.Write(sheet);
        IMG_Quit();
        return ok ? 0 : 1;
    }
    ContactSheet contact(assets);
    return contact.Write(sheet) ? 0 : 1;
}
