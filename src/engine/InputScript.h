#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/InputEvent.h"

namespace engine {

// A script of player input, one command a line; "#" starts a comment (at the start of a line or after a
// space). Coordinates are screen pixels from the top-left corner, as read off a screenshot; times are seconds.
//   wait S                  do nothing for S seconds
//   tap X Y                 press at (X, Y), release in the next frame
//   hold X Y S              press at (X, Y), release S seconds later
//   swipe X1 Y1 X2 Y2 S     press at (X1, Y1), move in a straight line to (X2, Y2) over S seconds, release
//   click NAME              press and release on the centre of the active UI object named NAME (rest of the line)
//   screenshot PATH         save the frame as a PNG when it has been drawn
//   type TEXT               type TEXT into the focused text field
//   key return|backspace|escape
//   lowmemory               the system's low-memory warning
//   quit                    end the game
class InputScript {
public:
    struct Command {
        enum class Kind { Wait, Tap, Hold, Swipe, Click, Screenshot, Type, Key, LowMemory, Quit };
        Kind kind = Kind::Wait;
        int line = 0;
        float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        double seconds = 0;
        std::string argument;  // name, path or text
        KeyCode key = KeyCode::Return;
        std::string source;    // the line as written, without its comment
    };
    struct Error {
        int line = 0;  // 0: the file itself
        std::string reason;
    };

    static std::optional<InputScript> Parse(std::string_view text, Error& error);
    static std::optional<InputScript> Load(const std::filesystem::path& file, Error& error);

    const std::vector<Command>& Commands() const { return commands; }

private:
    std::vector<Command> commands;
};

}  // namespace engine
