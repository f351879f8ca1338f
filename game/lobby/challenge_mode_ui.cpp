/*
 * Fills the challenge tab from the restaurant's progress and starts the challenge level. Init
 * chooses between three states: everything passed, current level playable, or current level still
 * locked. The first and last share the lock panel with different text and character animation,
 * while the playable state shows the content panel with targets, rewards and speed. Init must run
 * before the play button can do anything, because the click handler works from the restaurant
 * stored there and asks it again for the current level.
 */
#include "game/lobby/challenge_mode_ui.h"

#include <fmt/format.h>

#include <string>

#include "engine/skeleton_animation.h"
#include "engine/ui_button.h"
#include "engine/ui_image.h"
#include "engine/ui_text.h"
#include "framework/gamedata/config_extension.h"
#include "framework/localize/translator.h"
#include "framework/ui/ui_manager.h"
#include "game/level_start/boost_group_ui.h"
#include "game/level_start/level_target_ui.h"
#include "game/lobby/level_start_param.h"
#include "game/model/zarn_challenge_level.h"
#include "game/model/zarn_manager.h"
#include "game/model/zarn_restaurant.h"
#include "game/model/zarn_sublevel.h"
#include "game/model/zarn_world.h"

namespace game {

namespace {
constexpr const char* kMain = "InformationGroup/MainGroup/";

// Accepts a null node and calls SetActive only on a real change, so a panel already in the wanted
// state is left alone.
void set_active(engine::Object* node, bool active) {
    if (node && node->ActiveSelf() != active) node->SetActive(active);
}
}  // namespace

void ChallengeModeUI::RewardItemUI::Refresh(const vexa::RewardsConfig& config, int count) {
    // If the image node or the sprite is not found, the icon from the template stays and the count
    // is still written.
    if (auto* icon = find_component<engine::Image>("__Image", nullptr, false))
        if (auto sprite = find_sprite("CommonAtlas", config.Image, false)) icon->SetSprite(sprite);
    if (auto* text = find_component<engine::RichTextLabel>("__Text", nullptr, false))
        text->SetText(vexa::ConfigExtension::ToRewardNumberText(&config, count, "x"));
}

void ChallengeModeUI::on_create() {
    const std::string main = kMain;
    _boost_group = create_ui<BoostGroupUI>(main + "PropGroup");
    _play_button = register_button(main + "PlayButton", [this] { on_play_clicked(); });
    _pass_target = create_ui<LevelTargetUI>(main + "GameModeGroup/Targets/Target1");
    _fail_target = create_ui<LevelTargetUI>(main + "GameModeGroup/Targets/Target2");
    _limit_target = create_ui<LevelTargetUI>(main + "GameModeGroup/Mode");
    _lock_panel = GetObject().Find("InformationGroup/LockPanel");
    _content_panel = GetObject().Find("InformationGroup/MainGroup");
    _lock_text = find_component<engine::RichTextLabel>("InformationGroup/LockPanel/UnlockTip", nullptr, false);
    _character = find_component<engine::SkeletonAnimation>("InformationGroup/LockPanel/nvzhu", nullptr, false);
    _rewards = GetObject().Find(main + "Rewards");
    _acceleration_text = find_component<engine::RichTextLabel>(main + "AccelertationText", nullptr, false);
    // No sublevel is known at creation, so the boosts are set up without one; Init does not
    // refresh them later.
    if (BoostGroupUI* boosts = _boost_group.Get()) boosts->RefreshBySublevel(nullptr);
}

void ChallengeModeUI::Init(LevelChooseUI&, ZarnRestaurant& restaurant) {
    // Stored before the early returns below. The pointer is borrowed, so the restaurant must
    // outlive this panel or at least its last click.
    _restaurant = &restaurant;
    // Tested first, because once everything is passed there is no need to look for a current
    // level.
    if (restaurant.IsAllChallengeLevelPassed()) {
        set_active(_content_panel.Get(), false);
        set_active(_lock_panel.Get(), true);
        if (engine::RichTextLabel* text = _lock_text.Get())
            text->SetText(Services().Get<vexa::Translator>().Translate("&key.UI_challenge_level_all_pass_congrats", {}));
        if (engine::SkeletonAnimation* character = _character.Get()) {
            character->SetStartingAnimation("win");
            character->SetStartingLoop(false);
        }
        return;
    }
    const std::shared_ptr<ZarnChallengeLevel> current = restaurant.GetCurrentChallengeLevel();
    // Without a current level both panels keep the state they had.
    if (!current) return;
    if (current->IsUnlocked()) {
        log("challenge level is unlocked, just go.");
        set_active(_content_panel.Get(), true);
        set_active(_lock_panel.Get(), false);
        const vexa::ChallengelevelConfig& row = current->GetConfig();
        if (LevelTargetUI* target = _pass_target.Get())
            target->RefreshLevelPass(static_cast<LevelPassType>(row.LevelPassType), row.LevelPassValue);
        if (LevelTargetUI* target = _fail_target.Get())
            target->RefreshLevelFailed(static_cast<LevelFailType>(row.LevelFailType));
        // Only a positive Timeout counts as a limit; a row with 0 passes false.
        if (LevelTargetUI* target = _limit_target.Get()) target->RefreshLimit(row.Timeout > 0);
        const vexa::GameConfigGroup* tables = restaurant.World().Zarn().GameConfigGroup();
        // RewardList and RewardCountList are parallel: entry i of one belongs to entry i of the
        // other. With rewards [5, 7] and counts [10], reward 5 is shown with 10, and reward 7 is
        // logged and skipped.
        for (size_t i = 0; i < row.RewardList.size(); ++i) {
            const vexa::RewardsConfig* reward = nullptr;
            if (tables && tables->RewardsConfigList)
                for (const vexa::RewardsConfig& r : *tables->RewardsConfigList)
                    if (r.Id == row.RewardList[i]) reward = &r;
            if (!reward || i >= row.RewardCountList.size()) {
                error("reward {0} has no Rewards row or no count", row.RewardList[i]);
                // One bad entry costs only its own item; the remaining rewards are still shown.
                continue;
            }
            if (auto* item = create_ui<RewardItemUI>(RewardItemPrefabPath, _rewards.Get()))
                item->Refresh(*reward, row.RewardCountList[i]);
        }
        // The table holds the speed in hundredths: 150 is shown as "x 1.5". on_play_clicked
        // divides the same field by 100 for the level itself, so the two must change together.
        if (engine::RichTextLabel* text = _acceleration_text.Get())
            text->SetText(fmt::format("x {0:.1f}", static_cast<double>(row.Accerlation) / 100.0));
        return;
    }
    set_active(_content_panel.Get(), false);
    set_active(_lock_panel.Get(), true);
    log("challenge level is locked.");
    ZarnSublevel* unlock = nullptr;
    // The tip needs the sublevel that unlocks the challenge. If it cannot be found, the lock panel
    // is already up but keeps its earlier text, and the player gets a general message.
    if (!restaurant.World().Zarn().TryGetSublevel(current->GetUnlockLevelId(), unlock) || !unlock) {
        error("error when get level, levelId = {0}", current->GetUnlockLevelId());
        if (_ui_manager) _ui_manager->AddCommonMessage("something went wrong here.");
        return;
    }
    // The tip shows the display number, which is not the id used for the lookup above.
    if (engine::RichTextLabel* text = _lock_text.Get())
        text->SetText(Services().Get<vexa::Translator>().Translate("&key.UI_challenge_level_unlock_tip", {unlock->DisplayID()}));
    if (engine::SkeletonAnimation* character = _character.Get()) {
        character->SetStartingAnimation("idle");
        character->SetStartingLoop(true);
    }
}

// Reads the panel's own active flag, and a panel that was not found counts as not shown.
bool ChallengeModeUI::IsLockPanelShown() const {
    const engine::Object* panel = _lock_panel.Get();
    return panel && panel->ActiveSelf();
}

bool ChallengeModeUI::IsContentShown() const {
    const engine::Object* panel = _content_panel.Get();
    return panel && panel->ActiveSelf();
}

// Starts the challenge on the sublevel that unlocks it: that sublevel supplies the ordinary start
// record, and the challenge fields are then set on top. A click before Init, or after a successful
// start, does nothing.
void ChallengeModeUI::on_play_clicked() {
    if (_started || !_restaurant) return;
    const std::shared_ptr<ZarnChallengeLevel> current = _restaurant->GetCurrentChallengeLevel();
    if (!current) return;
    const int unlock_id = current->GetUnlockLevelId();
    ZarnManager& zarn = _restaurant->World().Zarn();
    ZarnWorld* world = zarn.CurrentWorld();
    ZarnSublevel* sublevel = nullptr;
    BoostGroupUI* boosts = _boost_group.Get();
    // Read at the click, so the boosts chosen up to this moment go along; without a boost group
    // the list is empty.
    std::vector<BoostType> activated = boosts ? boosts->GetActivatedBoostList() : std::vector<BoostType>{};
    // The search covers only the current world, which may itself be absent.
    if (!world || !world->TryGetSublevel(unlock_id, sublevel) || !sublevel) {
        error("no level found for level id = {0}", unlock_id);
        return;
    }
    RestaurantSceneParam param = MakeLevelStartParam(Services(), *sublevel, std::move(activated));
    param.IsChallengeMode = true;
    param.ChallengeLevel = current;
    param.Acceleration = static_cast<float>(current->GetConfig().Accerlation) / 100.f;
    // Set only after all the checks have passed, so a click that failed above can be tried again,
    // and before EnterLevel, so a repeated click cannot enter twice.
    _started = true;
    zarn.EnterLevel(param);
}

}  // namespace game
