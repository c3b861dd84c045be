#pragma once

#include <SDL.h>
#include <SDL_ttf.h>

#include <string>
#include <vector>

// Renders the generated assets (listed in art/manifest.json under the asset folder) into one PNG, off screen
// with SDL's software renderer, so it runs without a display.
class ContactSheet {
public:
    explicit ContactSheet(std::string assetDir);
    ~ContactSheet();
    ContactSheet(const ContactSheet&) = delete;
    ContactSheet& operator=(const ContactSheet&) = delete;

    // Returns false (with a message on stderr) when the manifest, a picture or the output cannot be handled.
    bool Write(const std::string& outPath);

private:
    struct Entry {
        std::string file;
        int width = 0;
        int height = 0;
    };

    bool LoadManifest();
    SDL_Texture* Load(const std::string& relative);
    void Text(const std::string& text, int x, int y, bool bold = false, SDL_Color colour = {34, 34, 59, 255});
    // Draws the picture scaled to fit the box, keeping its aspect ratio, centred.
    void Fit(SDL_Texture* texture, int x, int y, int w, int h, bool checker);
    void Checker(int x, int y, int w, int h);
    int Skaters(int y);
    int Backgrounds(int y);
    int World(int y);
    int Interface(int y);
    std::vector<Entry> Under(const std::string& prefix) const;

    std::string assetDir;
    std::vector<Entry> entries;
    std::vector<std::pair<std::string, SDL_Color>> bottomColours;
    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
    TTF_Font* font = nullptr;
    TTF_Font* bold = nullptr;
    std::vector<SDL_Texture*> textures;
    bool failed = false;
};
