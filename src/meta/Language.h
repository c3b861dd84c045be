#pragma once
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

// The texts of the current language. Every text the player reads comes from a key of this table.
// Static; main thread only. The table is loaded on first use from the stored language (or the device's
// default) and replaced whole at every switch.
class Language {
public:
    // Makes langCode the current language: loads "Localization/Lang_<code>", stores the code as the player's
    // language and tells the hub, when there is one, to refresh every label. A file that is missing, empty or
    // not XML is logged and the built-in English texts stand in for it.
    static void SwitchLanguage(std::string_view langCode);
    // The text of key, or "!!!" + key + "!!!" when the table has no such key.
    static std::string Get(std::string_view key);
    // The text of key in the table, null when it has none; finding it allocates nothing.
    static const std::string* Find(std::string_view key);
    static const std::string& currentLanguage();

    // Called after every switch (the hub registers its LanguageChanged here). Null while no hub exists.
    static void SetLanguageChangedHandler(std::function<void()> handler);
    // The entries of a language file's XML text (key: the first attribute of each <entry>, value: its trimmed,
    // unescaped text). False with a reason when the text is not XML; entries then stays empty.
    static bool ParseEntries(std::string_view xml, std::unordered_map<std::string, std::string>& entries,
                             std::string& error);
    // The English language file built into the game.
    static std::string_view BuiltInTexts();
    // Tests only: forgets the table so the next use starts up again.
    static void ResetForTests();

private:
    static void EnsureStarted();
    static void DoSwitch(std::string_view newLang);
    static std::optional<std::string> GetLanguageFileContents();

    static inline std::unordered_map<std::string, std::string> currentEntrySheets;
    static inline std::string currentLanguageCode;
    static inline bool started = false;
    static inline std::function<void()> languageChanged;
};
