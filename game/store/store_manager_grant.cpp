// What a purchase grants, by its shop row's ProductType, and the paid total and history it adds to.
#include <cmath>

#include "framework/analytics/item_change_param.h"
#include "framework/config/config_manager.h"
#include "framework/core/logger.h"
#include "framework/core/utils.h"
#include "framework/framework.h"
#include "framework/gamedata/activity_data_storage.h"
#include "framework/gamedata/activity_group_data_storage.h"
#include "framework/gamedata/buyenergybundle_config_group.h"
#include "framework/gamedata/common_storage.h"
#include "framework/gamedata/config_extension.h"
#include "framework/gamedata/cook_storage.h"
#include "framework/gamedata/game_config_group.h"
#include "framework/gamedata/inneractivity_config_group.h"
#include "framework/gamedata/moreguestbundle_config_group.h"
#include "framework/ui/ui_manager.h"
#include "game/model/currency_types.h"
#include "game/model/game_event_manager.h"
#include "game/model/reward_data.h"
#include "game/model/services/activity_names.h"
#include "game/model/services/live_ops_services.h"
#include "game/model/zarn_currency_manager.h"
#include "game/model/zarn_manager.h"
#include "game/rewards/claim_reward_window.h"
#include "game/store/store_manager.h"

namespace game {

namespace {

using vexa::Logger;

// The diamonds' row of the rewards table: the row of type 1.
const vexa::RewardsConfig* diamond_row(const vexa::GameConfigGroup* tables) {
    // Without tables or a row of that type the result is null, and both callers then leave the
    // reward's Config at its default, so the grant and its window still go ahead.
    if (!tables || !tables->RewardsConfigList) return nullptr;
    // The first match wins, and the answer points into the table itself; the callers copy the row
    // into their RewardData at once instead of keeping the pointer.
    for (const vexa::RewardsConfig& row : *tables->RewardsConfigList)
        if (row.Type == static_cast<int>(RewardType::Gem)) return &row;
    return nullptr;
}

// A grant's description for the item-change analytics: the store, and the row it came from.
vexa::ItemChangeParam iap_change(const vexa::ShopConfig& row) {
    // Every wallet call made while granting takes this parameter, so the diamonds and bundle items
    // of one purchase are reported under the same reason and the same shop row id.
    vexa::ItemChangeParam param(vexa::ItemReason::REASON_IAP);
    param.SetCurrency(row.Id);
    return param;
}

}  // namespace

// Grants what one bought row stands for. Each case credits the wallet first and opens the claim
// window afterwards, so a missing UI costs the display and not the goods. `recharged` starts true
// and is cleared by the kinds whose price must stay out of RechargedValues; it also stays true
// when a case breaks early for want of a wallet or a bundle row.
void StoreManager::AddReward(const vexa::ShopConfig& row, std::optional<std::int32_t> piggy_bank_payout) {
    Logger::Log("IAP: AddReward, productId = {0}, productType = {1}", row.Product_id, row.ProductType);
    const ZarnManager* progression = zarn();
    ZarnCurrencyManager* wallet = progression ? progression->Currency() : nullptr;
    bool recharged = true;
    switch (row.ProductType) {
        case DiamondProduct: {
            if (!wallet) break;
            // The counters hear of the diamonds once the window that shows them has closed.
            wallet->AddDiamond(row.Amount, iap_change(row), GetWay::Paid, /*notify=*/false);
            // The window shows a reward built by hand here: the table's diamond row for its look,
            // the shop row's amount as its count, and the shop row's own picture from the store
            // atlas.
            RewardData reward;
            if (const vexa::RewardsConfig* diamonds = diamond_row(_game_config)) reward.Config = *diamonds;
            reward.Count = row.Amount;
            reward.CustomSprite = "StoreAtlas/" + row.Image;
            vexa::UIManager* windows = ui();
            auto* window = windows ? windows->OpenWindow<ClaimRewardWindow>(vexa::UILayer::Common) : nullptr;
            const int amount = row.Amount;
            // The window may run the callback long after this call has returned, so the callback
            // holds a Ref and looks up the model and the hub again when it runs. If the manager is
            // gone by then, nothing is sent.
            engine::Ref<StoreManager> self(this);
            const auto announce = [self, amount] {
                StoreManager* store = self.Get();
                const ZarnManager* model = store ? store->zarn() : nullptr;
                GameEventManager* hub = store ? store->Services().Find<GameEventManager>() : nullptr;
                // The balance is read at this moment and sent with the bought amount as the
                // change. With 50 diamonds held and 100 bought, listeners get balance 150 and
                // change 100, from which StoreWindow::on_currency_changed works out the 50 to
                // count up from.
                if (hub && model && model->Currency())
                    hub->OnCurrencyChanged.Emit(CurrencyType::Diamond, model->Currency()->Diamond(), amount);
            };
            // With no window there is no closing to wait for, so the announcement goes out at
            // once; otherwise the counters would keep the old balance, since AddDiamond was told
            // not to notify.
            if (window)
                window->Init(reward, announce);
            else
                announce();
            break;
        }
        // These four kinds share one path through the bundle table; they differ in the doubling
        // flag, the picture flag and the extra battle pass step.
        case GiftBundleProduct:
        case BundleProduct:
        case DoubledBundleProduct:
        case BattlePassExperienceProduct: {
            const vexa::BundleConfig* bundle =
                _game_config ? vexa::ConfigExtension::GetBundleConfigByShopId(*_game_config, row.Id)
                             : nullptr;
            if (!bundle) {
                Logger::Error("IAP: no bundle row for shop config id {0}", row.Id);
                break;
            }
            // The icon is passed for all four kinds, but grant_rewards looks it up just for a gift
            // bundle.
            grant_rewards(row, bundle->BundleItemList, bundle->BundleItemCountList,
                          row.ProductType == DoubledBundleProduct, row.ProductType == GiftBundleProduct,
                          bundle->Icon);
            // An experience bundle's first count goes to the running battle pass, when one is open.
            if (row.ProductType == BattlePassExperienceProduct && !bundle->BundleItemCountList.empty())
                Services().Get<BattlePassExperience>().AddBattlePassExperience(
                    bundle->BundleItemCountList.front());
            break;
        }
        // The payout depends on the bank's savings and not on the shop row's Amount, so it has its
        // own method.
        case PiggyBankProduct:
            grant_piggy_bank(row, piggy_bank_payout);
            recharged = false;
            break;
        case EnergyBundleProduct: {
            recharged = false;
            const auto* group = table_group<vexa::BuyenergybundleConfigGroup>();
            if (group && group->BuyEnergyBundleConfigConfigList &&
                !group->BuyEnergyBundleConfigConfigList->empty()) {
                // The table's first row is granted whatever the shop row's id, unlike the guest
                // bundle below, which is matched by ShopItemId.
                const vexa::BuyEnergyBundleConfigConfig& first =
                    group->BuyEnergyBundleConfigConfigList->front();
                grant_rewards(row, first.RewardItemList, first.RewardItemCountList, false, false, {});
            }
            break;
        }
        case MoreGuestBundleProduct: {
            recharged = false;
            const auto* group = table_group<vexa::MoreguestbundleConfigGroup>();
            if (!group || !group->MoreGuestBundleConfigConfigList) break;
            for (const vexa::MoreGuestBundleConfigConfig& bundle : *group->MoreGuestBundleConfigConfigList)
                if (bundle.ShopItemId == row.Id) {
                    grant_rewards(row, bundle.RewardItemList, bundle.RewardItemCountList, false, false, {});
                    // This leaves the loop, so one purchase grants one bundle even if two rows
                    // name the same shop item; the break after the loop leaves the switch.
                    break;
                }
            break;
        }
        default:
            // The membership (99) and every other kind grant nothing here; their listeners act on
            // the purchase's report.
            recharged = false;
            break;
    }
    // The last price added here is the one StoreWindow::sort_shop_config builds its recommendation
    // around, so adding a kind to this list changes which rows the store puts forward.
    if (recharged && _storage) _storage->RechargedValues().Add(row.Price);
}

// Turns parallel lists of ids and counts into rewards, credits them one by one, then shows them
// all in a single claim window. `icon` matters just when `gift_picture` is set; the other callers
// pass an empty one.
void StoreManager::grant_rewards(const vexa::ShopConfig& row, const std::vector<int>& ids,
                                 const std::vector<int>& counts, bool doubled, bool gift_picture,
                                 std::string_view icon) {
    // A static empty table gives `rows` something to refer to when the rewards table is missing,
    // so CreateList gets an empty list of rows and no null has to be handled.
    static const std::vector<vexa::RewardsConfig> kNoRows;
    const std::vector<vexa::RewardsConfig>& rows =
        _game_config && _game_config->RewardsConfigList ? *_game_config->RewardsConfigList : kNoRows;
    const std::vector<RewardData> rewards = RewardData::CreateList(ids, counts, rows, doubled);
    const ZarnManager* progression = zarn();
    if (ZarnCurrencyManager* wallet = progression ? progression->Currency() : nullptr)
        for (const RewardData& reward : rewards) wallet->AddReward(reward, iap_change(row), GetWay::Free);
    vexa::UIManager* windows = ui();
    // Returning here loses just the display: the wallet has already been credited.
    if (!windows) return;
    std::shared_ptr<const engine::Sprite> picture;
    // For the other kinds `picture` stays null and the window is opened without one.
    if (gift_picture) picture = windows->FindSprite("StoreAtlas", std::string(icon));
    if (auto* window = windows->OpenWindow<ClaimRewardWindow>(vexa::UILayer::Common))
        window->Init(rewards, picture, nullptr);
}

// Follows the shop row to its piggy bank activity, then to the stored run of that activity, whose
// progress is the number of diamonds saved. Nullopt means that some link is missing, which differs
// from a bank that exists and holds 0.
std::optional<std::int32_t> StoreManager::piggy_bank_savings(const vexa::ShopConfig& row) const {
    const auto* activities = table_group<vexa::InneractivityConfigGroup>();
    if (!activities || !activities->PiggyBankActivityConfigList || !_common_storage) return std::nullopt;
    for (const vexa::PiggyBankActivityConfig& bank : *activities->PiggyBankActivityConfigList) {
        if (bank.ShopConfigID != row.Id) continue;
        const std::shared_ptr<vexa::ActivityGroupDataStorage>* group =
            _common_storage->ActivityGroupDataDict().Find(activity_names::kPiggyBank);
        // Find answers a pointer to a shared pointer, so both the entry and what it holds are
        // tested, for the group and for the run alike.
        const std::shared_ptr<vexa::ActivityDataStorage>* run =
            group && *group ? (*group)->ActivityDataDict().Find(bank.Id) : nullptr;
        if (run && *run) return (*run)->Progress();
        // The first bank that names this shop row decides; when it has no stored run, later rows
        // are not tried.
        return std::nullopt;
    }
    return std::nullopt;
}

void StoreManager::grant_piggy_bank(const vexa::ShopConfig& row, std::optional<std::int32_t> payout) {
    // What the bank held when its purchase started is what was paid for; a delivery of an earlier
    // run, which no purchase of this run started, pays what the bank holds now.
    if (!payout) payout = piggy_bank_savings(row);
    // An unknown amount and an empty bank end the same way: no credit and no window.
    if (!payout || *payout <= 0) {
        Logger::Log("IAP: the piggy bank of shop config id {0} holds nothing to pay out", row.Id);
        return;
    }
    const ZarnManager* progression = zarn();
    ZarnCurrencyManager* wallet = progression ? progression->Currency() : nullptr;
    // Leaving before the window is opened keeps it from showing a payout that was not credited.
    if (!wallet) return;
    // Unlike a diamond pack, this call leaves the notify argument at its default, and the window
    // below gets a null callback, so no announcement waits for the window to close.
    wallet->AddDiamond(*payout, iap_change(row), GetWay::Free);
    RewardData reward;
    if (const vexa::RewardsConfig* diamonds = diamond_row(_game_config)) reward.Config = *diamonds;
    reward.Count = *payout;
    vexa::UIManager* windows = ui();
    if (auto* window = windows ? windows->OpenWindow<ClaimRewardWindow>(vexa::UILayer::Common) : nullptr)
        window->Init(reward, nullptr);
}

void StoreManager::add_paid_total(const std::string& product_id) {
    if (!_common_storage) return;
    const vexa::ShopConfig* row = FindShopConfig(product_id);
    // A product with no shop row has no price to add, so the total is left as it was.
    if (!row) {
        Logger::Log("IAP: iaptotal: there is no productId: {0} at client config, something wrong.",
                    product_id);
        return;
    }
    // The total is read, raised and written back, with the row's price turned into cents by
    // PaidCents.
    _common_storage->SetRevenueUSDCents(_common_storage->RevenueUSDCents() + PaidCents(row->Price));
}

void StoreManager::add_purchase_history(const std::string& product_id) {
    if (!_common_storage) return;
    auto& history = _common_storage->PurchaseHistory();
    // The clock is divided by 1000, so the keys are whole seconds. Purchases at 5200 and 5900 both
    // give 5: the first takes key 5 and the second moves on to 6. One at 6100 then finds 6 taken
    // and gets 7, so no entry overwrites another.
    std::int64_t at = static_cast<std::int64_t>(vexa::Utils::CurrentTimestamp() / 1000);
    // Purchases within one second keep their order under the seconds that follow.
    while (history.ContainsKey(at)) ++at;
    history.Set(at, product_id);
}

}  // namespace game
