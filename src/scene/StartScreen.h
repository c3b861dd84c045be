#pragma once

namespace engine {
class Scene;
}

// A stand-in start screen until the game's scene builder exists: a background, the title and a Play button
// that logs its click. The game's BuildGameScene replaces it in app/main.cpp.
void BuildStartScreen(engine::Scene& scene);
