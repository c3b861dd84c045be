/*
 * The total is read only on enabling; a change while shown waits for the next enable.
 */
#include "scene/TrophyTotal.h"

#include "engine/Text.h"
#include "state/Global.h"
#include "state/UtilScript.h"

void TrophyTotal::OnEnable() {
    if (text) text->SetText(UtilScript::FormatAsDotted(Global::totalTrophy()));
}
