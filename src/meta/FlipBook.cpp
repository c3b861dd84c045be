/*
 * Each enabling starts an endless routine that walks a private copy of moves, so changing moves
 * during a pass cannot upset the loop.
 */
#include "meta/FlipBook.h"

void FlipBook::OnCreate() { changeWFS.emplace(changeMS); }

void FlipBook::OnEnable() { StartRoutine(ChangeSprite()); }

void FlipBook::OnDisable() { StopAllRoutines(); }

engine::Routine FlipBook::ChangeSprite() {
    while (true) {
        pass = moves;  // the copy reuses its storage
        for (int index : pass) {
            ShowPose(index);
            co_await *changeWFS;
        }
        if (pass.empty()) co_await *changeWFS;
    }
}
