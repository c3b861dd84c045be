/*
 * Collects timed callbacks in entries under the mutex and runs the due ones from RunPending. Each
 * post stores a due time and a sequence number; RunPending moves what is due into running, sorts
 * it and calls it. The queue's clock is the realTime of the last run, and PostAfter counts its
 * delay from there.
 */
#include "engine/MainThreadQueue.h"

#include <algorithm>

namespace engine {

void MainThreadQueue::Post(Callback callback) {
    std::lock_guard lock(mutex);
    // Due at 0.0, so it runs ahead of entries with a later due time.
    entries.push_back({0.0, nextSequence++, std::move(callback)});
}

void MainThreadQueue::PostAfter(double realSeconds, Callback callback) {
    std::lock_guard lock(mutex);
    entries.push_back({lastRealTime + realSeconds, nextSequence++, std::move(callback)});
}

void MainThreadQueue::PostAt(double realTime, Callback callback) {
    std::lock_guard lock(mutex);
    entries.push_back({realTime, nextSequence++, std::move(callback)});
}

double MainThreadQueue::Now() const {
    std::lock_guard lock(mutex);
    return lastRealTime;
}

void MainThreadQueue::RunPending(double realTime) {
    {
        std::lock_guard lock(mutex);
        lastRealTime = realTime;
        running.clear();
        // Take everything that is due now; later posts (including those made by the callbacks) wait.
        // Split by hand, keeping the order: std::stable_partition takes a temporary buffer from the heap.
        size_t kept = 0;
        for (size_t i = 0; i < entries.size(); ++i) {
            // The 1e-9 lets a due time that rounding left just above realTime run now, not a frame
            // later.
            if (entries[i].dueRealTime > realTime + 1e-9) {
                if (kept != i) entries[kept] = std::move(entries[i]);
                ++kept;
            } else {
                running.push_back(std::move(entries[i]));
            }
        }
        entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(kept), entries.end());
    }
    // std::sort is not stable, so the sequence number keeps posting order among equal due times.
    std::sort(running.begin(), running.end(), [](const Entry& a, const Entry& b) {
        if (a.dueRealTime != b.dueRealTime) return a.dueRealTime < b.dueRealTime;
        return a.sequence < b.sequence;
    });
    // The mutex is released by now: it is not recursive, and a callback that posts would lock it
    // again.
    for (auto& entry : running) {
        if (entry.callback) entry.callback();
    }
    running.clear();
}

size_t MainThreadQueue::PendingCount() const {
    std::lock_guard lock(mutex);
    return entries.size();
}

void MainThreadQueue::Clear() {
    std::lock_guard lock(mutex);
    // Entries already moved to running are not affected and still run.
    entries.clear();
}

MainThreadQueue& MainThreadQueue::Main() {
    static MainThreadQueue queue;
    return queue;
}

}  // namespace engine
