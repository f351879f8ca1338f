#pragma once
#include <string>
#include <vector>

#include "framework/core/service_registry.h"
#include "game/liveops/activity_kind_answers.h"
#include "game/liveops/inner_activity.h"
#include "game/model/services/monetisation_services.h"

namespace vexa {
struct PiggyBankActivityConfig;
}

namespace game {

// The piggy bank: while a run is open every won level drops diamonds into the bank, up to its
// capacity; a full bank can be bought, and the purchase pays out what the bank held. Its rows form a
// chain: a row's bank first opens once the previous row's has been bought, and only the last row
// opens again after a purchase. It answers the level-completed window (the drop and its counter
// window) and is installed as the store's pay-out window.
class PiggyBankActivity final : public InnerActivity, public PiggyBankAnswers, public PiggyBankPayoutWindow {
public:
    PiggyBankActivity();

    // The current run's row, null without a run.
    const vexa::PiggyBankActivityConfig* CurrentRow() const;
    // The diamonds in the current bank, 0 without a run.
    int Savings() const;
    // The bank is full: it can be bought.
    bool IsFull() const;

    // PiggyBankAnswers: the drop of one won level, capped by the room left; 0 without a run or room.
    int AddReward() override;
    bool OpenCollect(int reward) override;
    // PiggyBankPayoutWindow: the pay-out window, which closes the bank's window as it closes.
    vexa::WindowUI* OpenPayoutWindow(const RewardData& reward) override;

    ActivityWindow* OpenMainWindow() override;
    void OnPurchaseSuccess(const VerifiedPurchase& purchase) override;
    ActivityEntryUI* CreateEntryUI(vexa::UIManager& ui, const std::string& template_path,
                                   engine::Object& column) override;

    // The buy button: the current row's product through the store.
    void Purchase();

protected:
    engine::Task on_init(vexa::ParamList param_list) override;
    std::vector<InnerActivityConfig> create_config_list() override;
    void on_opened() override;
    void on_refresh_reminder() override;

private:
    vexa::ServiceRegistry::Installation _payout_installation;
};

}  // namespace game
