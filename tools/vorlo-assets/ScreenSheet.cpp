/*
 * Lays screenshots out as a grid, one row per name prefix, and saves it as a PNG. Write first has
 * Collect list and sort the files, then sizes the surface from the longest row and the number of
 * rows, and draws the tiles in one pass over the sorted list. That pass and the row count both
 * rely on the sorting, which keeps the shots of a row together. The renderer exists only while
 * Write runs, and Text draws through it.
 */
#include "ScreenSheet.h"

#include <SDL_image.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>

namespace {
constexpr int margin = 16;
constexpr int rowLabelWidth = 190;
constexpr int captionHeight = 30;
constexpr int titleHeight = 64;
}  // namespace

// A font that fails to open stays null, and Text then draws nothing: the sheet is still made,
// without those labels.
ScreenSheet::ScreenSheet(std::string folderValue, std::string assetDirValue)
    : folder(std::move(folderValue)), assetDir(std::move(assetDirValue))
{
    if (TTF_Init() == 0) {
        font = TTF_OpenFont((assetDir + "/fonts/DejaVuSans.ttf").c_str(), 18);
        bold = TTF_OpenFont((assetDir + "/fonts/DejaVuSans-Bold.ttf").c_str(), 22);
    }
}

ScreenSheet::~ScreenSheet()
{
    if (font != nullptr) TTF_CloseFont(font);
    if (bold != nullptr) TTF_CloseFont(bold);
    TTF_Quit();
}

bool ScreenSheet::Collect()
{
    // With the error code, a folder that cannot be opened gives an empty loop and a message below
    // instead of an exception.
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        const std::string name = entry.path().filename().string();
        const size_t split = name.find("__");
        if (entry.path().extension() != ".png" || split == std::string::npos) continue;
        Shot shot;
        shot.row = name.substr(0, split);
        // The first double underscore splits the name: "tr_720x1280__03_pause.png" gives row
        // "tr_720x1280" and screen "03_pause". The position found in the full name also holds for
        // the stem, which only lacks the extension.
        shot.screen = entry.path().stem().string().substr(split + 2);
        shot.file = entry.path().string();
        shots.push_back(shot);
    }
    if (error) {
        std::fprintf(stderr, "vorlo-assets: cannot read %s: %s\n", folder.c_str(), error.message().c_str());
        return false;
    }
    // Numbers are compared as text, so they need equal digits: "10_x" would come before "9_x".
    std::sort(shots.begin(), shots.end(), [](const Shot& a, const Shot& b) {
        return a.row != b.row ? a.row < b.row : a.screen < b.screen;
    });
    if (shots.empty()) std::fprintf(stderr, "vorlo-assets: no <row>__<NN>_<screen>.png in %s\n", folder.c_str());
    return !shots.empty();
}

void ScreenSheet::Text(const std::string& text, int x, int y, bool big)
{
    TTF_Font* f = big ? bold : font;
    if (f == nullptr || text.empty()) return;
    SDL_Surface* s = TTF_RenderUTF8_Blended(f, text.c_str(), SDL_Color{235, 238, 250, 255});
    if (s == nullptr) return;
    SDL_Texture* t = SDL_CreateTextureFromSurface(renderer, s);
    const SDL_Rect dst{x, y, s->w, s->h};
    SDL_FreeSurface(s);
    if (t != nullptr) {
        SDL_RenderCopy(renderer, t, nullptr, &dst);
        SDL_DestroyTexture(t);
    }
}

bool ScreenSheet::Write(const std::string& outPath)
{
    if (!Collect()) return false;
    std::vector<std::string> rows;
    std::map<std::string, int> columnsOfRow;
    for (const Shot& shot : shots) {
        // Comparing with the last row alone is enough because the list is sorted.
        if (rows.empty() || rows.back() != shot.row) rows.push_back(shot.row);
        ++columnsOfRow[shot.row];
    }
    int columns = 0;
    for (const auto& [row, count] : columnsOfRow) columns = std::max(columns, count);
    // Three columns need 16 + 190 + 3 * 286 = 1064 pixels; a row takes 30 + 480 + 16 = 526, so two
    // rows need 64 + 1052 + 16 = 1132 in height.
    const int width = margin + rowLabelWidth + columns * (tileWidth + margin);
    const int rowHeight = captionHeight + tileHeight + margin;
    const int height = titleHeight + static_cast<int>(rows.size()) * rowHeight + margin;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (surface == nullptr) {
        std::fprintf(stderr, "vorlo-assets: cannot make a %dx%d sheet: %s\n", width, height, SDL_GetError());
        return false;
    }
    renderer = SDL_CreateSoftwareRenderer(surface);
    bool ok = renderer != nullptr;
    if (ok) {
        SDL_SetRenderDrawColor(renderer, 24, 26, 44, 255);
        SDL_RenderClear(renderer);
        Text("Vorlo: every screen, by language and screen size", margin, 18, true);
        int column = 0;
        std::string row;
        int rowIndex = -1;
        for (const Shot& shot : shots) {
            if (shot.row != row) {
                row = shot.row;
                ++rowIndex;
                column = 0;
                Text(row, margin, titleHeight + rowIndex * rowHeight + captionHeight + tileHeight / 2 - 12, true);
            }
            const int x = margin + rowLabelWidth + column * (tileWidth + margin);
            const int y = titleHeight + rowIndex * rowHeight;
            // The caption leaves out the number: "03_pause" becomes "pause", and a name without an
            // underscore is shown whole.
            const size_t underscore = shot.screen.find('_');
            Text(underscore == std::string::npos ? shot.screen : shot.screen.substr(underscore + 1), x, y + 4, false);
            SDL_Surface* image = IMG_Load(shot.file.c_str());
            // One unreadable screenshot ends the drawing, and no sheet is saved.
            if (image == nullptr) {
                std::fprintf(stderr, "vorlo-assets: cannot load %s: %s\n", shot.file.c_str(), IMG_GetError());
                ok = false;
                break;
            }
            SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer, image);
            // A 1080x1920 shot scales by 0.25 and fills the tile; 1080x2340 is held back by its
            // height, becomes 221 wide and is moved 24 in. The sizes are worked out before the
            // surface is freed.
            const double scale = std::min(static_cast<double>(tileWidth) / image->w, static_cast<double>(tileHeight) / image->h);
            const int w = static_cast<int>(image->w * scale), h = static_cast<int>(image->h * scale);
            SDL_FreeSurface(image);
            if (texture != nullptr) {
                SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
                const SDL_Rect dst{x + (tileWidth - w) / 2, y + captionHeight + (tileHeight - h) / 2, w, h};
                SDL_RenderCopy(renderer, texture, nullptr, &dst);
                SDL_DestroyTexture(texture);
            }
            ++column;
        }
        // Finishes any queued drawing, since the PNG is saved straight from the surface.
        SDL_RenderPresent(renderer);
    }
    if (ok && IMG_SavePNG(surface, outPath.c_str()) != 0) {
        std::fprintf(stderr, "vorlo-assets: cannot write %s: %s\n", outPath.c_str(), IMG_GetError());
        ok = false;
    }
    // The renderer draws on the surface, so it goes first. Both are released on the failure paths
    // too.
    if (renderer != nullptr) SDL_DestroyRenderer(renderer);
    renderer = nullptr;
    SDL_FreeSurface(surface);
    if (ok) std::printf("vorlo-assets: wrote %s (%dx%d, %zu screens)\n", outPath.c_str(), width, height, shots.size());
    return ok;
}
