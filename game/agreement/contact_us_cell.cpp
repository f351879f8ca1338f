/*
 * Looks up a bubble's two labels at creation and fills them on request, so SetContent has an
 * effect only after on_create; a missing label is skipped.
 */
#include "game/agreement/contact_us_cell.h"

#include <string>

#include "engine/ui_text.h"

namespace game {

void ContactUsCell::on_create() {
    _contentText = find_component<engine::RichTextLabel>("Content/Text");
    _timeText = find_component<engine::RichTextLabel>("Content/Text/Time");
}

void ContactUsCell::SetContent(std::string_view content, std::string_view time) {
    if (engine::RichTextLabel* text = _contentText.Get()) text->SetPlainText(content);
    if (engine::RichTextLabel* label = _timeText.Get()) label->SetText(std::string(time));
}

}  // namespace game
