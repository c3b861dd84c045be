#pragma once
#include "engine/Selectable.h"
#include "engine/UIEvent.h"

namespace engine {

// A push button. A click (pointer down and up on the button) fires onClick while the button is interactable.
// The scene sets the click actions; code fires them with Invoke (whatever the button's state, as the hub's
// invoker buttons need) or clicks like a player with Click.
class Button : public Selectable {
public:
    UIEvent<> onClick;

    // Fires the click actions now.
    void Invoke() { onClick.Invoke(); }
    // A player's click: when interactable, the pointer's down, up and click events go to the components of the
    // button's object (so press animations and sounds react too) and the click fires the actions.
    // False when the button is not interactable.
    bool Click();

protected:
    void OnPointerClick(const PointerEvent& event) override;
};

}  // namespace engine
