#pragma once

namespace engine {

struct PointerEvent;

// A UI component that follows a dragging pointer (scroll lists, sliders). The UI finds the nearest one on or
// above the object under the pointer. Unless DragsImmediately, a drag starts once the pointer has moved past
// the drag threshold; it then takes the pointer from the pressed control, which gets its pointer up and no click.
class DragHandler {
public:
    virtual ~DragHandler() = default;
    virtual void OnBeginDrag(const PointerEvent& event) { (void)event; }
    virtual void OnDrag(const PointerEvent& event) = 0;
    virtual void OnEndDrag(const PointerEvent& event) { (void)event; }
    virtual bool DragsImmediately() const { return false; }
    // Whether this handler takes drags now (a disabled list does not).
    virtual bool AcceptsDrag() const { return true; }
};

}  // namespace engine
