/*
 * Draws the generated pictures on one tall off-screen surface and saves it as a labelled PNG.
 * Write drives it: it loads the manifest and the bottom colours, then runs the four section
 * methods from top to bottom, each taking its starting y and returning the y where the next one
 * starts. The sections share Load for pictures, Fit for placing them and Text for labels. A
 * picture that fails to load does not stop the drawing; it sets a flag that makes Write return
 * false even though the sheet is saved.
 */
#include "ContactSheet.h"

#include <SDL_image.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>

namespace {

// The eleven background columns need 40 + 11 * 224 = 2504 pixels, so a wider column or another map
// calls for a wider sheet.
constexpr int kSheetWidth = 2560;
// The surface has this height from the start: drawing below it is lost, and a shorter sheet is
// cropped when saved.
constexpr int kSheetHeight = 4200;
constexpr int kMargin = 40;

// Each name is both a row label and a folder under art/skater, so it must match the folder's
// spelling.
const char* const kSkaterTypes[12] = {"Original", "Red", "Yellow", "White", "Black", "DarkBlue",
                                      "Green", "Orange", "Pink", "LightYellow", "Blue", "Purple"};

} // namespace

// Nothing is reported here: a surface, renderer or font that cannot be made stays null, and Write
// checks for that before drawing.
ContactSheet::ContactSheet(std::string dir) : assetDir(std::move(dir))
{
    surface = SDL_CreateRGBSurfaceWithFormat(0, kSheetWidth, kSheetHeight, 32, SDL_PIXELFORMAT_RGBA32);
    if (surface != nullptr) {
        renderer = SDL_CreateSoftwareRenderer(surface);
    }
    if (TTF_Init() == 0) {
        font = TTF_OpenFont((assetDir + "/fonts/DejaVuSans.ttf").c_str(), 18);
        bold = TTF_OpenFont((assetDir + "/fonts/DejaVuSans-Bold.ttf").c_str(), 34);
    }
    IMG_Init(IMG_INIT_PNG);
}

// Textures go before the renderer that owns them, the renderer before the surface it draws on, and
// the fonts before TTF_Quit.
ContactSheet::~ContactSheet()
{
    for (SDL_Texture* t : textures) {
        SDL_DestroyTexture(t);
    }
    if (font != nullptr) {
        TTF_CloseFont(font);
    }
    if (bold != nullptr) {
        TTF_CloseFont(bold);
    }
    if (renderer != nullptr) {
        SDL_DestroyRenderer(renderer);
    }
    if (surface != nullptr) {
        SDL_FreeSurface(surface);
    }
    TTF_Quit();
    IMG_Quit();
}

bool ContactSheet::LoadManifest()
{
    std::ifstream in(assetDir + "/art/manifest.json");
    if (!in) {
        std::fprintf(stderr, "vorlo-assets: no manifest in %s/art\n", assetDir.c_str());
        return false;
    }
    // A missing key or a value of the wrong type throws just as broken JSON does, so all of these
    // end in the same message.
    try {
        const nlohmann::json doc = nlohmann::json::parse(in);
        for (const auto& image : doc.at("images")) {
            entries.push_back({image.at("file").get<std::string>(), image.at("width").get<int>(), image.at("height").get<int>()});
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "vorlo-assets: bad manifest: %s\n", e.what());
        return false;
    }
    // This file is optional: without it the colour list stays empty and the swatches and tinted
    // strips are left out.
    std::ifstream colours(assetDir + "/art/bg/bottom_colours.txt");
    std::string line;
    while (std::getline(colours, line)) {
        if (line.empty() || line[0] == '#') {
            continue;
        }
        std::istringstream fields(line);
        std::string map;
        std::string hex;
        fields >> map >> hex;
        // Seven characters are a mark and six hex digits; other lengths are skipped. The casts
        // keep the low byte: for #1a2b3c, v >> 8 is 0x1a2b and becomes 0x2b.
        if (hex.size() == 7) {
            const unsigned v = static_cast<unsigned>(std::stoul(hex.substr(1), nullptr, 16));
            bottomColours.push_back({map, SDL_Color{static_cast<Uint8>(v >> 16), static_cast<Uint8>(v >> 8), static_cast<Uint8>(v), 255}});
        }
    }
    return true;
}

std::vector<ContactSheet::Entry> ContactSheet::Under(const std::string& prefix) const
{
    std::vector<Entry> out;
    for (const Entry& e : entries) {
        // Searching backwards from position 0 can only match at the start, which makes this a
        // prefix test.
        if (e.file.rfind(prefix, 0) == 0) {
            out.push_back(e);
        }
    }
    // The order gives the pictures their places: a pose's index is its position in this list, so
    // file names must sort in pose order.
    std::sort(out.begin(), out.end(), [](const Entry& a, const Entry& b) { return a.file < b.file; });
    return out;
}

SDL_Texture* ContactSheet::Load(const std::string& relative)
{
    SDL_Surface* image = IMG_Load((assetDir + "/" + relative).c_str());
    if (image == nullptr) {
        std::fprintf(stderr, "vorlo-assets: cannot load %s: %s\n", relative.c_str(), IMG_GetError());
        failed = true;
        return nullptr;
    }
    SDL_Texture* t = SDL_CreateTextureFromSurface(renderer, image);
    SDL_FreeSurface(image);
    if (t != nullptr) {
        SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
        // Kept until the destructor, so callers use the pointer freely and must not destroy it.
        textures.push_back(t);
    }
    return t;
}

void ContactSheet::Text(const std::string& text, int x, int y, bool big, SDL_Color colour)
{
    TTF_Font* f = big ? bold : font;
    if (f == nullptr || text.empty()) {
        return;
    }
    SDL_Surface* s = TTF_RenderUTF8_Blended(f, text.c_str(), colour);
    if (s == nullptr) {
        return;
    }
    SDL_Texture* t = SDL_CreateTextureFromSurface(renderer, s);
    // The size is taken here because the surface is freed before the copy.
    const SDL_Rect dst{x, y, s->w, s->h};
    SDL_FreeSurface(s);
    if (t != nullptr) {
        SDL_RenderCopy(renderer, t, nullptr, &dst);
        SDL_DestroyTexture(t);
    }
}

void ContactSheet::Checker(int x, int y, int w, int h)
{
    const int cell = 12;
    for (int j = 0; j < h; j += cell) {
        for (int i = 0; i < w; i += cell) {
            const bool dark = ((i / cell) + (j / cell)) % 2 == 0;
            SDL_SetRenderDrawColor(renderer, dark ? 205 : 226, dark ? 211 : 232, dark ? 224 : 240, 255);
            // The last cell of a row or column is cut to the box: at 94 wide, seven full cells
            // cover 84 and the eighth is 10 wide.
            const SDL_Rect r{x + i, y + j, std::min(cell, w - i), std::min(cell, h - j)};
            SDL_RenderFillRect(renderer, &r);
        }
    }
}

void ContactSheet::Fit(SDL_Texture* texture, int x, int y, int w, int h, bool checker)
{
    if (checker) {
        Checker(x, y, w, h);
    }
    // A picture that did not load shows as a red outline, so the gap is visible on the sheet.
    if (texture == nullptr) {
        SDL_SetRenderDrawColor(renderer, 230, 57, 70, 255);
        const SDL_Rect r{x, y, w, h};
        SDL_RenderDrawRect(renderer, &r);
        return;
    }
    int tw = 0;
    int th = 0;
    SDL_QueryTexture(texture, nullptr, nullptr, &tw, &th);
    // The smaller ratio makes both sides fit: 256x128 in a 64x64 box scales by 0.25 to 64x32 and
    // sits 16 down. The minimum of 1 below keeps a very thin picture from vanishing.
    const double scale = std::min(static_cast<double>(w) / tw, static_cast<double>(h) / th);
    const int dw = std::max(1, static_cast<int>(tw * scale));
    const int dh = std::max(1, static_cast<int>(th * scale));
    const SDL_Rect dst{x + (w - dw) / 2, y + (h - dh) / 2, dw, dh};
    SDL_RenderCopy(renderer, texture, nullptr, &dst);
}

int ContactSheet::Skaters(int y)
{
    Text("Skater sprite sets (12 SkaterTypes x pose index)", kMargin, y, true);
    y += 56;
    const auto poses = Under("art/skater/Original/");
    const int cell = 98;
    const int left = kMargin + 150;
    // The column numbers come from the Original set, which the other types are measured against.
    // From x 190, at 98 a pose, 24 poses fit the sheet.
    for (std::size_t p = 0; p < poses.size(); ++p) {
        char label[24];
        std::snprintf(label, sizeof label, "%02zu", p);
        Text(label, left + static_cast<int>(p) * cell + 36, y);
    }
    y += 26;
    for (const char* type : kSkaterTypes) {
        Text(type, kMargin, y + 38);
        const auto set = Under(std::string("art/skater/") + type + "/");
        // A set of another length fails the run but is still drawn, so the sheet shows what is
        // there.
        if (set.size() != poses.size()) {
            std::fprintf(stderr, "vorlo-assets: %s has %zu poses, Original %zu\n", type, set.size(), poses.size());
            failed = true;
        }
        for (std::size_t p = 0; p < set.size(); ++p) {
            Fit(Load(set[p].file), left + static_cast<int>(p) * cell, y, cell - 4, cell - 4, true);
        }
        y += cell;
    }
    return y + 30;
}

int ContactSheet::Backgrounds(int y)
{
    Text("Backgrounds: tall strip (altitude -16..624), ground view, thumbnail, bottom-strip colour", kMargin, y, true);
    y += 56;
    // Holds the 64-wide strip, a gap of 6 and the 140-wide pictures, with 14 left between maps.
    const int column = 224;
    for (int map = 1; map <= 11; ++map) {
        char name[32];
        std::snprintf(name, sizeof name, "art/bg/map_%02d", map);
        const int x = kMargin + (map - 1) * column;
        Text(std::string("map ") + std::to_string(map), x, y);
        Fit(Load(std::string(name) + ".png"), x, y + 28, 64, 640, false);
        Fit(Load(std::string(name) + "_thumb.png"), x + 70, y + 28, 140, 249, false);
        Fit(Load(std::string(name) + "_ground.png"), x + 70, y + 290, 140, 123, false);
        // Colours are matched by their position in the file, not by the map name stored with them,
        // so the file must list the maps in order.
        if (map - 1 < static_cast<int>(bottomColours.size())) {
            const SDL_Color c = bottomColours[static_cast<std::size_t>(map - 1)].second;
            SDL_SetRenderDrawColor(renderer, c.r, c.g, c.b, 255);
            const SDL_Rect r{x + 70, y + 426, 140, 40};
            SDL_RenderFillRect(renderer, &r);
            SDL_SetRenderDrawColor(renderer, 34, 34, 59, 255);
            SDL_RenderDrawRect(renderer, &r);
        }
    }
    // The tall strip ends at 28 + 640 = 668, which leaves 32 before the next section.
    return y + 700;
}

int ContactSheet::World(int y)
{
    Text("World pieces", kMargin, y, true);
    y += 56;
    Fit(Load("art/world/ramp.png"), kMargin, y, 720, 320, true);
    Text("ramp", kMargin, y + 326);
    Fit(Load("art/world/finish_line.png"), kMargin + 760, y, 1024, 96, true);
    Text("finish_line", kMargin + 760, y + 100);
    SDL_Texture* strip = Load("art/world/bottom_strip.png");
    for (std::size_t i = 0; i < bottomColours.size() && strip != nullptr; ++i) {
        const SDL_Color c = bottomColours[i].second;
        // The tint belongs to the texture and applies to the copies that follow, so one loaded
        // strip serves all colours; it is set back to white afterwards.
        SDL_SetTextureColorMod(strip, c.r, c.g, c.b);
        Fit(strip, kMargin + 760 + static_cast<int>(i) * 96, y + 150, 90, 45, false);
    }
    if (strip != nullptr) {
        SDL_SetTextureColorMod(strip, 255, 255, 255);
    }
    Text("bottom_strip, tinted with the eleven bottom colours", kMargin + 760, y + 200);
    return y + 370;
}

int ContactSheet::Interface(int y)
{
    Text("UI skin", kMargin, y, true);
    y += 56;
    const auto pieces = Under("art/ui/");
    const int cell = 200;
    const int perRow = (kSheetWidth - 2 * kMargin) / cell;
    int i = 0;
    for (const Entry& e : pieces) {
        const int x = kMargin + (i % perRow) * cell;
        const int top = y + (i / perRow) * (cell + 26);
        Fit(Load(e.file), x, top, cell - 10, cell - 10, true);
        // Drops the 7 characters of "art/ui/" and the 4 of ".png": "art/ui/button.png" has 17, so
        // 17 - 11 = 6 remain, "button".
        std::string label = e.file.substr(7, e.file.size() - 11);
        if (label.size() > 18) {
            label = label.substr(0, 18);
        }
        Text(label, x, top + cell - 6);
        ++i;
    }
    // Rounds up to whole rows: with 12 per row, 13 pieces give (13 + 11) / 12 = 2.
    return y + ((i + perRow - 1) / perRow) * (cell + 26) + 20;
}

bool ContactSheet::Write(const std::string& outPath)
{
    if (renderer == nullptr || font == nullptr || bold == nullptr) {
        std::fprintf(stderr, "vorlo-assets: cannot set up drawing (fonts in %s/fonts?): %s\n", assetDir.c_str(), SDL_GetError());
        return false;
    }
    if (!LoadManifest()) {
        return false;
    }
    SDL_SetRenderDrawColor(renderer, 244, 246, 251, 255);
    SDL_RenderClear(renderer);
    Text("Vorlo assets", kMargin, 20, true);
    int y = 90;
    y = Skaters(y);
    y = Backgrounds(y);
    y = World(y);
    y = Interface(y);
    // Drawing calls may still be queued in the renderer; this carries them out before the surface
    // is read below.
    SDL_RenderPresent(renderer);
    SDL_Surface* used = SDL_CreateRGBSurfaceWithFormat(0, kSheetWidth, std::min(y, kSheetHeight), 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Rect src{0, 0, kSheetWidth, std::min(y, kSheetHeight)};
    SDL_BlitSurface(surface, &src, used, nullptr);
    const bool saved = IMG_SavePNG(used, outPath.c_str()) == 0;
    SDL_FreeSurface(used);
    if (!saved) {
        std::fprintf(stderr, "vorlo-assets: cannot write %s: %s\n", outPath.c_str(), IMG_GetError());
        return false;
    }
    // A cut sheet is only reported and does not change the result.
    if (y > kSheetHeight) {
        std::fprintf(stderr, "vorlo-assets: the sheet was cut at %d px\n", kSheetHeight);
    }
    return !failed;
}
