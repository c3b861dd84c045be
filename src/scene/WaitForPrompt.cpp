/*
 * Runs the armed action once, when no prompt is active.
 */
#include "scene/WaitForPrompt.h"

#include "engine/GameObject.h"

void WaitForPrompt::OnLateUpdate() {
    if (!armed || (prompt && prompt->activeInHierarchy())) return;
    // Disarmed before the call, so an action that arms this again keeps its new request.
    armed = false;
    if (action) action();
}
