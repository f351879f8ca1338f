/*
 * Keeps shared requests in a list under a mutex and hands out the current share sheet through an
 * atomic pointer, with a desktop sheet when none is set.
 */
#include "platform/share_sheet.h"

#include <atomic>

namespace platform {

namespace {
std::atomic<ShareSheet*> g_current_sheet{nullptr};
}  // namespace

ShareSheet::~ShareSheet() = default;

void DesktopShareSheet::SharePictureAndText(const ShareRequest& request) {
    std::lock_guard lock(_mutex);
    _shared.push_back(request);
}

std::vector<ShareRequest> DesktopShareSheet::Shared() const {
    std::lock_guard lock(_mutex);
    // The copy is made under the lock, so a caller can walk it while others share.
    return _shared;
}

ShareSheet& CurrentShareSheet() {
    static DesktopShareSheet desktop_sheet;
    ShareSheet* sheet = g_current_sheet.load(std::memory_order_acquire);
    return sheet != nullptr ? *sheet : desktop_sheet;
}

void SetCurrentShareSheet(ShareSheet* sheet) { g_current_sheet.store(sheet, std::memory_order_release); }

}  // namespace platform
