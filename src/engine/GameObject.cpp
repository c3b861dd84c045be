/*
 * Keeps the object tree and turns changes to it into component hooks. SetActive and SetParent
 * compare activeInHierarchy before and after the change; only a difference in a started scene
 * reaches PropagateActivation, which handles an object's components before its children.
 * AttachComponent does the same catching up for a component that joins an active object. The
 * component loops go by index because a hook may add a component and so move the vector's storage.
 */
#include "engine/GameObject.h"

#include <algorithm>

#include "engine/HookGuard.h"
#include "engine/LayoutRebuilder.h"
#include "engine/RectTransform.h"
#include "engine/Scene.h"

namespace engine {

GameObject::GameObject(Scene& scene, std::string nameValue)
    : name(std::move(nameValue)), owner(scene), transformValue(*this) {}

GameObject::~GameObject() = default;

// Walks up to the root, so one inactive or destroyed ancestor makes the whole branch inactive.
bool GameObject::activeInHierarchy() const {
    for (const GameObject* o = this; o; o = o->parentObject) {
        if (!o->activeFlag || o->destroyed) return false;
    }
    return true;
}

void GameObject::SetActive(bool value) {
    if (activeFlag == value || destroyed) return;
    bool wasActive = activeInHierarchy();
    activeFlag = value;
    LayoutRebuilder::MarkForRebuild(*this);
    bool nowActive = activeInHierarchy();
    // Under an inactive parent both values are false: the flag changes, but no hook runs until the
    // parent becomes active.
    if (wasActive != nowActive && owner.IsStarted()) PropagateActivation(nowActive);
}

void GameObject::PropagateActivation(bool nowActive) {
    if (nowActive) {
        // Components added by a hook during this pass are created by AttachComponent itself.
        for (size_t i = 0; i < components.size(); ++i) {
            Component* c = components[i].get();
            // Leaving here skips the children as well.
            if (!activeInHierarchy()) return;  // a hook deactivated us again
            if (!c->created) {
                // Set before the hook, so an activation nested inside OnCreate cannot create the
                // component twice.
                c->created = true;
                owner.RegisterCreated(c);
                GuardHook("OnCreate", c, [&] { c->OnCreate(); });
            }
            if (activeInHierarchy()) c->Activate();
        }
    } else {
        for (size_t i = 0; i < components.size(); ++i) components[i]->Deactivate();
    }
    for (size_t i = 0; i < childObjects.size(); ++i) {
        GameObject* child = childObjects[i];
        // A child whose own flag is off stays inactive whatever its parent does, so its whole
        // branch is passed over.
        if (child->activeFlag && !child->destroyed) child->PropagateActivation(nowActive);
    }
}

void GameObject::SetParent(GameObject* newParent) {
    if (newParent == parentObject || newParent == this) return;
    for (GameObject* p = newParent; p; p = p->parentObject) {
        if (p == this) return;  // would make a cycle
    }
    bool wasActive = activeInHierarchy();
    // Has to run while parentObject still names the parent that loses the child.
    if (parentObject) LayoutRebuilder::MarkChildLeft(*parentObject);
    // Objects without a parent are listed in the scene's roots, so a move takes this object out of
    // one list and appends it to another.
    auto& oldList = parentObject ? parentObject->childObjects : owner.roots;
    std::erase(oldList, this);
    parentObject = newParent;
    (newParent ? newParent->childObjects : owner.roots).push_back(this);
    LayoutRebuilder::MarkForRebuild(*this);
    bool nowActive = activeInHierarchy();
    if (wasActive != nowActive && owner.IsStarted()) PropagateActivation(nowActive);
}

int GameObject::SiblingIndex() const {
    const auto& list = parentObject ? parentObject->childObjects : owner.roots;
    auto it = std::find(list.begin(), list.end(), this);
    return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

// Searches a child's whole branch before the next sibling: with children A (holding an X) and X,
// the X under A is returned.
GameObject* GameObject::FindChild(std::string_view childName) const {
    for (GameObject* child : childObjects) {
        if (child->name == childName) return child;
        if (GameObject* found = child->FindChild(childName)) return found;
    }
    return nullptr;
}

void GameObject::AttachComponent(std::unique_ptr<Component> component) {
    Component* c = component.get();
    c->owner = this;
    components.push_back(std::move(component));
    // Cached lookups may lack the new component. Clearing keeps the capacity, so the reserve below
    // allocates only while there is less room than typedCacheRoom.
    typedCache.clear();
    if (!rectTransformValue) rectTransformValue = dynamic_cast<RectTransform*>(c);
    LayoutRebuilder::MarkForRebuild(*this);
    if (typedCache.capacity() < typedCacheRoom) typedCache.reserve(typedCacheRoom);
    // Otherwise created stays false, and PropagateActivation creates the component once the object
    // becomes active.
    if (owner.IsStarted() && activeInHierarchy()) {
        c->created = true;
        owner.RegisterCreated(c);
        GuardHook("OnCreate", c, [&] { c->OnCreate(); });
        if (activeInHierarchy()) c->Activate();
    }
}

void GameObject::SendTriggerEnter(Collider2D& other) {
    for (size_t i = 0; i < components.size(); ++i) {
        Component* c = components[i].get();
        // The flag is read just before each call, so a change made by an earlier component's hook
        // already counts for this event.
        if (c->active) GuardHook("OnTriggerEnter", c, [&] { c->OnTriggerEnter(other); });
    }
}

void GameObject::SendPointerDown(const PointerEvent& event) {
    for (size_t i = 0; i < components.size(); ++i) {
        Component* c = components[i].get();
        if (c->active) GuardHook("OnPointerDown", c, [&] { c->OnPointerDown(event); });
    }
}

void GameObject::SendPointerUp(const PointerEvent& event) {
    for (size_t i = 0; i < components.size(); ++i) {
        Component* c = components[i].get();
        if (c->active) GuardHook("OnPointerUp", c, [&] { c->OnPointerUp(event); });
    }
}

void GameObject::SendPointerClick(const PointerEvent& event) {
    for (size_t i = 0; i < components.size(); ++i) {
        Component* c = components[i].get();
        if (c->active) GuardHook("OnPointerClick", c, [&] { c->OnPointerClick(event); });
    }
}

}  // namespace engine
