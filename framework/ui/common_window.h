#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <string>

#include "engine/component_fields.h"
#include "engine/ref.h"
#include "framework/core/vexa_behaviour.h"
#include "framework/ui/window_ui.h"

namespace engine {
class Button;
class RectTransform;
}  // namespace engine

namespace vexa {

class LocalizeTextLabel;

// The parts of the notice template, set in the template so the window need not find them by path.
class CommonWindowView : public VexaBehaviour {
public:
    engine::Ref<engine::RectTransform> Content;
    engine::Ref<engine::Button> CloseButton;
    engine::Ref<engine::Button> ConfirmButton;
    engine::Ref<engine::Button> CancelButton;
    engine::Ref<LocalizeTextLabel> ConfirmText;
    engine::Ref<LocalizeTextLabel> CancelText;
    engine::Ref<LocalizeTextLabel> TitleText;
    engine::Ref<LocalizeTextLabel> ContentText;

    static void VisitFields(engine::FieldVisitor<CommonWindowView> auto& v) {
        v.Field("Content", &CommonWindowView::Content);
        v.Field("CloseButton", &CommonWindowView::CloseButton);
        v.Field("ConfirmButton", &CommonWindowView::ConfirmButton);
        v.Field("CancelButton", &CommonWindowView::CancelButton);
        v.Field("ConfirmText", &CommonWindowView::ConfirmText);
        v.Field("CancelText", &CommonWindowView::CancelText);
        v.Field("TitleText", &CommonWindowView::TitleText);
        v.Field("ContentText", &CommonWindowView::ContentText);
    }
};

// The shared confirm notice: a title, a text and confirm, cancel and close buttons.
class CommonWindow : public WindowUI {
public:
    // The content of one notice; the texts are localisation keys.
    struct Data {
        bool ShowClose = true;
        bool ShowConfirm = true;
        bool ShowCancel = true;
        std::function<void()> OnConfirm;
        std::function<void()> OnCancel;
        std::string Confirm = "UI_button_confirm";
        std::string Cancel = "UI_button_cancel";
        std::string Title;
        std::string Content;
        bool CloseWhenClickOutside = true;
    };

    // Takes the data and redraws. Replacing a notice whose callbacks never ran calls the replaced
    // one's OnCancel, so that its caller is not left waiting for an answer. A notice drawn in this
    // frame has not been seen yet and is never replaced: one asked for meanwhile (from the OnCancel
    // of the notice it replaced, say) waits, and takes the window once the shown one is answered.
    void Refresh(Data data);
    // Notices asked for that wait for the shown one's answer, in the order they were asked for.
    int WaitingCount() const { return static_cast<int>(_waiting.size()); }
    const Data& GetData() const { return _data; }

protected:
    void on_create() override;

private:
    void show(Data data);
    void redraw();
    void answer(bool confirmed);

    engine::Button* _close_button = nullptr;
    engine::Button* _confirm_button = nullptr;
    engine::Button* _cancel_button = nullptr;
    LocalizeTextLabel* _confirm_text = nullptr;
    LocalizeTextLabel* _cancel_text = nullptr;
    LocalizeTextLabel* _title_text = nullptr;
    LocalizeTextLabel* _content_text = nullptr;
    Data _data;
    bool _has_data = false;          // a notice was shown whose callbacks have not been taken yet
    std::uint64_t _drawn_frame = 0;  // the engine frame in which the shown notice was drawn
    std::deque<Data> _waiting;
};

// Lets window templates carry "CommonWindowView" with references to their parts.
void RegisterCommonWindowViewComponent();

}  // namespace vexa
