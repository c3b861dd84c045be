/*
 * Keeps the text table of one language and answers lookups by key. The first lookup goes through
 * EnsureStarted, which loads the stored or default language, while SwitchLanguage loads a given
 * one directly. Both end in DoSwitch, which refills the table, stores the code and then calls the
 * registered handler.
 */
#include "meta/Language.h"

#include <pugixml.hpp>

#include "engine/TextResources.h"
#include "meta/StringExtensions.h"
#include "state/Global.h"
#include "state/UtilScript.h"

namespace {
constexpr const char* logTag = "Language";
}  // namespace

void Language::EnsureStarted() {
    if (started) return;
    // Set before DoSwitch, because the handler it calls may look up texts and would otherwise
    // start the load again.
    started = true;
    std::string stored = Global::clientLanguage();
    DoSwitch(stored.empty() ? Global::defaultClientLanguage() : stored);
}

void Language::SwitchLanguage(std::string_view langCode) {
    // Keeps a later first lookup from loading the stored language a second time.
    started = true;
    DoSwitch(langCode);
}

void Language::DoSwitch(std::string_view newLang) {
    currentEntrySheets.clear();
    currentLanguageCode = StringExtensions::ToLower(newLang);
    std::string contents = GetLanguageFileContents();
    std::string error;
    if (!contents.empty() && !ParseEntries(contents, currentEntrySheets, error)) {
        // A damaged file leaves the table empty: every label shows its framed key.
        UtilScript::LogError(logTag, "Language file is not valid XML: " + error);
    }
    Global::SetClientLanguage(currentLanguageCode);
    // Runs last, so labels that refresh themselves here already read the new table and code.
    if (languageChanged) languageChanged();
}

bool Language::ParseEntries(std::string_view xml, std::unordered_map<std::string, std::string>& entries,
                            std::string& error) {
    entries.clear();
    pugi::xml_document document;
    pugi::xml_parse_result parsed = document.load_buffer(xml.data(), xml.size());
    if (!parsed) {
        error = parsed.description();
        return false;
    }
    for (pugi::xpath_node node : document.select_nodes("//entry")) {
        pugi::xml_node entry = node.node();
        pugi::xml_attribute first = entry.first_attribute();
        // An entry without attributes has no key and is skipped; when a key occurs twice, the
        // later entry wins.
        if (!first) continue;
        entries[first.value()] = StringExtensions::UnescapeXML(StringExtensions::Trim(entry.text().get()));
    }
    return true;
}

std::string Language::GetLanguageFileContents() {
    return engine::TextResources::Load("Localization/Lang_" + currentLanguageCode).value_or("");
}

std::string Language::Get(std::string_view key) {
    EnsureStarted();
    auto it = currentEntrySheets.find(std::string(key));
    if (it == currentEntrySheets.end()) return "!!!" + std::string(key) + "!!!";
    return it->second;
}

const std::string& Language::currentLanguage() {
    EnsureStarted();
    return currentLanguageCode;
}

void Language::SetLanguageChangedHandler(std::function<void()> handler) { languageChanged = std::move(handler); }

void Language::ResetForTests() {
    currentEntrySheets.clear();
    currentLanguageCode.clear();
    started = false;
    languageChanged = nullptr;
}
