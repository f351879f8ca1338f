/*
 * Moves a window through its states. Open and Close set an animation state at once and leave the
 * rest to real_open and real_close, which run later from a tween's completion or a delayed call.
 * Those late steps reach the window through a Ref and check the state again, so one that was
 * overtaken by another call does nothing. real_close ends the path: it takes the window out of the
 * manager, tells listeners and destroys it.
 */
#include "framework/ui/window_ui.h"

#include <exception>
#include <utility>

#include "engine/canvas.h"
#include "engine/engine.h"
#include "engine/rect_transform.h"
#include "framework/ui/ui_manager.h"

namespace vexa {

namespace {

// Logs what a callback throws instead of passing it on, so one failure does not keep the rest of
// the queue from running.
void run_logged(const std::function<void()>& callback, const char* what) {
    if (!callback) return;
    try {
        callback();
    } catch (const std::exception& e) {
        Logger::Error("WindowUI: {0} failed: {1}", what, e.what());
    } catch (...) {
        Logger::Error("WindowUI: {0} failed", what);
    }
}

}  // namespace

std::string ToString(WindowUI::WindowState state) {
    switch (state) {
        case WindowUI::WindowState::None:
            return "None";
        case WindowUI::WindowState::OpenAnimation:
            return "OpenAnimation";
        case WindowUI::WindowState::Opened:
            return "Opened";
        case WindowUI::WindowState::CloseAnimation:
            return "CloseAnimation";
        case WindowUI::WindowState::Closed:
            return "Closed";
        case WindowUI::WindowState::HideAnimation:
            return "HideAnimation";
        case WindowUI::WindowState::Hided:
            return "Hided";
    }
    // Reached only by a value outside the enumeration, which is shown as its number: 9 gives "9".
    return std::to_string(static_cast<int>(state));
}

// Runs after on_create, so options changed there, such as UseCommonAnimation, already count here.
void WindowUI::finish_window_creation(std::string window_path, UILayer ui_layer) {
    _window_path = std::move(window_path);
    _ui_layer = ui_layer;
    if (_property.UseCommonAnimation && !_property.CommonAnimationTransform) {
        const std::string& name = _ui_manager->UIContext().CommonAnimationTransformName;
        engine::Object* child = name.empty() ? nullptr : GetObject().FindChild(name);
        // Falls back to the window's own object, so a window with UseCommonAnimation on has a node
        // to animate.
        _property.CommonAnimationTransform = child ? child : &GetObject();
    }
    GetObject().SetActive(false);
    _state = WindowState::None;
}

void WindowUI::OnEnable() {
    BaseUI::OnEnable();
    ensure_own_canvas();
}

void WindowUI::ensure_own_canvas() {
    auto& canvas = GetObject().GetOrAddComponent<engine::Canvas>();
    canvas.SetOverrideSorting(true);
}

void WindowUI::run_after_show_callbacks() {
    // The queue is emptied before the walk, so a callback that queues another one does not change
    // the vector being walked.
    std::vector<std::function<void()>> callbacks = std::exchange(_create_after_show_callback, {});
    for (const auto& callback : callbacks) run_logged(callback, "after-show callback");
}

void WindowUI::Open() {
    if (!_ui_manager) {
        error("Open: {0} was not created by a window manager", GetObject().Name());
        return;
    }
    if (_property.PlayOpenCloseSound) play_sound(_ui_manager->UIContext().AudioContext.WindowOpen);
    _ignore_sound = true;
    _state = WindowState::OpenAnimation;
    refresh_order();
    engine::Ref<WindowUI> self(this);
    // The node decides, not UseCommonAnimation: a node set in on_create is animated even with the
    // flag off.
    if (engine::Object* node = _property.CommonAnimationTransform.Get()) {
        GetObject().SetActive(true);
        // The window is already active here, so the queue runs now and real_open is told not to
        // run it again.
        run_after_show_callbacks();
        _ui_manager->PlayCommonOpenAnimation(*node, [self] {
            if (WindowUI* me = self.Get()) me->real_open(false);
        });
    } else {
        // The id is kept so that Close can cancel an opening that has not run yet.
        _delay_call_id = _ui_manager->DelayCall(
            [self] {
                if (WindowUI* me = self.Get()) me->real_open(true);
            },
            0.f);
    }
}

void WindowUI::real_open(bool run_after_show) {
    // A Close during the opening has already moved the state on, so a late completion stops here.
    if (_state != WindowState::OpenAnimation) return;
    if (run_after_show) _delay_call_id = 0;  // the delayed open is the one running now
    GetObject().SetActive(true);
    if (run_after_show) run_after_show_callbacks();
    GetObject().GetOrAddComponent<engine::GraphicRaycaster>();
    on_open();
    // Set after on_open, so a WhenOpen call made inside on_open is queued and then run by the loop
    // below.
    _state = WindowState::Opened;
    add_bi(BI_UIEventType::WindowOpened, this);
    _ignore_sound = false;
    std::vector<std::function<void()>> callbacks = std::exchange(_open_callback, {});
    for (const auto& callback : callbacks)
        if (callback) callback();
}

void WindowUI::Close() {
    if (!_ui_manager) return;
    add_bi(BI_UIEventType::WindowClosed, this);
    if (_property.PlayOpenCloseSound) play_sound(_ui_manager->UIContext().AudioContext.WindowClose);
    GetEngine().StopAllTasks(*this);
    // The former state picks the way out: a window still opening skips the close animation and
    // closes by a delayed call, while others animate if they have a node.
    const WindowState former = _state;
    _state = WindowState::CloseAnimation;
    engine::Ref<WindowUI> self(this);
    auto close = [self] {
        if (WindowUI* me = self.Get()) me->real_close();
    };
    if (former == WindowState::OpenAnimation) {
        if (_delay_call_id > 0) _ui_manager->CancelDelayCall(_delay_call_id);
        _delay_call_id = _ui_manager->DelayCall(close, 0.f);
    } else if (engine::Object* node = _property.CommonAnimationTransform.Get()) {
        _ui_manager->PlayCommonCloseAnimation(*node, close);
    } else {
        _ui_manager->DelayCall(close, 0.f);
    }
}

void WindowUI::real_close() {
    // Repeated Close calls can each schedule this step; the first sets Closed and the later ones
    // return here.
    if (_state != WindowState::CloseAnimation) return;
    if (_delay_call_id > 0) {
        _ui_manager->CancelDelayCall(_delay_call_id);
        _delay_call_id = 0;
    }
    on_close();
    _state = WindowState::Closed;
    // Done before the signal, so a listener that opens the same path again does not find this
    // closing window.
    _ui_manager->remove_window(_window_path, this);
    // A throwing listener is logged, so destroy_ui below is still reached.
    try {
        OnWindowClose.Emit(*this);
    } catch (const std::exception& e) {
        Logger::Error("WindowUI: OnWindowClose failed: {0}", e.what());
    } catch (...) {
        Logger::Error("WindowUI: OnWindowClose failed");
    }
    destroy_ui(this, true, true);
}

// Goes straight to Opened without real_open, so neither on_open nor the WhenOpen queue runs.
void WindowUI::Show() {
    on_show();
    _state = WindowState::Opened;
    add_bi(BI_UIEventType::WindowShow, this);
    GetObject().SetActive(true);
}

void WindowUI::Hide() {
    add_bi(BI_UIEventType::WindowHide, this);
    on_hide();
    _state = WindowState::Hided;
    GetObject().SetActive(false);
}

void WindowUI::Tick(float dt) {
    if (_state == WindowState::Opened) on_tick(dt);
}

// Runs the callback at once when Opened; otherwise it waits for the next real_open.
void WindowUI::WhenOpen(std::function<void()> callback) {
    if (!callback) return;
    if (_state == WindowState::Opened)
        callback();
    else
        _open_callback.push_back(std::move(callback));
}

void WindowUI::WhenCreateAfterShow(std::function<void()> callback) {
    if (!callback) return;
    if (GetObject().ActiveSelf())
        callback();
    else
        _create_after_show_callback.push_back(std::move(callback));
}

// With a layer maximum of 100 and an offset of 10 the window gets order 110, which is also handed
// to its child nodes. Needs _ui_manager to be set.
void WindowUI::refresh_order() {
    SortingOrder =
        _ui_manager->GetWindowMaxSortingOrder(_ui_layer) + _ui_manager->UIContext().WindowSortingOrderOffset;
    auto& canvas = GetObject().GetOrAddComponent<engine::Canvas>();
    canvas.SetOverrideSorting(true);
    canvas.SetSortingOrder(SortingOrder);
    refresh_child_node_order(SortingOrder, false);
    OnWindowRefreshOrder.Emit(*this);
}

void WindowUI::OnPointerClick(const engine::PointerEventData& click) {
    engine::RectTransform* rect = _property.CloseWhenClickOutsideWindowRect.Get();
    if (!rect || _state != WindowState::Opened) return;
    const auto local = engine::ScreenToLocalInRect(*rect, click.position);
    // A position that cannot be mapped into the rect counts as outside.
    if (local && rect->LocalRect().Contains(*local)) return;
    if (_property.ClickOutsideWindowRectCallback && !_property.ClickOutsideWindowRectCallback()) return;
    Close();
}

}  // namespace vexa
