/*
 * Fills and settles the end notice of the festival and Christmas battle passes. refresh asks the
 * pass for the status of each tier on both tracks and keeps the waiting ones twice: as flat reward
 * lists for display, and as row and track pairs for claiming. on_get_click later walks those same
 * pairs through the pass's claim, so what is credited is decided by the last refresh. The
 * _christmas flag alone decides which pass is read, and a missing pass leaves the notice in its
 * empty state.
 */
#include "game/events/event_restaurants/event_restaurant_close_window.h"

#include <string>

#include "engine/object.h"
#include "engine/rect_transform.h"
#include "engine/ui_button.h"
#include "engine/ui_image.h"
#include "engine/ui_text.h"
#include "framework/gamedata/config_extension.h"
#include "framework/gamedata/game_config_group.h"
#include "framework/gamedata/inneractivity_config_group.h"
#include "framework/ui/ui_manager.h"
#include "game/events/battle_pass/event_battle_passes.h"
#include "game/liveops/inner_activity_manager.h"
#include "game/rewards/claim_reward_window.h"

namespace game {

namespace {

constexpr float kItemRowHeight = 90.f;
constexpr float kContentPadding = 100.f;
constexpr float kWidestIcon = 120.f;
constexpr float kNarrowedIcon = 60.f;

void set_active(engine::Object* node, bool active) {
    if (node) node->SetActive(active);
}

}  // namespace

// The const_cast is needed because Services() is called on a non-const window. The result is null
// without an activity manager, so callers test it before use.
MapBattlePassCore* EventRestaurantCloseWindow::pass() const {
    auto* manager = const_cast<EventRestaurantCloseWindow*>(this)->Services().Find<InnerActivityManager>();
    if (!manager) return nullptr;
    if (_christmas) return manager->GetActivity<ChristmasBattlePassActivity>();
    return manager->GetActivity<FestivalBattlePassActivity>();
}

void EventRestaurantCloseWindow::on_create() {
    if (engine::Object* root = GetObject().Find("Root")) {
        Property().CommonAnimationTransform = root;
        Property().CloseWhenClickOutsideWindowRect = root->GetComponent<engine::RectTransform>();
    }
    register_button("Root/CloseButton", [this] { on_get_click(); });
    // The claim button's object is kept so that refresh can hide it when nothing waits. If the
    // button is not found the Ref stays empty, which set_active accepts.
    if (engine::Button* claim = register_button("Root/ClaimBtn", [this] { on_get_click(); }))
        button = engine::Ref<engine::Object>(&claim->GetObject());
    rewardNode = GetObject().Find("Root/Reward");
    resultNode = GetObject().Find("Root/Result");
    // The cells' parent is looked up below the reward node, so without that node _content stays
    // empty and add_item creates no cell.
    if (engine::Object* reward = rewardNode.Get()) _content = reward->Find("ScrollView/Viewport/Content");
}

// A cell that is already gone reads as null from its Ref and is skipped.
void EventRestaurantCloseWindow::clear_items() {
    for (engine::Ref<vexa::BaseUI>& item : _items)
        if (vexa::BaseUI* cell = item.Get())
            destroy_ui(cell, /*destroy_object=*/true, /*drop_from_record=*/true);
    _items.clear();
}

// Everything starts from nothing, because the same window can be listed again: resetting _given
// makes the buttons work once more, and emptying _waiting along with the lists keeps a tier from
// being listed or claimed twice.
void EventRestaurantCloseWindow::refresh() {
    _given = false;
    clear_items();
    rewardList.clear();
    rewardCountList.clear();
    _waiting.clear();
    MapBattlePassCore* event_pass = pass();
    if (!event_pass) error("no {0} pass: nothing is listed", _christmas ? "Christmas" : "festival");
    // The casts hold only because pass() picks the class by the same _christmas flag. Both tables
    // have the same row type, so one loop serves them.
    const auto* rows =
        !event_pass  ? nullptr
        : _christmas ? &static_cast<ChristmasBattlePassActivity*>(event_pass)->ChristmasBattlePassConfig()
                     : &static_cast<FestivalBattlePassActivity*>(event_pass)->HalloweenBattlePassConfig();
    if (rows)
        for (const vexa::FestivalBattlePassActivityConfig* row : *rows)
            for (const bool normal : {true, false}) {
                // Asking also marks every reached, unclaimed reward of the run as waiting.
                if (event_pass->GetStatus(*row, normal) != ActivitySubStatus::WaitClaim) continue;
                const std::vector<int>& ids = normal ? row->RewardList : row->BetterRewardList;
                const std::vector<int>& counts = normal ? row->RewardCountList : row->BetterRewardCountList;
                // Ids and counts are paired by index. A track with too few counts is left out of
                // the list and of the claim alike; surplus counts are ignored, so 2 ids with 3
                // counts take the first 2 counts.
                if (ids.empty() || counts.size() < ids.size()) {
                    error("tier {0} lists {1} rewards with {2} counts on its {3} track: none is listed",
                          row->Id, ids.size(), counts.size(), normal ? "free" : "paid");
                    continue;
                }
                rewardList.insert(rewardList.end(), ids.begin(), ids.end());
                rewardCountList.insert(rewardCountList.end(), counts.begin(), counts.begin() + ids.size());
                // The row is kept by pointer, so the pass's table must stay loaded until a button
                // is pressed.
                _waiting.emplace_back(row, normal);
            }
    // Either the result node or the reward node is shown, and the claim button goes with the
    // reward node.
    const bool empty = rewardList.empty();
    set_active(resultNode.Get(), empty);
    set_active(rewardNode.Get(), !empty);
    set_active(button.Get(), !empty);
    for (std::size_t i = 0; i < rewardList.size(); ++i) add_item(rewardList[i], rewardCountList[i]);
    if (engine::Object* content = _content.Get())
        if (auto* rect = content->GetComponent<engine::RectTransform>()) {
            // Only the height changes, and the division is in whole numbers: 2 rewards give 0 * 90
            // + 100 = 100, 3 give 190 and 7 give 2 * 90 + 100 = 280.
            const engine::Vector2 size = rect->SizeDelta();
            rect->SetSizeDelta(
                {size.x, static_cast<float>(rewardList.size() / 3) * kItemRowHeight + kContentPadding});
        }
}

// This is display only: on_get_click works from _waiting, so a cell that cannot be built does not
// stop its reward from being credited.
void EventRestaurantCloseWindow::add_item(int reward_id, int count) {
    InnerActivityManager* manager = Services().Find<InnerActivityManager>();
    const vexa::GameConfigGroup* game = manager ? manager->GameConfigGroup() : nullptr;
    const vexa::RewardsConfig* reward = nullptr;
    if (game && game->RewardsConfigList)
        for (const vexa::RewardsConfig& row : *game->RewardsConfigList)
            if (row.Id == reward_id) reward = &row;
    auto* item =
        _content.Get() ? create_ui<vexa::BaseUI>(std::string(RewardPrefabPath), _content.Get()) : nullptr;
    if (!item || !reward) return;
    _items.emplace_back(item);
    if (auto* icon = find_component<engine::Image>("RewardIcon", &item->GetObject(), false)) {
        icon->SetSprite(find_sprite("CommonAtlas", reward->Image));
        // The native size comes first, since the width tested below has to be that of the new
        // sprite.
        icon->SetNativeSize();
        if (auto* rect = icon->GetObject().GetComponent<engine::RectTransform>()) {
            // An icon 150 wide gets the scale 60 / 150 = 0.4 and shows 60 wide, while one of
            // exactly 120 keeps its size.
            const float width = rect->SizeDelta().x;
            if (width > kWidestIcon)
                icon->GetObject().GetTransform().SetLocalScale(
                    engine::Vector3{kNarrowedIcon / width, kNarrowedIcon / width, 1.f});
        }
    }
    if (auto* text = find_component<engine::RichTextLabel>("Text", &item->GetObject(), false))
        text->SetText("x" + vexa::ConfigExtension::ToRewardNumberText(reward, count));
}

void EventRestaurantCloseWindow::on_get_click() {
    // Both buttons lead here, and a second press finds the notice given.
    if (_given) return;
    _given = true;
    // The notice closes even when no pass is found. The claims below still read this window's
    // members, so Close() must not destroy the window at once.
    Close();
    MapBattlePassCore* event_pass = pass();
    if (!event_pass) return;
    // Credited through the pass's own claim, tier by tier and once: the reward window only shows.
    std::vector<RewardData> credited;
    for (const auto& [row, normal] : _waiting) {
        // A tier that is not found, or whose claim is refused, adds nothing to the reward window.
        const BattlePassTier* tier = event_pass->FindTier(*row);
        std::vector<RewardData> rewards;
        bool all_claimed = false;
        if (tier && event_pass->TryClaimReward(*tier, rewards, all_claimed, normal))
            credited.insert(credited.end(), rewards.begin(), rewards.end());
    }
    // This is set even when nothing was credited, so an empty notice counts as given too.
    event_pass->SetReopenState(ReopenBPState::HasNotice);
    if (credited.empty()) return;
    if (vexa::UIManager* ui = GetUIManager())
        if (ClaimRewardWindow* window = ui->OpenWindow<ClaimRewardWindow>(vexa::UILayer::Common))
            window->Init(std::move(credited), nullptr, nullptr);
}

}  // namespace game
