#pragma once
#include <string_view>

#include "engine/ref.h"
#include "framework/ui/base_ui.h"

namespace engine {
class RichTextLabel;
}

namespace game {

// One message bubble of the support thread: its text and its time.
class ContactUsCell : public vexa::BaseUI {
public:
    // The text comes from the player or the server: it is shown as it stands, never as markup.
    void SetContent(std::string_view content, std::string_view time);
    engine::RichTextLabel* ContentText() const { return _contentText.Get(); }
    engine::RichTextLabel* TimeText() const { return _timeText.Get(); }

protected:
    void on_create() override;

private:
    engine::Ref<engine::RichTextLabel> _contentText;
    engine::Ref<engine::RichTextLabel> _timeText;
};

}  // namespace game
