#pragma once
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <typeinfo>
#include <utility>
#include <vector>

#include "engine/Component.h"
#include "engine/Transform.h"

namespace engine {

class RectTransform;
class Scene;

// An object of the scene: a name, a tag, an active flag, a parent and children, a transform and components.
// Objects belong to the scene (Scene::CreateObject, Scene::Destroy); components belong to their object.
class GameObject {
public:
    GameObject(Scene& scene, std::string name);
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;
    ~GameObject();

    std::string name;
    std::string tag;

    Scene& scene() const { return owner; }
    Transform& transform() { return transformValue; }
    const Transform& transform() const { return transformValue; }

    bool activeSelf() const { return activeFlag; }
    bool activeInHierarchy() const;
    // Activating creates and enables the components of the hierarchy that become active, parents first;
    // deactivating disables them. Nothing happens when the flag does not change.
    void SetActive(bool value);

    GameObject* parent() const { return parentObject; }
    const std::vector<GameObject*>& children() const { return childObjects; }
    // Keeps the local transform; appends to the new parent's children.
    void SetParent(GameObject* newParent);
    // Index among the siblings (draw order of equal sorting orders).
    int SiblingIndex() const;
    // Depth-first search of the descendants by name.
    GameObject* FindChild(std::string_view childName) const;

    template <typename T, typename... Args>
    T& AddComponent(Args&&... args) {
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *component;
        AttachComponent(std::move(component));
        return ref;
    }
    // The first component of type T (or derived from it). Lookups by type are cached per object (the list of
    // components only grows, and adding one clears the cache): the per-frame walks cost no dynamic_cast.
    template <typename T>
    T* GetComponent() const {
        const std::span<void* const> found = Typed<T>();
        return found.empty() ? nullptr : static_cast<T*>(found.front());
    }
    // Calls visit(T&) for every component of type T, in the order they were added.
    template <typename T, typename Visit>
    void ForEachComponent(Visit&& visit) const {
        const std::span<void* const> found = Typed<T>();
        for (size_t i = 0; i < found.size(); ++i) visit(*static_cast<T*>(found[i]));
    }
    template <typename T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> result;
        for (auto& c : components)
            if (auto* typed = dynamic_cast<T*>(c.get())) result.push_back(typed);
        return result;
    }
    template <typename T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy()) return nullptr;
        if (auto* own = GetComponent<T>()) return own;
        for (auto* child : childObjects)
            if (auto* found = child->GetComponentInChildren<T>(includeInactive)) return found;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& Components() const { return components; }

    // Sends a trigger contact to the active, enabled components of this object.
    void SendTriggerEnter(Collider2D& other);
    void SendPointerDown(const PointerEvent& event);
    void SendPointerUp(const PointerEvent& event);
    void SendPointerClick(const PointerEvent& event);

    bool IsDestroyed() const { return destroyed; }

private:
    friend class Scene;
    friend class LayoutRebuilder;
    void AttachComponent(std::unique_ptr<Component> component);
    template <typename T>
    std::span<void* const> Typed() const {
        const std::type_info* type = &typeid(T);
        for (const TypedComponents& entry : typedCache)
            if (entry.type == type) return entry.View();
        TypedComponents entry;
        entry.type = type;
        for (auto& c : components)
            if (T* typed = dynamic_cast<T*>(c.get())) entry.Add(static_cast<void*>(typed));
        typedCache.push_back(std::move(entry));
        return typedCache.back().View();
    }
    // The components of one type (T* as void*, in component order). One of them, the common case, is kept in place:
    // a first lookup in the middle of a ride takes no heap block (the cache's room is made when components are added).
    struct TypedComponents {
        const std::type_info* type = nullptr;
        void* only = nullptr;           // the single one, while there is just one
        std::vector<void*> components;  // all of them, once there are two or more
        void Add(void* component) {
            if (!only && components.empty()) {
                only = component;
                return;
            }
            if (components.empty()) components.push_back(only);
            components.push_back(component);
            only = nullptr;
        }
        std::span<void* const> View() const {
            if (!components.empty()) return components;
            return only ? std::span<void* const>(&only, 1) : std::span<void* const>();
        }
    };
    // Types looked up per object before the cache grows: room for those of a busy object (the rider: its body,
    // collider and feel, the renderer, camera and canvas the systems look for, its tweens' link), so that a type
    // first looked up mid-ride (the body, when the first peak switches the collider on again) takes no new block.
    static constexpr size_t typedCacheRoom = 8;
    mutable std::vector<TypedComponents> typedCache;
    void PropagateActivation(bool nowActive);

    Scene& owner;
    Transform transformValue;
    bool activeFlag = true;
    bool destroyed = false;
    RectTransform* rectTransformValue = nullptr;  // the first one added: the layout's marks find it without a lookup
    GameObject* parentObject = nullptr;
    std::vector<GameObject*> childObjects;
    std::vector<std::unique_ptr<Component>> components;
};

// Shows or hides an object that a scene field may leave empty.
inline void SetActiveIfPresent(GameObject* object, bool active) {
    if (object) object->SetActive(active);
}

}  // namespace engine
