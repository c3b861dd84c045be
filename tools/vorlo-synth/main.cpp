// vorlo-synth [--wav] <output folder>: writes every sound effect and tune of the game as mono Ogg Vorbis files
// (16-bit WAV files with --wav), plus clips.json listing each clip's file and length. The output is the same on
// every run.
#include "SoundEffects.h"
#include "Tunes.h"
#include "OggFile.h"
#include "WaveFile.h"

#include <cstdio>
#include <exception>
#include <fstream>
#include <functional>
#include <string>
#include <utility>
#include <vector>

int main(int argc, char** argv)
{
    // The count is tested first, so argv[1] is read only when it exists. A lone "--wav" is
    // therefore taken as the folder name.
    const bool wav = argc == 3 && std::string(argv[1]) == "--wav";
    if (argc != 2 && !wav) {
        std::fprintf(stderr, "usage: vorlo-synth [--wav] <output folder>\n");
        return 2;
    }
    const std::string dir = argv[argc - 1];
    const std::string extension = wav ? ".wav" : ".ogg";
    struct Clip {
        std::string name;
        bool loop;
        std::function<synth::SampleBuffer()> make;
    };
    // Table order is also the order in clips.json. Names go into both paths and JSON unescaped, so
    // keep them free of quotes, backslashes and slashes.
    const std::vector<Clip> clips = {
        {"click", false, synth::SoundEffects::Click},
        {"buy", false, synth::SoundEffects::Buy},
        {"win", false, synth::SoundEffects::Win},
        {"lose", false, synth::SoundEffects::Lose},
        {"product", false, synth::SoundEffects::Product},
        {"jump_move", false, synth::SoundEffects::JumpMove},
        {"skate", false, synth::SoundEffects::Skate},
        {"crash", false, synth::SoundEffects::Crash},
        {"coin_tick", false, synth::SoundEffects::CoinTick},
        {"error", false, synth::SoundEffects::Error},
        {"wheel_tick", false, synth::SoundEffects::WheelTick},
        {"finish", false, synth::SoundEffects::Finish},
        {"music_menu", true, synth::Tunes::Menu},
        {"music_game_1", true, synth::Tunes::Game1},
        {"music_game_2", true, synth::Tunes::Game2},
        {"music_game_3", true, synth::Tunes::Game3},
    };
    std::string json = "{\n  \"clips\": [\n";
    try {
        for (std::size_t i = 0; i < clips.size(); ++i) {
            // Clips are rendered one at a time, so each buffer is freed before the next is made.
            const synth::SampleBuffer buffer = clips[i].make();
            const std::string path = dir + "/" + clips[i].name + extension;
            // Music at a lower quality than the effects: it plays under them.
            const bool written = wav ? synth::WaveFile::Write(path, buffer)
                                     : synth::OggFile::Write(path, buffer, clips[i].loop ? 0.1f : 0.4f);
            if (!written) {
                std::fprintf(stderr, "vorlo-synth: cannot write %s\n", path.c_str());
                return 1;
            }
            char line[256];
            // The "audio/" prefix is fixed and independent of the output folder. snprintf would
            // cut an entry at 255 characters, breaking the JSON; the current names stay well below
            // that.
            std::snprintf(line, sizeof line,
                          "    {\"name\": \"%s\", \"file\": \"audio/%s%s\", \"seconds\": %.4f, \"sampleRate\": %d, "
                          "\"loop\": %s}%s\n",
                          clips[i].name.c_str(), clips[i].name.c_str(), extension.c_str(), buffer.Seconds(), buffer.sampleRate,
                          clips[i].loop ? "true" : "false", i + 1 < clips.size() ? "," : "");
            json += line;
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "vorlo-synth: %s\n", e.what());
        return 1;
    }
    json += "  ]\n}\n";
    std::ofstream out(dir + "/clips.json", std::ios::trunc);
    out << json;
    return out ? 0 : 1;
}
