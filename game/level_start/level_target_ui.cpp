/*
 * Switches the icon nodes of target rows and sublevel markers on and off to match the level's
 * rules and progress. Each refresh sets every node it handles, active or not, so a reused widget
 * keeps no icon from its previous call within that group. Nodes of the other groups are left
 * untouched.
 */
#include "game/level_start/level_target_ui.h"

#include <string>

#include "engine/ui_text.h"
#include "game/model/zarn_sublevel.h"

namespace game {

namespace {
void show(engine::Object& self, const char* path, bool active) {
    if (engine::Object* node = self.Find(path)) node->SetActive(active);
}
}  // namespace

void LevelTargetUI::RefreshLevelPass(LevelPassType level_pass_type, int pass_value) {
    engine::Object& self = GetObject();
    if (level_pass_type == LevelPassType::None) {
        Hide();
        return;
    }
    // An earlier None may have hidden the row, so it is shown again before its icons are set.
    Show();
    show(self, "Coin", level_pass_type == LevelPassType::Coin);
    show(self, "Dish", level_pass_type == LevelPassType::Dish);
    show(self, "Like", level_pass_type == LevelPassType::Happy);
    show(self, "ComboCoins", level_pass_type == LevelPassType::ComboCoin);
    if (auto* text = find_component<engine::RichTextLabel>("Text", nullptr, false))
        text->SetText(std::to_string(pass_value));
}

void LevelTargetUI::RefreshLevelFailed(LevelFailType level_fail_type) {
    engine::Object& self = GetObject();
    if (level_fail_type == LevelFailType::None) {
        Hide();
        return;
    }
    Show();
    show(self, "Angry", level_fail_type == LevelFailType::Leave);
    show(self, "Scorch", level_fail_type == LevelFailType::Burnt);
    show(self, "Throw", level_fail_type == LevelFailType::Drop);
}

void LevelTargetUI::RefreshLimit(bool is_time_out) {
    Show();
    show(GetObject(), "Time", is_time_out);
    show(GetObject(), "Pepole", !is_time_out);
}

void LevelStarUI::Refresh(const ZarnSublevel& sublevel, bool is_reunlock) {
    engine::Object& self = GetObject();
    const bool done = sublevel.State() == SublevelState::Completed;
    const bool open = !done && !is_reunlock;
    // The key takes precedence over the gem: an open sublevel with UnlockFragment 2 shows the key,
    // one with 0 the gem. A completed or replay sublevel shows neither.
    const bool key = open && sublevel.Config().UnlockFragment > 0;
    const bool gem = open && !key;
    show(self, "Star", done && !is_reunlock);
    show(self, "ReunlockStar", is_reunlock);
    show(self, "KeyGemRT/Key", key);
    show(self, "KeyGemRT/Gem", gem);
    // The parent holds both icons, so it must be on for either to be seen.
    show(self, "KeyGemRT", key || gem);
}

}  // namespace game
