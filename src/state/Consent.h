#pragma once
#include <optional>
#include <string_view>

// The player's answer to the privacy prompt: may adverts and analytics be personalised? Stored in the
// encrypted store under "consent" as "yes" or "no"; absent (or any other text) means not answered yet.
// Until the player says yes, adverts are requested non-personalised and product analytics collects nothing.
// Main thread only.
class Consent {
public:
    enum class Answer { Unanswered, Yes, No };

    static constexpr std::string_view key = "consent";

    static Answer Get();
    // Unanswered removes the stored answer (the prompt shows again at the next start).
    static void Set(Answer answer);
    static bool Answered() { return Get() != Answer::Unanswered; }
    // Only an explicit yes allows personalisation.
    static bool Personalised() { return Get() == Answer::Yes; }

    // "yes" / "no" (the stored and command-line forms); anything else: none.
    static std::optional<Answer> Parse(std::string_view text);
    static const char* Name(Answer answer);  // "yes", "no", "unanswered"
};
