#include "scene/LevelNumber.h"

#include <string>

#include "engine/Text.h"
#include "state/Global.h"

void LevelNumber::OnEnable() {
    if (text) text->SetText(std::to_string(Global::level()));
}
