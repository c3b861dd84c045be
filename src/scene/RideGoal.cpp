#include "scene/RideGoal.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "engine/GameObject.h"
#include "engine/Graphic.h"
#include "engine/Time.h"
#include "engine/RectTransform.h"
#include "engine/Text.h"
#include "engine/Transform.h"
#include "meta/Language.h"
#include "ride/ControllerPlayerSP.h"
#include "state/Global.h"

namespace {
// A localised text with one number: the parts before and after its "{0}".
void SplitAtNumber(const std::string& text, std::string& before, std::string& after) {
    const size_t at = text.find("{0}");
    before = at == std::string::npos ? text : text.substr(0, at);
    after = at == std::string::npos ? std::string() : text.substr(at + 3);
}
}  // namespace

void RideGoal::OnEnable() {
    wasFinished = false;
    lastPeak = 0;
    StartRun();
}

void RideGoal::StartRun() {
    if (!player) return;
    level = player->currentLevel > 0 ? player->currentLevel : Global::level();
    finishY = level * 10 + 10;
    best = Global::bestAltitudes().At(level);
    startBest = best;
    beaten = false;
    std::string before, after;
    SplitAtNumber(Language::Get("hud_level"), before, after);
    levelPart = before + std::to_string(level) + after + "  \xc2\xb7  ";
    SplitAtNumber(Language::Get("hud_to_go"), leftBefore, leftAfter);
    composed.reserve(levelPart.size() + leftBefore.size() + leftAfter.size() + 16);
    shownLeft = -1;
    ShowGoal(finishY);
    PlaceMark();
    newBestLeft = 0.0f;
    ShowNewBest(1.0f);
    // Drawn all but clear in the frame the run starts, so its letters are laid out before the moment comes.
    if (newBest) newBest->color.a = 1.0f / 255.0f;
    readyingFrames = 2;  // this frame's update may come after this, the drawing after both
}

// t from 0 (the moment starts) to 1 (over, clear): it swells in past full size, holds, then fades.
void RideGoal::ShowNewBest(float t) {
    if (!newBest) return;
    t = std::clamp(t, 0.0f, 1.0f);
    const float pop = std::min(1.0f, t / 0.15f);
    const float scale = t >= 1.0f ? 1.0f : 0.5f + 0.7f * pop - 0.2f * pop * pop;
    newBest->transform().localScale = {scale, scale, 1.0f};
    newBest->color.a = t < 0.7f ? 1.0f : std::max(0.0f, (1.0f - t) / 0.3f);
}

void RideGoal::ShowGoal(int metresLeft) {
    metresLeft = std::max(0, metresLeft);
    if (metresLeft == shownLeft || !goalText) return;
    shownLeft = metresLeft;
    char number[16];
    const auto end = std::to_chars(number, number + sizeof(number), metresLeft).ptr;
    composed.assign(levelPart);
    composed.append(leftBefore);
    composed.append(number, static_cast<size_t>(end - number));
    composed.append(leftAfter);
    goalText->SetText(composed);
}

void RideGoal::PlaceMark() {
    if (!bestMark) return;
    const float seen = best > 0 ? 1.0f : 0.0f;
    if (bestMarkLine) bestMarkLine->color.a = seen;
    if (bestMarkText) bestMarkText->color.a = seen;
    const float share = finishY > 0 ? std::clamp(static_cast<float>(best) / static_cast<float>(finishY), 0.0f, 1.0f) : 0.0f;
    bestMark->SetAnchor({0.5f, share});
    bestMark->SetAnchoredPosition({0.0f, 0.0f});
}

void RideGoal::EndRun() {
    DMBestAltitude stored = Global::bestAltitudes();
    if (stored.Raise(level, player->bestPeakY)) Global::BestAltitudesSet(stored);
    best = std::max(best, stored.At(level));
    PlaceMark();
}

void RideGoal::OnUpdate() {
    if (!player) return;
    // The controller's reset starts its best peak afresh: a new run (the same level again, or the next).
    if (player->bestPeakY < lastPeak || (player->currentLevel != level && !player->isFinished)) StartRun();
    lastPeak = player->bestPeakY;
    if (player->isFinished && !wasFinished) EndRun();
    wasFinished = player->isFinished;
    if (readyingFrames > 0 && --readyingFrames == 0 && newBestLeft <= 0.0f) ShowNewBest(1.0f);
    if (newBestLeft > 0.0f) {
        newBestLeft = std::max(0.0f, newBestLeft - time().deltaTime);
        ShowNewBest(1.0f - newBestLeft / newBestSeconds);
    }
    if (player->isFinished) return;

    const float y = player->transform().Position().y;
    const int metres = static_cast<int>(std::lround(y));
    ShowGoal(finishY - metres);
    if (!beaten && startBest > 0 && metres > startBest && metres < finishY) {
        beaten = true;
        newBestLeft = newBestSeconds;
        ShowNewBest(0.0f);
    }
}
