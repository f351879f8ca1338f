#pragma once
#include <mutex>
#include <string>
#include <vector>

namespace platform {

// One share handed to the system's share sheet: a text, a picture file to go with it (empty: none),
// and whether the app chooser shows, with its caption.
struct ShareRequest {
    std::string text;
    std::string picture_path;
    bool show_chooser = true;
    std::string chooser_caption;
    std::string mime_type;
};

// The platform's share sheet. It reports nothing back: what the player does there is the system's.
class ShareSheet {
public:
    virtual ~ShareSheet();
    virtual void SharePictureAndText(const ShareRequest& request) = 0;
};

// The desktop's share sheet: it keeps each request, in order, for the program to report and tests to
// read; the picture file is left where it is.
class DesktopShareSheet : public ShareSheet {
public:
    void SharePictureAndText(const ShareRequest& request) override;
    std::vector<ShareRequest> Shared() const;

private:
    mutable std::mutex _mutex;
    std::vector<ShareRequest> _shared;
};

// The share sheet the program talks to. Null restores the desktop one; the caller keeps a sheet
// alive while it is set.
ShareSheet& CurrentShareSheet();
void SetCurrentShareSheet(ShareSheet* sheet);

class ScopedShareSheet {
public:
    explicit ScopedShareSheet(ShareSheet& sheet) { SetCurrentShareSheet(&sheet); }
    ~ScopedShareSheet() { SetCurrentShareSheet(nullptr); }
    ScopedShareSheet(const ScopedShareSheet&) = delete;
    ScopedShareSheet& operator=(const ScopedShareSheet&) = delete;
};

}  // namespace platform
