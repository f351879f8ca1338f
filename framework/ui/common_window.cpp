/*
 * Runs a confirm notice that shows one set of data at a time and reports the user's choice through
 * callbacks. Refresh either shows the data or queues it; show replaces the current data and
 * redraws the parts found by on_create. The buttons and an outside click all lead to answer, which
 * takes the matching callback, then closes the window or shows the next queued notice. The
 * _has_data flag ties these together: while it is set, the shown notice still owes its caller an
 * answer.
 */
#include "framework/ui/common_window.h"

#include <exception>
#include <utility>

#include "engine/rect_transform.h"
#include "engine/time.h"
#include "engine/ui_button.h"
#include "framework/localize/localize_manager.h"
#include "framework/localize/localize_text_label.h"
#include "framework/ui/ui_manager.h"

namespace vexa {

void RegisterCommonWindowViewComponent() {
    RegisterLocalizeTextLabelComponent();
    engine::ComponentFactory::Register<CommonWindowView>("CommonWindowView");
}

void CommonWindow::on_create() {
    auto cancel = [this] { answer(false); };
    // A view component on the node supplies the parts directly; without one they are looked up by
    // fixed paths, so renaming those template nodes breaks this fallback.
    if (auto* view = GetObject().GetComponent<CommonWindowView>()) {
        _close_button = register_button(view->CloseButton.Get(), cancel);
        _confirm_button = register_button(view->ConfirmButton.Get(), [this] { answer(true); });
        _cancel_button = register_button(view->CancelButton.Get(), cancel);
        _confirm_text = view->ConfirmText.Get();
        _cancel_text = view->CancelText.Get();
        _title_text = view->TitleText.Get();
        _content_text = view->ContentText.Get();
        Property().CloseWhenClickOutsideWindowRect = view->Content.Get();
    } else {
        _close_button = register_button("Content/CloseButton", cancel);
        _confirm_button = register_button("Content/Bottom/ConfirmButton", [this] { answer(true); });
        _cancel_button = register_button("Content/Bottom/CancelButton", cancel);
        _confirm_text = find_component<LocalizeTextLabel>("Content/Bottom/ConfirmButton/Text");
        _cancel_text = find_component<LocalizeTextLabel>("Content/Bottom/CancelButton/Text");
        _title_text = find_component<LocalizeTextLabel>("Content/Title");
        _content_text = find_component<LocalizeTextLabel>("Content/Content");
        Property().CloseWhenClickOutsideWindowRect = find_component<engine::RectTransform>("Content");
    }
    Property().ClickOutsideWindowRectCallback = [this] {
        answer(false);
        return false;  // the cancel action has closed the window already
    };
}

void CommonWindow::Refresh(Data data) {
    // Example: B replaces A in frame 100 and A's OnCancel asks for C in that same frame; C is
    // queued, so B stays up until it is answered.
    if (_has_data && engine::Time::FrameCount() == _drawn_frame) {
        _waiting.push_back(std::move(data));
        return;
    }
    show(std::move(data));
}

void CommonWindow::show(Data data) {
    // The notice being replaced never got its answer: its caller hears a cancel rather than nothing.
    std::function<void()> replaced_cancel;
    if (_has_data) replaced_cancel = std::exchange(_data.OnCancel, {});
    _data = std::move(data);
    _has_data = true;
    _drawn_frame = engine::Time::FrameCount();
    redraw();
    // Runs last, once the new data, flag and frame number are set, so a Refresh made inside it
    // queues instead of overwriting the new notice. A standard exception is logged and goes no
    // further.
    if (replaced_cancel) {
        try {
            replaced_cancel();
        } catch (const std::exception& e) {
            Logger::Error("CommonWindow: the replaced notice's OnCancel failed: {0}", e.what());
        }
    }
}

void CommonWindow::redraw() {
    if (_close_button) _close_button->GetObject().SetActive(_data.ShowClose);
    if (_confirm_button) _confirm_button->GetObject().SetActive(_data.ShowConfirm);
    if (_cancel_button) _cancel_button->GetObject().SetActive(_data.ShowCancel);
    LocalizeManager* localize = _localize_manager();
    auto set_label = [localize](LocalizeTextLabel* label, const std::string& key) {
        if (!label) return;
        if (localize) {
            label->SetLocalizeText(key, *localize);
        } else if (!key.empty()) {
            // With no localisation manager the raw key is displayed; an empty key leaves the label
            // as it was.
            label->Term = key;
            label->SetText(key);
        }
    };
    set_label(_confirm_text, _data.Confirm);
    set_label(_cancel_text, _data.Cancel);
    set_label(_title_text, _data.Title);
    set_label(_content_text, _data.Content);
    if (!_data.CloseWhenClickOutside) Property().CloseWhenClickOutsideWindowRect.Reset();
}

void CommonWindow::answer(bool confirmed) {
    // Moved into a local because show may overwrite _data before the callback runs. Clearing both
    // callbacks and the flag means an answered notice is not cancelled again when the next one is
    // shown.
    std::function<void()> callback = std::exchange(confirmed ? _data.OnConfirm : _data.OnCancel, {});
    _data.OnConfirm = nullptr;
    _data.OnCancel = nullptr;
    _has_data = false;
    // The window is settled before the callback runs, which may open another notice.
    if (_waiting.empty()) {
        Close();
    } else {
        Data next = std::move(_waiting.front());
        _waiting.pop_front();
        show(std::move(next));
    }
    if (callback) callback();
}

}  // namespace vexa
