#pragma once
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace engine {

class Component;

// Calls of a component's own operation after a delay of game time. The operation is identified by its member
// pointer (type-safe; the name is kept for log lines). Due calls run once per frame, after the per-frame
// updates, in order of due time, then of scheduling. A call scheduled while the due calls run waits for the
// next frame's run even when its delay is 0. Game time stands still at time scale 0, and so do these calls.
class DeferredCalls {
public:
    using Method = void (Component::*)();
    // Room for this many pending calls is made up front, so scheduling allocates nothing in play.
    static constexpr size_t reserved = 256;

    DeferredCalls();

    void Add(Component* owner, Method method, std::string_view name, double dueTime);
    // Cancels the pending calls of one operation, or of every operation of the owner.
    void Cancel(const Component* owner, Method method);
    void CancelAll(const Component* owner);
    bool IsPending(const Component* owner, Method method) const;
    bool IsPending(const Component* owner) const;
    size_t Count() const { return entries.size(); }

    void RunDue(double gameTime);
    void Clear() { entries.clear(); }

private:
    struct Entry {
        Component* owner;
        Method method;
        std::string_view name;
        double dueTime;
        uint64_t sequence;
    };
    std::vector<Entry> entries;
    std::vector<Entry> due;
    uint64_t nextSequence = 0;
};

}  // namespace engine
