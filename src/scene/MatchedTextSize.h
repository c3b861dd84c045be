#pragma once
#include <string>
#include <vector>

#include "engine/Component.h"

namespace engine {
class Text;
}

// Draws a set of best-fit texts that read as one list (a legend's entries) at one size: the largest at which each of
// them fits its box, so none stands out larger than the others. Looked at after each frame's updates; the sizes are
// searched again only when a text or a box changes (a language switch), so a frame that changes nothing costs a
// comparison per text and allocates nothing.
class MatchedTextSize : public engine::Component {
public:
    std::vector<engine::Text*> texts;  // set before the first frame; their resizeTextMaxSize is each one's own cap

protected:
    void OnEnable() override { Match(); }
    void OnLateUpdate() override { Match(); }

private:
    void Match();

    struct Seen {
        std::string text;
        float width = -1, height = -1;
        int cap = 0;  // the text's own largest size
    };
    std::vector<Seen> seen;
};
