#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ref.h"
#include "engine/signal.h"
#include "engine/ui_pointer.h"
#include "framework/ui/base_ui.h"
#include "framework/ui/ui_context.h"

namespace engine {
class RectTransform;
}

namespace vexa {

// The base of every window: made by the window manager from a template path, opened on a layer and
// closed, with a small state machine, the common open and close animations, closing on a click
// outside its rect, and callbacks for when it has opened.
class WindowUI : public BaseUI, public engine::PointerClickHandler {
public:
    enum class WindowState : int {
        None = 0,
        OpenAnimation = 1,
        Opened = 2,
        CloseAnimation = 3,
        Closed = 4,
        HideAnimation = 5,  // declared; nothing sets it
        Hided = 6,
    };

    // Per-window options; subclasses change them in on_create.
    struct WindowProperty {
        bool DontCloseWhenCleanupScene = false;
        bool UseCommonAnimation = true;
        engine::Ref<engine::Object> CommonAnimationTransform;
        engine::Ref<engine::RectTransform> CloseWhenClickOutsideWindowRect;
        std::function<bool()> ClickOutsideWindowRectCallback;  // false keeps the window
        bool PlayOpenCloseSound = true;
    };

    // The template path under the UI prefab root; every window class defines its own.
    static constexpr std::string_view DefaultPrefabPath = "";

    // Makes the node a window of class T registered under window_path: on_create runs, the common
    // animation node is chosen, and the window is left inactive in State None.
    template <class T>
    static T* Create(engine::Object& t, UIManager& ui_manager, std::string window_path, UILayer ui_layer) {
        T* window = BaseUI::Create<T>(t, ui_manager, true, nullptr);
        window->finish_window_creation(std::move(window_path), ui_layer);
        return window;
    }

    void Open();
    void Close();
    void Show() override;
    void Hide() override;
    // Runs on_tick when Opened.
    void Tick(float dt);
    void WhenOpen(std::function<void()> callback);
    void WhenCreateAfterShow(std::function<void()> callback);
    void OnPointerClick(const engine::PointerEventData& click) override;

    WindowState State() const { return _state; }
    WindowProperty& Property() { return _property; }
    const WindowProperty& Property() const { return _property; }
    UILayer Layer() const { return _ui_layer; }
    const std::string& WindowPath() const { return _window_path; }

    engine::Signal<WindowUI&> OnWindowClose;
    engine::Signal<WindowUI&> OnWindowRefreshOrder;

    void OnEnable() override;

protected:
    virtual void on_open() {}
    virtual void on_close() {}
    virtual void on_show() {}
    virtual void on_hide() {}
    virtual void on_tick(float /*elapsed*/) {}

    // Lifts the window above everything open in its layer.
    void refresh_order();

private:
    friend class UIManager;
    void finish_window_creation(std::string window_path, UILayer ui_layer);
    void real_open(bool run_after_show);
    void real_close();
    void run_after_show_callbacks();
    void ensure_own_canvas();

    WindowState _state = WindowState::None;
    WindowProperty _property;
    std::string _window_path;
    UILayer _ui_layer = UILayer::Default;
    int _delay_call_id = 0;
    std::vector<std::function<void()>> _open_callback;
    std::vector<std::function<void()>> _create_after_show_callback;
};

std::string ToString(WindowUI::WindowState state);

}  // namespace vexa
