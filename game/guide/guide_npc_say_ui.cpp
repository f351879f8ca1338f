/*
 * Fills the speech bubble with one text, places and scales it, and then shows it, so that it
 * appears with its new content already in place.
 */
#include "game/guide/guide_npc_say_ui.h"

#include "framework/localize/localize_text_label.h"
#include "framework/ui/ui_manager.h"

namespace game {

void GuideNpcSayUI::on_create() { _text = find_component<vexa::LocalizeTextLabel>("Text"); }

void GuideNpcSayUI::NpcSay(const std::string& key, engine::Vector2 canvas_point, float scale) {
    vexa::LocalizeTextLabel* text = _text.Get();
    vexa::LocalizeManager* localize = _localize_manager();
    // Without a localisation manager the raw key is shown instead of an empty bubble.
    if (text && localize)
        text->SetLocalizeText(key, *localize);
    else if (text)
        text->SetText(key);
    engine::Transform& t = GetObject().GetTransform();
    t.SetLocalPosition({canvas_point.x, canvas_point.y, 0.f});
    t.SetLocalScale({scale, scale, 1.f});
    Show();
}

}  // namespace game
