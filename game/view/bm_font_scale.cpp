/*
 * Replaces the label's text with its localised form on creation, then refits the font size on each
 * Update until a delayed call clears needUpdate. Fitting is by trial: set a size, ask the text for
 * its preferred height, move by one.
 */
#include "game/view/bm_font_scale.h"

#include <algorithm>
#include <string>

#include "engine/rect_transform.h"
#include "engine/ui_text.h"
#include "framework/localize/localize_manager.h"

namespace game {

namespace {
std::string trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return {};
    const auto last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}
}  // namespace

void BMFontScale::on_create() {
    mRectTr = GetObject().GetComponent<engine::RectTransform>();
    mText = GetObject().GetComponent<engine::Text>();
    if (engine::Text* text = mText.Get()) {
        fontOriginSize = text->FontSize();
        if (vexa::LocalizeManager* localize = _localize_manager())
            text->SetText(localize->GetLocalString(trimmed(text->GetText())));
    }
    delay_call([this] { needUpdate = false; }, FitSeconds);
}

void BMFontScale::Update() {
    if (needUpdate) Fit();
}

void BMFontScale::Fit() {
    engine::Text* text = mText.Get();
    engine::RectTransform* rect = mRectTr.Get();
    if (!text || !rect) return;
    min_size = std::max(min_size, 0);
    // The upper limit drops to the first font size but not below min_size, so the clamp below gets
    // an ordered range: limits 10 and 40 with a first size of 24 give 10 to 24.
    max_size = std::max(min_size, std::min(max_size, fontOriginSize));
    const float height = rect->Height();
    int size = std::clamp(text->FontSize(), min_size, max_size);
    text->SetFontSize(size);
    while (text->PreferredHeight() > height && size > min_size) text->SetFontSize(--size);
    while (text->PreferredHeight() < height && size < max_size) text->SetFontSize(++size);
    if (text->PreferredHeight() > height) text->SetFontSize(--size);
}

}  // namespace game
