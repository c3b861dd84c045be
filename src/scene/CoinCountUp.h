#pragma once
#include <cstdint>
#include <string>

#include "engine/Component.h"

namespace engine {
class Text;
}
class ManagerSound;

// Makes a coin counter count up when coins are paid: the hub writes the new total into the text at once; this
// component, on the same object, notices the change and shows the old total climbing to the new one in `steps`
// steps over `seconds` of real time, with a tick at each step. A smaller total (coins spent) shows at once.
// The total the hub wrote is never lost: the last step shows it exactly. Steps are far apart (never two
// frames in a row), so a counting counter costs little.
class CoinCountUp : public engine::Component {
public:
    engine::Text* text = nullptr;  // (scene) the hub's coin text
    ManagerSound* sound = nullptr; // (scene) the ticks
    float seconds = 0.8f;
    int steps = 8;

    bool Counting() const { return counting; }

protected:
    void OnLateUpdate() override;
    void OnDisable() override;

private:
    void Show(int64_t value);

    bool known = false;
    bool counting = false;
    int64_t shown = 0;
    int64_t from = 0;
    int64_t target = 0;
    int step = 0;
    float elapsed = 0.0f;
    std::string written;  // the text as last written here (or seen from the hub)
};
