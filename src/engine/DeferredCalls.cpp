#include "engine/DeferredCalls.h"

#include <algorithm>
#include <exception>
#include <string>

#include "engine/Component.h"
#include "engine/Log.h"

namespace engine {

DeferredCalls::DeferredCalls() {
    entries.reserve(reserved);
    due.reserve(reserved);
}

void DeferredCalls::Add(Component* owner, Method method, std::string_view name, double dueTime) {
    entries.push_back({owner, method, name, dueTime, nextSequence++});
}

void DeferredCalls::Cancel(const Component* owner, Method method) {
    std::erase_if(entries, [&](const Entry& e) { return e.owner == owner && e.method == method; });
    std::erase_if(due, [&](const Entry& e) { return e.owner == owner && e.method == method; });
}

void DeferredCalls::CancelAll(const Component* owner) {
    std::erase_if(entries, [&](const Entry& e) { return e.owner == owner; });
    std::erase_if(due, [&](const Entry& e) { return e.owner == owner; });
}

bool DeferredCalls::IsPending(const Component* owner, Method method) const {
    auto match = [&](const Entry& e) { return e.owner == owner && e.method == method; };
    return std::any_of(entries.begin(), entries.end(), match) || std::any_of(due.begin(), due.end(), match);
}

bool DeferredCalls::IsPending(const Component* owner) const {
    auto match = [&](const Entry& e) { return e.owner == owner; };
    return std::any_of(entries.begin(), entries.end(), match) || std::any_of(due.begin(), due.end(), match);
}

void DeferredCalls::RunDue(double gameTime) {
    constexpr double tolerance = 1e-6;
    // Split and order by hand: std::stable_partition and std::stable_sort take temporary buffers from the heap.
    // (due time, sequence) is a total order, so any sort gives the same order.
    due.clear();
    size_t kept = 0;
    for (size_t i = 0; i < entries.size(); ++i) {
        if (entries[i].dueTime > gameTime + tolerance) {
            entries[kept++] = entries[i];
        } else {
            due.push_back(entries[i]);
        }
    }
    entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(kept), entries.end());
    std::sort(due.begin(), due.end(), [](const Entry& a, const Entry& b) {
        return a.dueTime != b.dueTime ? a.dueTime < b.dueTime : a.sequence < b.sequence;
    });
    // A call may cancel later ones of this run (Cancel removes them from `due` too), so walk by index.
    while (!due.empty()) {
        Entry entry = due.front();
        due.erase(due.begin());
        try {
            (entry.owner->*entry.method)();
        } catch (const std::exception& e) {
            Log::Error("#DeferredCalls: " + std::string(entry.name) + " failed: " + e.what());
        } catch (...) {
            Log::Error("#DeferredCalls: " + std::string(entry.name) + " failed");
        }
    }
}

}  // namespace engine
