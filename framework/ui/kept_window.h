#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/ref.h"
#include "framework/ui/ui_manager.h"

namespace vexa {

// The window of class T under one path, looked up again only once the window manager has given or
// taken a path since the last look-up: for a caller that asks for the same window every frame.
template <class T>
class KeptWindow {
public:
    explicit KeptWindow(std::string_view path = T::DefaultPrefabPath) : _path(path) {}

    // What ui.FindWindow<T>(path) answers; null without a window manager.
    T* Find(const UIManager* ui) {
        if (!ui) return nullptr;
        if (ui->WindowsVersion() != _version) {
            _version = ui->WindowsVersion();
            _window = ui->FindWindow<T>(_path);
        }
        // A window destroyed since keeps its path until it is removed; the look-up then finds nothing.
        return _window.Get();
    }

private:
    std::string _path;
    std::uint64_t _version = 0;  // no window manager's
    engine::Ref<T> _window;
};

// Whether every one of a few kept windows is absent (no window of its class under its path, or one
// destroyed since), for a caller that waits every frame for windows that are mostly not there. A window
// absent once cannot be found again before the window manager gives a path, so after a look that found
// them all absent, the answer holds while the manager's paths stay as they were, without asking them.
class KeptAbsence {
public:
    // True when each window's Find answers null; true without a window manager.
    template <class... T>
    bool AllAbsent(const UIManager* ui, KeptWindow<T>&... windows) {
        if (!ui) return true;
        const std::uint64_t version = ui->WindowsVersion();
        if (version == _absent_version) return true;
        const bool absent = (... && !windows.Find(ui));
        _absent_version = absent ? version : kNone;
        return absent;
    }

private:
    // Versions count up from 0, the version of a manager that never gave a path.
    static constexpr std::uint64_t kNone = ~std::uint64_t{0};
    std::uint64_t _absent_version = kNone;
};

}  // namespace vexa
