#pragma once
#include <string>
#include <string_view>

#include "engine/Selectable.h"
#include "engine/UIEvent.h"

namespace engine {

class Graphic;
class Text;

// A one-line text field. Clicking it starts editing (SDL text input; the on-screen keyboard on a phone): typed
// text is appended, Backspace removes the last character, Return (or pressing anywhere else, or the field
// going inactive) ends the edit. Every change of the text, typed or set from code with SetText, fires
// onValueChanged with the new text; a handler may set the text again (the username filter does), which fires
// it again. Ending an edit fires onEndEdit with the text. Setting the text it already has fires nothing.
class InputField : public Selectable {
public:
    Text* textComponent = nullptr;  // shows the text; null: the first Text among the field's children
    Graphic* placeholder = nullptr; // shown while the text is empty and the field not focused
    int characterLimit = 0;         // in characters (code points); 0: none
    UIEvent<const std::string&> onValueChanged;
    UIEvent<const std::string&> onEndEdit;

    const std::string& text() const { return value; }
    void SetText(std::string_view newText);
    void SetTextWithoutNotify(std::string_view newText);

    bool isFocused() const { return focused; }
    void ActivateInputField();
    // Ends the edit (fires onEndEdit) when the field is focused.
    void DeactivateInputField();
    // The field being edited, or null.
    static InputField* Focused();

    // Typing into the field (the UI feeds the focused field; tests may call these directly).
    void AppendText(std::string_view utf8);
    void Backspace();

protected:
    void OnCreate() override;
    void OnDisable() override;
    void OnDestroy() override;
    void OnLateUpdate() override;
    void OnPointerClick(const PointerEvent& event) override;

private:
    std::string Limited(std::string_view text) const;
    void RefreshDisplay();

    std::string value;
    std::string shown;
    bool focused = false;
};

}  // namespace engine
