// vorlo-prefs: reads and edits the player profile of Vorlo through the game's own encrypted store.
//
//   vorlo-prefs [--data-dir DIR] [--lang CODE] COMMAND
//
// Output goes to stdout, one `key=value` line per entry; the game's information log is silenced and its
// errors go to stderr. Exit codes: 0 done, 1 absent key or store failure, 2 bad usage.

#include <algorithm>
#include <cstdio>
#include <functional>
#include <iostream>
#include <string>
#include <utility>
#include <vector>

#include "engine/DataFolders.h"
#include "engine/Device.h"
#include "engine/Log.h"
#include "engine/NumberText.h"
#include "engine/SettingsStore.h"
#include "state/FixCultureRuntime.h"
#include "state/Global.h"
#include "state/SecuredPrefs.h"

namespace {
// These three codes are what a calling script sees. A failed `get` and a store that cannot be
// opened share code 1, so only the message on stderr tells them apart.
constexpr int exitOk = 0;
constexpr int exitFailed = 1;
constexpr int exitUsage = 2;

// Printed to stdout for --help and to stderr after a usage mistake. The command list here is
// written by hand beside the `commands` table in main, so a change to one has to be made in the
// other.
constexpr const char* usage =
    "usage: vorlo-prefs [--data-dir DIR] [--lang CODE] COMMAND\n"
    "\n"
    "Reads and edits the Vorlo player profile (prefs.db in the data folder; without --data-dir the\n"
    "game's per-user folder). Keys and values are shown decrypted.\n"
    "\n"
    "commands:\n"
    "  list             every stored key and value, key=value a line, sorted by key\n"
    "  profile          every player-profile property with defaults applied, name=value\n"
    "  get KEY          the value stored under KEY (exit 1 when absent)\n"
    "  set KEY VALUE    stores VALUE under KEY\n"
    "  delete KEY       removes KEY\n"
    "  encrypt TEXT     the stored form of TEXT\n"
    "  decrypt TEXT     the text of a stored form\n"
    "\n"
    "options:\n"
    "  --data-dir DIR   the folder holding prefs.db\n"
    "  --lang CODE      the system language assumed for defaults (clientLanguage), default en\n"
    "  --help           this text\n";

// Returns the exit code so that main can report and leave in one statement. Everything goes to
// stderr, which keeps stdout free for results even when the command line is wrong.
int UsageError(const std::string& message) {
    std::cerr << "vorlo-prefs: " << message << "\n\n" << usage;
    return exitUsage;
}

// For a command that was understood but could not be carried out: the message goes out without the
// usage text, and the code is 1 instead of 2.
int Failure(const std::string& message) {
    std::cerr << "vorlo-prefs: " << message << "\n";
    return exitFailed;
}

void PrintLine(const std::string& key, const std::string& value) { std::cout << key << '=' << value << '\n'; }

// The player profile in its documented order, each read through Global with defaults applied.
std::vector<std::pair<const char*, std::function<std::string()>>> ProfileProperties() {
    using engine::NumberText;
    // Each value is wrapped in a lambda, so building the list reads nothing. The reads happen in
    // Profile's loop, after it has checked that the store is open. The order here is the order of
    // the output.
    return {
        {"socialUserID", [] { return Global::socialUserID(); }},
        {"userID", [] { return Global::userID(); }},
        {"skates", [] { return Global::skates().ToJson(); }},
        {"bestAlt", [] { return Global::bestAltitudes().ToJson(); }},
        {"music", [] { return NumberText::Integer(Global::music()); }},
        {"sound", [] { return NumberText::Integer(Global::sound()); }},
        {"level", [] { return NumberText::Integer(Global::level()); }},
        {"tutorial", [] { return NumberText::Integer(Global::tutorial()); }},
        {"rateUsClicked", [] { return NumberText::Integer(Global::rateUsClicked()); }},
        {"vibration", [] { return NumberText::Integer(Global::vibration()); }},
        {"adsRemoved", [] { return NumberText::Integer(Global::adsRemoved()); }},
        {"username", [] { return Global::username(); }},
        {"coin", [] { return NumberText::Integer(Global::coin()); }},
        {"totalTrophy", [] { return NumberText::Integer(Global::totalTrophy()); }},
        {"skater", [] { return NumberText::Integer(Global::skater()); }},
        {"spin", [] { return NumberText::Integer(Global::spin()); }},
        {"clientLanguage", [] { return Global::clientLanguage(); }},
    };
}

// Asked first by each command that works on the stored profile. `encrypt` and `decrypt` skip it
// because they only transform their operand.
bool StoreOpen() { return engine::SettingsStore::Current().IsOpen(); }

// Keys are held encrypted as well as values. The store must therefore be read with the key exactly
// as it is stored, and the decrypted key serves only for sorting and printing.
int List() {
    if (!StoreOpen()) return Failure("the settings store cannot be opened");
    engine::SettingsStore& store = engine::SettingsStore::Current();
    const std::string& pass = SecuredPrefs::PassPhrase();
    std::vector<std::pair<std::string, std::string>> entries;
    for (const std::string& storedKey : store.Keys())
        entries.emplace_back(SecuredPrefs::Decrypt(storedKey, pass), SecuredPrefs::Decrypt(store.Read(storedKey), pass));
    // Sorted after decryption, because the order of the encrypted keys says nothing about the
    // order of the readable ones. An empty store prints nothing and still counts as success.
    std::sort(entries.begin(), entries.end());
    for (const auto& [key, value] : entries) PrintLine(key, value);
    return exitOk;
}

int Profile() {
    if (!StoreOpen()) return Failure("the settings store cannot be opened");
    for (const auto& [name, read] : ProfileProperties()) PrintLine(name, read());
    return exitOk;
}

// HasKey is asked before reading, so an absent key gives exit code 1 instead of a printed line
// that could pass for a stored value. The value is printed alone, without `key=`.
int Get(const std::string& key) {
    if (!StoreOpen()) return Failure("the settings store cannot be opened");
    if (!SecuredPrefs::HasKey(key)) return Failure("no value stored under " + key);
    std::cout << SecuredPrefs::GetString(key) << '\n';
    return exitOk;
}

// Success is judged by reading the value back and comparing it with what was asked for, since
// SetString's call here yields no result to test.
int Set(const std::string& key, const std::string& value) {
    if (!StoreOpen()) return Failure("the settings store cannot be opened");
    SecuredPrefs::SetString(key, value);
    if (!SecuredPrefs::HasKey(key) || SecuredPrefs::GetString(key) != value)
        return Failure("the value of " + key + " could not be stored");
    return exitOk;
}

// Only the state after the call is checked, so a key that was absent beforehand is not reported as
// an error of its own.
int Delete(const std::string& key) {
    if (!StoreOpen()) return Failure("the settings store cannot be opened");
    SecuredPrefs::DeleteKey(key);
    if (SecuredPrefs::HasKey(key)) return Failure(key + " could not be deleted");
    return exitOk;
}
}  // namespace

int main(int argc, char** argv) {
    FixCultureRuntime::FixCulture();
    // stdout carries only the command's output: information lines are dropped, errors go to stderr.
    engine::Log::SetSink([](engine::LogLevel level, const std::string& line) {
        if (level == engine::LogLevel::Error) std::fprintf(stderr, "%s\n", line.c_str());
    });

    std::vector<std::string> args(argv + 1, argv + argc);
    std::string dataDir;
    std::string language;
    size_t i = 0;
    // Options are read only up to the first argument that does not begin with `--`. Later ones
    // belong to the command: `get --help` looks up a key named `--help`. When an option is
    // repeated, the last value wins.
    for (; i < args.size() && args[i].rfind("--", 0) == 0; ++i) {
        const std::string& option = args[i];
        if (option == "--help") {
            std::cout << usage;
            return exitOk;
        }
        if (option == "--data-dir" || option == "--lang") {
            // The next argument is taken as the value whatever it looks like, even if it begins
            // with `--`. A missing or empty one is refused.
            if (i + 1 >= args.size() || args[i + 1].empty()) return UsageError(option + " needs a value");
            (option == "--data-dir" ? dataDir : language) = args[++i];
            continue;
        }
        return UsageError("unknown option " + option);
    }
    if (i >= args.size()) return UsageError("no command given");
    const std::string command = args[i++];
    std::vector<std::string> operands(args.begin() + static_cast<std::ptrdiff_t>(i), args.end());

    struct Command {
        const char* name;
        size_t operandCount;
        const char* operandNames;
    };
    // The operand count is checked against this table before any command runs, and that check is
    // what makes operands[0] and operands[1] valid to index further down.
    static constexpr Command commands[] = {
        {"list", 0, ""},         {"profile", 0, ""},       {"get", 1, "KEY"},       {"set", 2, "KEY VALUE"},
        {"delete", 1, "KEY"},    {"encrypt", 1, "TEXT"},   {"decrypt", 1, "TEXT"},
    };
    const Command* found = nullptr;
    for (const Command& candidate : commands)
        if (command == candidate.name) found = &candidate;
    if (!found) return UsageError("unknown command " + command);
    // Too many operands are refused as well as too few. `set coin` has one operand where two are
    // needed, so the message ends in `vorlo-prefs set KEY VALUE`.
    if (operands.size() != found->operandCount) {
        std::string expected = std::string(found->name) + (found->operandCount ? " " : "") + found->operandNames;
        return UsageError("usage of " + command + ": vorlo-prefs " + expected);
    }

    // Starts from a copy of the current device profile so that only the language changes. It has
    // to happen before `profile` reads clientLanguage, whose default depends on it.
    if (!language.empty()) {
        engine::Device::Profile device = engine::Device::Get();
        device.systemLanguage = language;
        engine::Device::Configure(device);
    }
    // These two are handled before the data folder is set, as they need no stored profile.
    if (command == "encrypt") {
        std::cout << SecuredPrefs::Encrypt(operands[0], SecuredPrefs::PassPhrase()) << '\n';
        return exitOk;
    }
    if (command == "decrypt") {
        std::cout << SecuredPrefs::Decrypt(operands[0], SecuredPrefs::PassPhrase()) << '\n';
        return exitOk;
    }

    // The folder has to be named before the first StoreOpen call below, which is where the store
    // is first asked for.
    engine::DataFolders::SetPersistent(dataDir);
    if (command == "list") return List();
    if (command == "profile") return Profile();
    if (command == "get") return Get(operands[0]);
    if (command == "set") return Set(operands[0], operands[1]);
    // Reached only by `delete`, once the other names are ruled out. A new entry in the table needs
    // its own branch above this line, or it would run as a delete.
    return Delete(operands[0]);
}
