#pragma once
#include <memory>
#include <utility>

#include "engine/MainThreadQueue.h"

namespace platform {

// Runs fn(target) on the main thread, from engine::MainThreadQueue::Main(), after delayRealSeconds of the
// engine's real clock (0: the next run of the queue), provided the target still exists then. Any thread.
template <class Target, class Fn>
void PostToMain(std::weak_ptr<Target> target, double delayRealSeconds, Fn fn) {
    auto callback = [target = std::move(target), fn = std::move(fn)]() mutable {
        if (auto alive = target.lock()) fn(*alive);
    };
    if (delayRealSeconds > 0.0) {
        engine::MainThreadQueue::Main().PostAfter(delayRealSeconds, std::move(callback));
    } else {
        engine::MainThreadQueue::Main().Post(std::move(callback));
    }
}

}  // namespace platform
