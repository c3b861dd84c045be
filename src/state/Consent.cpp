/*
 * Maps the answer to and from its stored text through one pair of functions, so Set writes only
 * words that Parse accepts.
 */
#include "state/Consent.h"

#include <string>

#include "state/SecuredPrefs.h"

Consent::Answer Consent::Get() {
    return Parse(SecuredPrefs::GetString(key)).value_or(Answer::Unanswered);
}

void Consent::Set(Answer answer) {
    // "unanswered" is never stored: removing the key makes the next Get fall back to Unanswered.
    if (answer == Answer::Unanswered) {
        SecuredPrefs::DeleteKey(key);
        return;
    }
    SecuredPrefs::SetString(key, Name(answer));
}

std::optional<Consent::Answer> Consent::Parse(std::string_view text) {
    if (text == "yes") return Answer::Yes;
    if (text == "no") return Answer::No;
    return std::nullopt;
}

const char* Consent::Name(Answer answer) {
    switch (answer) {
        case Answer::Yes:
            return "yes";
        case Answer::No:
            return "no";
        case Answer::Unanswered:
            break;
    }
    return "unanswered";
}
