#pragma once

#include <SDL.h>
#include <SDL_ttf.h>

#include <string>
#include <vector>

// Tiles screenshots of the game's screens into one labelled PNG. The folder holds files named
// "<row>__<NN>_<screen>.png" (for example "tr_720x1280__03_pause.png"): one row per distinct <row> in sorted
// order, the screens in the order of their numbers, each fitted into the same tile. Off screen, with SDL's
// software renderer.
class ScreenSheet {
public:
    ScreenSheet(std::string folder, std::string assetDir);
    ~ScreenSheet();
    ScreenSheet(const ScreenSheet&) = delete;
    ScreenSheet& operator=(const ScreenSheet&) = delete;

    // false (with a message on stderr) when the folder has no screenshot or a file cannot be read or written.
    bool Write(const std::string& outPath);

    static constexpr int tileWidth = 270;
    static constexpr int tileHeight = 480;

private:
    struct Shot {
        std::string row;
        std::string screen;
        std::string file;
    };
    bool Collect();
    void Text(const std::string& text, int x, int y, bool big);

    std::string folder;
    std::string assetDir;
    std::vector<Shot> shots;
    TTF_Font* font = nullptr;
    TTF_Font* bold = nullptr;
    SDL_Renderer* renderer = nullptr;
};
