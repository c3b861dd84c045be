/*
 * Edits one string and mirrors it into the text component and placeholder. Typing and Backspace
 * both go through SetText, which limits, compares, stores, redraws and then notifies. A file-wide
 * pointer holds the one field being edited, and the text-input request in Input::Main is switched
 * along with it.
 */
#include "engine/InputField.h"

#include "engine/GameObject.h"
#include "engine/Graphic.h"
#include "engine/Input.h"
#include "engine/Scene.h"
#include "engine/Text.h"

namespace engine {
namespace {
InputField* focusedField = nullptr;

// UTF-8 bytes after the first of a character have the form 10xxxxxx. In é (C3 A9) only A9 matches.
bool IsContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }
}  // namespace

InputField* InputField::Focused() { return focusedField; }

void InputField::OnCreate() {
    Selectable::OnCreate();
    if (!textComponent) {
        for (GameObject* child : gameObject().children()) {
            if ((textComponent = child->GetComponentInChildren<Text>(true))) break;
        }
    }
    RefreshDisplay();
}

std::string InputField::Limited(std::string_view text) const {
    if (characterLimit <= 0) return std::string(text);
    size_t count = 0, i = 0;
    for (; i < text.size(); ++i) {
        if (!IsContinuation(static_cast<unsigned char>(text[i]))) {
            // Stops at the first byte of the character over the limit, so none is split. With
            // limit 2, "aéb" is cut at byte 3, leaving "aé".
            if (count == static_cast<size_t>(characterLimit)) break;
            ++count;
        }
    }
    return std::string(text.substr(0, i));
}

void InputField::SetTextWithoutNotify(std::string_view newText) {
    value = Limited(newText);
    RefreshDisplay();
}

void InputField::SetText(std::string_view newText) {
    // Copied before value changes, because newText may be a view into value, as it is from
    // Backspace.
    std::string limited = Limited(newText);
    if (limited == value) return;
    value = std::move(limited);
    RefreshDisplay();
    // The handler may set the text again; the copy keeps the argument stable meanwhile.
    const std::string changed = value;
    onValueChanged.Invoke(changed);
}

void InputField::AppendText(std::string_view utf8) {
    if (utf8.empty()) return;
    SetText(value + std::string(utf8));
}

void InputField::Backspace() {
    if (value.empty()) return;
    // Walks back to the last character's first byte: for "aé" end goes from 2 to 1.
    size_t end = value.size() - 1;
    while (end > 0 && IsContinuation(static_cast<unsigned char>(value[end]))) --end;
    SetText(std::string_view(value).substr(0, end));
}

void InputField::ActivateInputField() {
    if (focused || !IsInteractable()) return;
    // The other field ends first, so its request to stop text input comes before this field's
    // request to start it.
    if (focusedField && focusedField != this) focusedField->DeactivateInputField();
    focusedField = this;
    focused = true;
    Input::Main().RequestTextInput(true);
    RefreshDisplay();
}

void InputField::DeactivateInputField() {
    if (!focused) return;
    // Cleared before the handler runs, so a handler that deactivates the field again does not fire
    // onEndEdit twice.
    focused = false;
    if (focusedField == this) {
        focusedField = nullptr;
        Input::Main().RequestTextInput(false);
    }
    RefreshDisplay();
    const std::string ended = value;
    onEndEdit.Invoke(ended);
}

void InputField::OnDisable() {
    Selectable::OnDisable();
    DeactivateInputField();
}

// Keeps the shared pointer from outliving the field. onEndEdit is not fired here.
void InputField::OnDestroy() {
    if (focusedField == this) {
        focusedField = nullptr;
        Input::Main().RequestTextInput(false);
    }
}

void InputField::OnPointerClick(const PointerEvent&) { ActivateInputField(); }

void InputField::OnLateUpdate() { RefreshDisplay(); }

void InputField::RefreshDisplay() {
    if (placeholder) placeholder->SetEnabled(value.empty() && !focused);
    if (!textComponent) return;
    // A caret blinks at the end of the text while editing (real time, so it blinks in a paused game too).
    bool caret = false;
    if (focused && IsCreated()) {
        const double t = scene().GetTime().unscaledTime;
        // Half-second phases: at 1.3 s the value is 2 and the caret shows, at 1.6 s it is 3 and
        // hidden.
        caret = static_cast<long long>(t * 2.0) % 2 == 0;
    }
    if (caret) {
        shown.assign(value);
        shown.push_back('|');
        if (textComponent->text != shown) textComponent->text = shown;
    } else if (textComponent->text != value) {
        textComponent->text = value;
    }
}

}  // namespace engine
