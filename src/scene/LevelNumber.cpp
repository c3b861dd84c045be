/*
 * Each enable reads the global level afresh and derives both the number and the "map_" language
 * key from it.
 */
#include "scene/LevelNumber.h"

#include <string>

#include "engine/Text.h"
#include "meta/LanguageSetterText.h"
#include "state/Global.h"
#include "state/UtilScript.h"

void LevelNumber::OnEnable() {
    const int level = Global::level();
    if (text) text->SetText(std::to_string(level));
    if (mapName) mapName->SetKey("map_" + std::to_string(UtilScript::GetMapFromLevel(level)));
}

