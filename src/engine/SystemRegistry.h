#pragma once
#include <algorithm>
#include <utility>
#include <vector>

namespace engine {

class Scene;

// Which system of one kind serves which scene. A system adds itself when it is attached to a scene and removes
// itself when it is destroyed or its scene ends; components find their scene's system through Find. Main thread only.
template <typename System>
class SystemRegistry {
public:
    static void Add(const Scene* scene, System* system) {
        Remove(system);
        entries.emplace_back(scene, system);
    }
    static void Remove(const System* system) {
        std::erase_if(entries, [&](const auto& e) { return e.second == system; });
    }
    static System* Find(const Scene* scene) {
        for (auto it = entries.rbegin(); it != entries.rend(); ++it)
            if (it->first == scene) return it->second;
        return nullptr;
    }
    static bool IsLive(const System* system) {
        return std::any_of(entries.begin(), entries.end(), [&](const auto& e) { return e.second == system; });
    }
    template <typename Visit>
    static void ForEach(Visit visit) {
        for (size_t i = 0; i < entries.size(); ++i) visit(*entries[i].second);
    }

private:
    static inline std::vector<std::pair<const Scene*, System*>> entries;
};

}  // namespace engine
