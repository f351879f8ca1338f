#pragma once
#include <cstdint>
#include <vector>

#include "game/events/battle_pass/battle_pass_core.h"

namespace vexa {
struct BattlePassActivityConfig;
}

namespace game {

class ActivityWindow;
class ZarnSublevel;

// The regular battle pass: a season of tiers climbed by winning ordinary levels, a free and a paid
// track, endless tiers beyond the last row collected in one box, two products (the better one adds
// experience), and a grace period after an unbought or unclaimed run in which no new run starts.
class BattlePassActivity : public BattlePassCore {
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
    static constexpr int ExperienceBundleProductType = 22;
    std::int32_t ExperienceBundlePoints(std::int32_t shop_config_id) const;
    void OnCompletedLevel(ZarnSublevel* level);

protected:
    std::vector<InnerActivityConfig> create_config_list() override;
    std::vector<BattlePassTier> build_tiers() const override;
    std::vector<std::int32_t> popup_level_list() const override;
    std::uint64_t subscribe_level_event(GameEventManager& hub) override;
    void unsubscribe_level_event(GameEventManager& hub, std::uint64_t id) override;
};

}  // namespace game
