/*
 * Holds what the small events' windows share: a help page that a tap closes only after its
 * animation has reported its end, and free helpers that bind a window's panel, add or clear reward
 * items and compare floats. The help page's close hangs on one flag, which each opening resets.
 * The helpers keep no state, and those that look for objects skip whatever is missing.
 */
#include "game/events/mini/mini_event_panels.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/animator.h"
#include "engine/engine.h"
#include "engine/object.h"
#include "engine/rect_transform.h"
#include "engine/ui_image.h"
#include "engine/ui_text.h"
#include "framework/core/logger.h"
#include "framework/gamedata/config_extension.h"
#include "game/model/reward_data.h"

namespace game {

void MiniEventHelpWindow::on_create() {
    Property().UseCommonAnimation = false;
    Property().PlayOpenCloseSound = false;
}

// The flag drops before Play, so an earlier opening's finish does not count for this one and a
// finish reported during Play is not overwritten.
void MiniEventHelpWindow::on_open() {
    _animation_finished = false;
    auto* animator = GetObject().GetComponent<engine::Animator>();
    // Without its animation nothing would ever allow the close: a tap closes it at once.
    if (!animator || !animator->Play(_appear_state)) {
        warning("{0}: no appear animation, a tap closes it at once", GetObject().Name());
        _animation_finished = true;
    }
}

void MiniEventHelpWindow::OnPointerClick(const engine::PointerEventData&) {
    if (_animation_finished && State() == WindowState::Opened) Close();
}

}  // namespace game

namespace game::mini_events {

void BindRoot(vexa::WindowUI& window) {
    if (engine::Object* root = window.GetObject().Find("Root")) {
        window.Property().CommonAnimationTransform = root;
        window.Property().CloseWhenClickOutsideWindowRect = root->GetComponent<engine::RectTransform>();
    }
}

vexa::BaseUI* AddRewardItem(vexa::UIManager& ui, const std::string& item_template, engine::Object* parent,
                            const RewardData& reward, std::string_view icon_path, std::string_view text_path,
                            std::string_view prefix) {
    vexa::BaseUI* item =
        parent ? vexa::BaseUI::Create<vexa::BaseUI>(item_template, parent, ui, nullptr) : nullptr;
    if (!item) {
        vexa::Logger::Error("no place or no template {0} for a reward", item_template);
        return nullptr;
    }
    // A reward without a config row keeps the template's own picture; its count text is still
    // written, with a null row passed on.
    const vexa::RewardsConfig* row = reward.Config ? &*reward.Config : nullptr;
    if (engine::Object* icon = item->GetObject().Find(icon_path))
        if (auto* image = icon->GetComponent<engine::Image>(); image && row)
            image->SetSprite("CommonAtlas", row->Image);
    if (engine::Object* text = item->GetObject().Find(text_path))
        if (auto* label = text->GetComponent<engine::RichTextLabel>())
            label->SetText(std::string(prefix) +
                           vexa::ConfigExtension::ToRewardNumberText(row, reward.Count));
    return item;
}

void ClearChildren(engine::Object* parent) {
    if (!parent) return;
    // Walks down from the last child, since detaching one shortens the list and would shift the
    // indexes still ahead. Detaching before Destroy leaves the parent empty on return, whenever
    // the destruction takes effect.
    for (int i = parent->ChildCount() - 1; i >= 0; --i) {
        engine::Object* child = parent->Child(i);
        child->SetActive(false);
        child->SetParent(nullptr);
        engine::Destroy(*child);
    }
}

bool Approximately(float a, float b) {
    // The tolerance grows with the larger value: at 100 it is about 0.0001, so 100 and 100.00005
    // count as equal. The tiny floor serves two zeros, where the strict comparison of 0 with 0
    // would fail.
    const float scale = std::max(std::fabs(a), std::fabs(b));
    return std::fabs(b - a) < std::max(1e-6f * scale, std::numeric_limits<float>::denorm_min() * 8.f);
}

}  // namespace game::mini_events
