/*
 * Answers the game's device requests with what a desktop offers: rumble on a game controller, a
 * configured list of installed packages and the system browser. HasVibrator and Vibrate both go
 * through RumbleController, which keeps one opened controller between calls. OpenURL passes its
 * input through WebAddress and stops when the result is empty. The headless option is checked
 * before SDL is asked for a controller or a browser.
 */
#include "platform/DesktopDeviceFunctions.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>

#include "engine/Log.h"
#include "engine/NumberText.h"
#include "platform/LoggedAddress.h"

namespace platform {
namespace {
void LogInfo(const std::string& message) { engine::Log::Info("#DesktopDeviceFunctions: " + message); }
void LogError(const std::string& message) { engine::Log::Error("#DesktopDeviceFunctions: " + message); }

bool StartsWithNoCase(const std::string& text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
    }
    return true;
}

bool IsPackageName(std::string_view id) {
    return !id.empty() && std::all_of(id.begin(), id.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '_';
    });
}

// The 0x20 bound rejects spaces as well as control characters; bytes above 0x7f, such as UTF-8
// text, pass.
bool HasNoControlCharacters(const std::string& url) {
    return std::none_of(url.begin(), url.end(), [](char c) {
        return static_cast<unsigned char>(c) <= 0x20 || c == 0x7f;
    });
}
}  // namespace

DesktopDeviceFunctions::DesktopDeviceFunctions(const PlatformOptions& options) : options(options) {}

DesktopDeviceFunctions::~DesktopDeviceFunctions() {
    if (controller) SDL_GameControllerClose(controller);
}

SDL_GameController* DesktopDeviceFunctions::RumbleController() {
    if (options.headless || SDL_WasInit(SDL_INIT_GAMECONTROLLER) == 0) return nullptr;
    // The kept controller is reused while it is attached and can rumble. Otherwise its reference
    // is given back before the search below takes the first one that can.
    if (controller && SDL_GameControllerGetAttached(controller) && SDL_GameControllerHasRumble(controller)) {
        return controller;
    }
    if (controller) {
        SDL_GameControllerClose(controller);
        controller = nullptr;
    }
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
        if (!SDL_IsGameController(i)) continue;
        SDL_GameController* candidate = SDL_GameControllerOpen(i);  // shared with the input's own reference
        if (!candidate) continue;
        if (SDL_GameControllerHasRumble(candidate)) {
            controller = candidate;
            return controller;
        }
        SDL_GameControllerClose(candidate);
    }
    return nullptr;
}

bool DesktopDeviceFunctions::HasVibrator() { return options.vibrator || RumbleController() != nullptr; }

void DesktopDeviceFunctions::Vibrate(int milliseconds) {
    if (milliseconds <= 0) return;
    SDL_GameController* rumble = RumbleController();
    // The vibrator option alone is enough to get the log line; the rumble itself still needs a
    // controller.
    if (!options.vibrator && !rumble) return;
    LogInfo("vibrate " + engine::NumberText::Integer(milliseconds) + " ms");
    // Both motors run at 0xC000 of at most 0xFFFF, about three quarters of full strength.
    if (rumble) SDL_GameControllerRumble(rumble, 0xC000, 0xC000, static_cast<Uint32>(milliseconds));
}

bool DesktopDeviceFunctions::IsPackageInstalled(const std::string& packageName) {
    return std::find(options.installedPackages.begin(), options.installedPackages.end(), packageName) !=
           options.installedPackages.end();
}

bool DesktopDeviceFunctions::StartApp(const std::string& packageName) {
    if (!IsPackageInstalled(packageName)) {
        LogError("cannot start " + packageName + ": not installed");
        return false;
    }
    LogInfo("starting app " + packageName);
    return true;
}

std::string DesktopDeviceFunctions::WebAddress(const std::string& url, const std::string& webStoreAddress) {
    if (!HasNoControlCharacters(url)) return {};
    static constexpr std::string_view storePrefix = "market://details?id=";
    if (StartsWithNoCase(url, storePrefix)) {
        std::string id = url.substr(storePrefix.size());
        id = id.substr(0, id.find('&'));
        if (!IsPackageName(id)) return {};
        return webStoreAddress + id;
    }
    if ((StartsWithNoCase(url, "http://") && url.size() > 7) || (StartsWithNoCase(url, "https://") && url.size() > 8)) {
        return url;
    }
    return {};
}

void DesktopDeviceFunctions::OpenURL(const std::string& url) {
    std::string address = WebAddress(url, options.webStoreAddress);
    if (address.empty()) {
        LogError("not opened: \"" + LoggedAddress::Of(url) + "\" is not a web or store address");
        return;
    }
    // Stored before the headless check, so that runs which launch nothing still report the address
    // through LastOpened.
    lastOpened = address;
    if (options.headless || SDL_WasInit(SDL_INIT_VIDEO) == 0) {
        LogInfo("would open " + LoggedAddress::Of(address));
        return;
    }
    LogInfo("opening " + LoggedAddress::Of(address));
    if (SDL_OpenURL(address.c_str()) != 0) LogError("cannot open " + LoggedAddress::Of(address) + ": " + SDL_GetError());
}

}  // namespace platform
