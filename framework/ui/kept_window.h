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

}  // namespace vexa
