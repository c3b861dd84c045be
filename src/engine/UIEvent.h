#pragma once
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Log.h"

namespace engine {

// A list of actions that a control fires (a button's click actions, a field's change handlers), set by the
// scene. Invoke runs them in the order they were added; an action that throws is logged and the next one
// still runs. Actions may add or remove actions, or fire the event again, while it runs.
template <typename... Args>
class UIEvent {
public:
    using Action = std::function<void(Args...)>;

    void AddListener(Action action) { actions.push_back(std::make_shared<Action>(std::move(action))); }
    void RemoveAllListeners() { actions.clear(); }
    size_t ListenerCount() const { return actions.size(); }

    void Invoke(Args... args) const {
        for (size_t i = 0; i < actions.size(); ++i) {
            std::shared_ptr<Action> action = actions[i];  // survives its own removal
            if (!action || !*action) continue;
            try {
                (*action)(args...);
            } catch (const std::exception& e) {
                Log::Error(std::string("#UIEvent: an action failed: ") + e.what());
            } catch (...) {
                Log::Error("#UIEvent: an action failed");
            }
        }
    }

private:
    std::vector<std::shared_ptr<Action>> actions;
};

}  // namespace engine
