/*
 * Presents a newly opened restaurant with its picture and unlock bonus, and pays that bonus when
 * the player closes the window. Init must come first: it stores the map id and builds the reward
 * items, which the close button later reads back as the list to pay. The restaurant itself is not
 * kept but looked up again by id when needed. Sharing is a side action that neither pays nor
 * closes.
 */
#include "game/lobby/new_restaurant_window.h"

#include <string>

#include "engine/object.h"
#include "engine/ui_image.h"
#include "framework/analytics/analytics_events.h"
#include "framework/analytics/item_change_param.h"
#include "framework/ui/ui_manager.h"
#include "game/model/reward_data.h"
#include "game/model/services/social_services.h"
#include "game/model/zarn_currency_manager.h"
#include "game/model/zarn_manager.h"
#include "game/model/zarn_restaurant.h"
#include "game/rewards/claim_reward_window.h"
#include "game/rewards/common_reward_item_ui.h"
#include "platform/format.h"

namespace game {

namespace {
// Parent of the reward slots, whose children are named by number from 1: the first item goes on
// "NewRestaurant/BonusLayout/Bonus/1".
constexpr const char* kBonus = "NewRestaurant/BonusLayout/Bonus";
// The first restaurant after the starting one: its opening is a step of the first-time funnel.
constexpr int kFunnelMapId = 2;
}  // namespace

void NewRestaurantWindow::on_create() {
    if (engine::Object* root = GetObject().Find("NewRestaurant")) Property().CommonAnimationTransform = root;
    _image = find_component<engine::Image>("NewRestaurant/MapImage");
    _bonus_rt = GetObject().Find(kBonus);
    register_button("NewRestaurant/BonusLayout/Button/Button", [this] { on_close_clicked(); });
    register_button("NewRestaurant/BonusLayout/Button/Button2", [this] { on_share_clicked(); });
}

// Null when there is no manager or it does not know the id; both button handlers then skip their
// restaurant step.
ZarnRestaurant* NewRestaurantWindow::restaurant() const {
    ZarnManager* zarn = Services().Find<ZarnManager>();
    ZarnRestaurant* found = nullptr;
    return zarn && zarn->TryGetRestaurant(_map_id, found) ? found : nullptr;
}

void NewRestaurantWindow::Init(ZarnRestaurant& restaurant) {
    const vexa::MapInWorldConfig& config = restaurant.Config();
    _map_id = config.MapId;
    // Reset together with the map id, so that a window initialised again can pay for its new
    // restaurant.
    _claimed = false;
    if (_map_id == kFunnelMapId)
        vexa::AnalyticsEvents::AddFTEEvent(vexa::FTEEvent::FTE_EVENT_COMPLETE_MAP1_POP);
    // For map 2 the atlas is "Map2ShareAtlas". If the sprite is not found, the image keeps what it
    // had.
    if (engine::Image* image = _image.Get(); image && !config.MapUnlockImage.empty())
        if (auto sprite = find_sprite(platform::Format("Map{0}ShareAtlas", _map_id), config.MapUnlockImage))
            image->SetSprite(std::move(sprite));
    // Items of an earlier Init are destroyed before their references are dropped; otherwise they
    // would stay in the slots that the loop below fills.
    for (const auto& item : _reward_ui_list)
        if (CommonRewardItemUI* ui = item.Get()) destroy_ui(ui, false, true);
    _reward_ui_list.clear();
    engine::Object* bonus = _bonus_rt.Get();
    // Without a bonus the reward list stays empty, so closing skips both the wallet and the claim
    // window.
    if (config.UnlockBonusType.empty()) {
        if (bonus) bonus->SetActive(false);
        return;
    }
    if (bonus) bonus->SetActive(true);
    const ZarnManager* zarn = Services().Find<ZarnManager>();
    const vexa::GameConfigGroup* game = zarn ? zarn->GameConfigGroup() : nullptr;
    for (size_t i = 0; i < config.UnlockBonusType.size(); ++i) {
        const int id = config.UnlockBonusType[i];
        // Types and amounts are parallel lists. With two types and the single amount 5, the second
        // item gets 0.
        const int amount = i < config.UnlockBonusAmount.size() ? config.UnlockBonusAmount[i] : 0;
        const vexa::RewardsConfig* row = nullptr;
        if (game && game->RewardsConfigList)
            for (const vexa::RewardsConfig& candidate : *game->RewardsConfigList)
                if (candidate.Id == id) {
                    row = &candidate;
                    break;
                }
        if (!row) {
            error("Init: map {0} names reward {1}, which the reward table lacks", _map_id, id);
            continue;
        }
        // The slot follows the position in the config, not the number of items made: if the second
        // of three rewards is unknown, slots 1 and 3 are filled.
        const std::string slot = platform::Format("{0}/{1}", kBonus, i + 1);
        auto* item = create_ui<CommonRewardItemUI>(slot);
        if (!item) {
            error("Init: map {0} has more bonus items than the window has slots ({1} missing)", _map_id,
                  slot);
            continue;
        }
        item->Init("Icon", "Number");
        item->Refresh(*row, amount);
        _reward_ui_list.emplace_back(item);
    }
}

void NewRestaurantWindow::on_close_clicked() {
    // The claim pays once, however often the button is pressed before the window is gone.
    if (_claimed) return;
    _claimed = true;
    if (_map_id == kFunnelMapId)
        vexa::AnalyticsEvents::AddFTEEvent(vexa::FTEEvent::FTE_EVENT_COMPLETE_MAP1_TAP_OK);
    // The payment is read from the items on display, so a reward that Init had to skip is not paid
    // either.
    std::vector<RewardData> rewards;
    for (const auto& item : _reward_ui_list)
        if (const CommonRewardItemUI* ui = item.Get())
            rewards.push_back(RewardData{ui->Config, ui->Count, {}});
    const ZarnManager* zarn = Services().Find<ZarnManager>();
    if (!rewards.empty()) {
        // The wallet is paid before the claim window opens, so the grant does not depend on that
        // window. The order also matters because the list is moved into the claim window
        // afterwards.
        if (ZarnCurrencyManager* wallet = zarn ? zarn->Currency() : nullptr)
            wallet->AddRewardList(
                rewards, vexa::ItemChangeParam(vexa::ItemReason::REASON_UNLOCK_MAP, _map_id), GetWay::Free);
        else
            error("on_close_clicked: no wallet; the bonus of map {0} is not granted", _map_id);
        vexa::UIManager* ui = GetUIManager();
        ClaimRewardWindow* claim = ui ? ui->OpenWindow<ClaimRewardWindow>(vexa::UILayer::Common) : nullptr;
        // Copied by value because the claim window's callback can run after this window has
        // closed.
        const int map_id = _map_id;
        if (claim)
            claim->Init(std::move(rewards), nullptr, [map_id] {
                if (map_id == kFunnelMapId)
                    vexa::AnalyticsEvents::AddFTEEvent(
                        vexa::FTEEvent::FTE_EVENT_COMPLETE_MAP1_REWARD_TAP_CLAIM);
            });
    }
    // Set on this path only; sharing leaves the mark alone.
    if (ZarnRestaurant* r = restaurant()) r->SetRestaurantOpenAnimationPlayed(true);
    vexa::AnalyticsEvents::AddGameEvent(vexa::GameEventBI::GAME_EVENT_UNLOCK_MAP_CLOSE, /*is_auto=*/false,
                                        std::to_string(_map_id));
    Close();
}

// Leaves `_claimed` untouched, so the bonus can still be collected with the other button after
// sharing.
void NewRestaurantWindow::on_share_clicked() {
    if (_map_id == kFunnelMapId)
        vexa::AnalyticsEvents::AddFTEEvent(vexa::FTEEvent::FTE_EVENT_COMPLETE_MAP1_TAP_SHARE);
    vexa::AnalyticsEvents::AddGameEvent(vexa::GameEventBI::GAME_EVENT_UNLOCK_MAP_SHARE, /*is_auto=*/false,
                                        std::to_string(_map_id));
    if (ZarnRestaurant* r = restaurant()) Services().Get<ShareService>().ShareNewRestaurant(*r);
}

}  // namespace game
