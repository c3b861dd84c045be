#pragma once
#include "engine/Component.h"

// Turns its object clockwise at a steady pace of real time, so a waiting spinner turns while the game is paused.
class Spinner : public engine::Component {
public:
    float degreesPerSecond = 300.0f;

protected:
    void OnUpdate() override;
};
