/*
 * Owns the started routines and resumes those whose wait is over, once per entry in a pass.
 * Routines may start or stop others while they run, so stopping only marks an entry, and Sweep
 * destroys marked ones when no pass is under way. passDepth counts the nested passes, including
 * the first run inside Start. Entries keep their start order, which is also the order of
 * resumption.
 */
#include "engine/RoutineScheduler.h"

#include <algorithm>

#include "engine/Time.h"

namespace engine {

RoutineScheduler::~RoutineScheduler() { Clear(); }

uint64_t RoutineScheduler::Start(Component* owner, Routine routine) {
    Routine::Handle handle = routine.Release();
    if (!handle) return 0;
    handle.promise().scene = &scene;
    uint64_t id = nextId++;
    entries.push_back({id, owner, handle, false, false});
    ++passDepth;
    ResumeEntry(entries.size() - 1);
    --passDepth;
    Sweep();
    // A routine that finished or was stopped during its first run gives 0, the same as an empty
    // one.
    return IsRunning(id) ? id : 0;
}

void RoutineScheduler::Stop(uint64_t id) {
    for (auto& entry : entries) {
        if (entry.id == id) entry.stopped = true;
    }
    Sweep();
}

void RoutineScheduler::StopAll(const Component* owner) {
    for (auto& entry : entries) {
        if (entry.owner == owner) entry.stopped = true;
    }
    Sweep();
}

bool RoutineScheduler::IsRunning(uint64_t id) const {
    return std::any_of(entries.begin(), entries.end(),
                       [&](const Entry& e) { return e.id == id && !e.stopped && !e.handle.done(); });
}

size_t RoutineScheduler::Count(const Component* owner) const {
    return std::count_if(entries.begin(), entries.end(), [&](const Entry& e) {
        return !e.stopped && !e.handle.done() && (owner == nullptr || e.owner == owner);
    });
}

bool RoutineScheduler::IsDue(const Routine::promise_type& promise, const Time& time, bool endOfFrame) const {
    // Sums of frame times miss round values by a little: a wait due at 0.3 resumes at 0.2999995
    // instead of a frame later.
    constexpr double tolerance = 1e-6;
    using Kind = Routine::WaitKind;
    switch (promise.waitKind) {
        case Kind::EndOfFrame: return endOfFrame;
        case Kind::NextFrame: return !endOfFrame && time.frameCount > promise.waitFrame;
        case Kind::GameSeconds: return !endOfFrame && time.time + tolerance >= promise.resumeAt;
        case Kind::RealSeconds: return !endOfFrame && time.unscaledTime + tolerance >= promise.resumeAt;
        // ResumeEntry sets this kind before resuming, so a routine is due again only after a new
        // co_await has set another.
        case Kind::None: return false;
    }
    return false;
}

void RoutineScheduler::ResumeEntry(size_t index) {
    // The handle is copied because a routine that starts another can make the vector reallocate,
    // which would leave a reference to the entry dangling.
    Routine::Handle handle = entries[index].handle;
    entries[index].running = true;
    handle.promise().waitKind = Routine::WaitKind::None;
    handle.resume();
    // The vector may have grown while the routine ran; re-index.
    entries[index].running = false;
    if (handle.done()) entries[index].stopped = true;
}

void RoutineScheduler::ResumeFrame(const Time& time) {
    ++passDepth;
    const size_t count = entries.size();  // routines started during the pass wait for the next one
    for (size_t i = 0; i < count; ++i) {
        if (entries[i].stopped || entries[i].running) continue;
        if (IsDue(entries[i].handle.promise(), time, false)) ResumeEntry(i);
    }
    --passDepth;
    Sweep();
}

void RoutineScheduler::ResumeEndOfFrame(const Time& time) {
    ++passDepth;
    const size_t count = entries.size();
    for (size_t i = 0; i < count; ++i) {
        if (entries[i].stopped || entries[i].running) continue;
        if (IsDue(entries[i].handle.promise(), time, true)) ResumeEntry(i);
    }
    --passDepth;
    Sweep();
}

bool RoutineScheduler::WaitsForEndOfFrame() const {
    for (const Entry& e : entries) {
        if (!e.stopped && !e.handle.done() && e.handle.promise().waitKind == Routine::WaitKind::EndOfFrame) return true;
    }
    return false;
}

// Does nothing during a pass, since erasing entries would shift the indices the pass is using.
void RoutineScheduler::Sweep() {
    if (passDepth > 0) return;
    // Kept entries close up in order (by hand: std::stable_partition takes a temporary buffer from the heap).
    size_t kept = 0;
    for (size_t i = 0; i < entries.size(); ++i) {
        // A running entry stays even when stopped: a coroutine may be destroyed only while it is
        // suspended. With A, B and C and only B stopped, C swaps into B's place and B is destroyed
        // from the end.
        if (entries[i].stopped && !entries[i].running) continue;
        if (kept != i) std::swap(entries[kept], entries[i]);
        ++kept;
    }
    for (size_t i = kept; i < entries.size(); ++i) entries[i].handle.destroy();
    entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(kept), entries.end());
}

void RoutineScheduler::Clear() {
    for (auto& entry : entries) entry.stopped = true;
    // Sweep would return at once at a depth above zero, so the depth is set aside and then
    // restored for the pass that will count it down.
    int depth = passDepth;
    passDepth = 0;
    Sweep();
    passDepth = depth;
}

}  // namespace engine
