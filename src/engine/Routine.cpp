#include "engine/Routine.h"

#include <exception>
#include <string>

#include "engine/Log.h"
#include "engine/Scene.h"

namespace engine {

void Routine::promise_type::unhandled_exception() noexcept {
    try {
        std::rethrow_exception(std::current_exception());
    } catch (const std::exception& e) {
        Log::Error(std::string("#Routine: a routine failed: ") + e.what());
    } catch (...) {
        Log::Error("#Routine: a routine failed");
    }
}

Routine& Routine::operator=(Routine&& other) noexcept {
    if (this != &other) {
        if (handle) handle.destroy();
        handle = std::exchange(other.handle, {});
    }
    return *this;
}

Routine::~Routine() {
    if (handle) handle.destroy();
}

namespace {
void Suspend(Routine::Handle handle, Routine::WaitKind kind, double seconds) {
    auto& promise = handle.promise();
    promise.waitKind = kind;
    if (!promise.scene) return;
    const Time& time = promise.scene->GetTime();
    promise.waitFrame = time.frameCount;
    if (kind == Routine::WaitKind::GameSeconds) promise.resumeAt = time.time + seconds;
    if (kind == Routine::WaitKind::RealSeconds) promise.resumeAt = time.unscaledTime + seconds;
}
}  // namespace

void WaitForSeconds::await_suspend(Routine::Handle handle) const noexcept {
    Suspend(handle, Routine::WaitKind::GameSeconds, seconds);
}
void WaitForRealSeconds::await_suspend(Routine::Handle handle) const noexcept {
    Suspend(handle, Routine::WaitKind::RealSeconds, seconds);
}
void NextFrame::await_suspend(Routine::Handle handle) const noexcept {
    Suspend(handle, Routine::WaitKind::NextFrame, 0.0);
}
void EndOfFrame::await_suspend(Routine::Handle handle) const noexcept {
    Suspend(handle, Routine::WaitKind::EndOfFrame, 0.0);
}

}  // namespace engine
