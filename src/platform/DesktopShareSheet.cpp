/*
 * Shares by copying the text to the clipboard when possible, logging the text and the file's path,
 * and showing a toast whose wording tells whether the copy worked.
 */
#include "platform/DesktopShareSheet.h"

#include <SDL.h>

#include <system_error>
#include <utility>

#include "engine/Log.h"

namespace platform {

DesktopShareSheet::DesktopShareSheet(const PlatformOptions& options, std::shared_ptr<ShareToast> toast)
    : headless(options.headless), toastSeconds(options.shareToastSeconds), toast(std::move(toast)) {}

void DesktopShareSheet::Share(const std::string& text, const std::filesystem::path& file) {
    bool copied = false;
    // SDL's clipboard needs its video subsystem, so without it the text is only logged.
    if (!headless && SDL_WasInit(SDL_INIT_VIDEO) != 0) {
        copied = SDL_SetClipboardText(text.c_str()) == 0;
        if (!copied) engine::Log::Error(std::string("#DesktopShareSheet: clipboard: ") + SDL_GetError());
    }
    engine::Log::Info("#DesktopShareSheet: shared text" + std::string(copied ? " (copied to the clipboard)" : "") +
                      ": " + text);
    if (!file.empty()) {
        std::error_code ec;
        // The error_code overload does not throw; a path that cannot be examined is reported as
        // missing, and the toast still appears.
        bool exists = std::filesystem::is_regular_file(file, ec);
        if (exists) {
            engine::Log::Info("#DesktopShareSheet: shared file: " + file.string());
        } else {
            engine::Log::Error("#DesktopShareSheet: shared file is missing: " + file.string());
        }
    }
    toast->Show(copied ? "Shared: text copied to the clipboard" : "Shared", toastSeconds);
}

}  // namespace platform
