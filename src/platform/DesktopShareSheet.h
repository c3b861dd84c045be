#pragma once
#include <memory>
#include <string>

#include "platform/PlatformOptions.h"
#include "platform/ShareSheet.h"
#include "platform/ShareToast.h"

namespace platform {

// Sharing on the desktop: the text goes to the clipboard (only when the app has a window; otherwise it is
// logged), the file's path is logged, and the ShareToast shows "Shared" for shareToastSeconds.
class DesktopShareSheet : public ShareSheet {
public:
    DesktopShareSheet(const PlatformOptions& options, std::shared_ptr<ShareToast> toast);

    void Share(const std::string& text, const std::filesystem::path& file) override;

private:
    bool headless;
    double toastSeconds;
    std::shared_ptr<ShareToast> toast;
};

}  // namespace platform
