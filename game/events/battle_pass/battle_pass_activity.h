#pragma once
#include <cstdint>
#include <vector>

#include "framework/core/service_registry.h"
#include "game/events/battle_pass/battle_pass_core.h"
#include "game/model/services/live_ops_services.h"

namespace vexa {
struct BattlePassActivityConfig;
}

namespace game {

class ActivityWindow;
class ZarnSublevel;

// The regular battle pass: a season of tiers climbed by winning ordinary levels, a free and a paid
// track, endless tiers beyond the last row collected in one box, two products (the better one adds
// experience), and a grace period after an unbought or unclaimed run in which no new run starts.
// While it runs it is installed as BattlePassExperience, which the store's experience bundles feed.
class BattlePassActivity : public BattlePassCore, public BattlePassExperience {
public:
    BattlePassActivity();

    ReopenBPState ReopenBattlePassState() const { return ReopenState(); }
    void SetReopenBattlePassState(ReopenBPState state) { SetReopenState(state); }
    ReopenBPState ReopenState() const override;
    void SetReopenState(ReopenBPState state) override;

    // The first table row, which carries the pass's settings; null without a table.
    const vexa::BattlePassActivityConfig* FirstRow() const;
    bool CheckOpen(bool print_log) override;
    ActivityWindow* OpenMainWindow() override;
    // While the ended run waits for its notice: the window with its end view, and the notice given.
    ActivityWindow* TryPopupEndedWindow() override;
    void OnPurchaseSuccess(const VerifiedPurchase& purchase) override;
    std::int32_t GetShopConfigIdNormal() const override;
    std::int32_t GetShopConfigIdBetter() const;
    bool IsPassProduct(std::int32_t shop_config_id) const override;
    // The experience the better product adds (entry 1 of its bundle row's counts), 0 without a row.
    std::int32_t BetterProductExperience() const;
    // The store's experience bundles (ProductType 22) add the first count of their bundle row to a
    // running pass.
    void OnCompletedLevel(ZarnSublevel* level);
    // Adds the experience of a pass-experience bundle to the open run; false, adding nothing, while
    // the pass is not open (or for no experience).
    bool AddBattlePassExperience(int experience) override;

protected:
    engine::Task on_init(vexa::ParamList param_list) override;
    engine::Task on_cleanup() override;
    std::vector<InnerActivityConfig> create_config_list() override;
    std::vector<BattlePassTier> build_tiers() const override;
    std::vector<std::int32_t> popup_level_list() const override;
    std::uint64_t subscribe_level_event(GameEventManager& hub) override;
    void unsubscribe_level_event(GameEventManager& hub, std::uint64_t id) override;

private:
    vexa::ServiceRegistry::Installation _experience_installation;
};

}  // namespace game
