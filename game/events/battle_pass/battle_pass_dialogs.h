#pragma once
#include <functional>
#include <string>
#include <string_view>

#include "engine/ref.h"
#include "framework/ui/base_ui.h"
#include "game/events/battle_pass/battle_pass_set.h"
#include "game/liveops/activity_window.h"

namespace engine {
class RichTextLabel;
}
namespace vexa {
class UIManager;
struct RewardsConfig;
}  // namespace vexa

namespace game {

class BattlePassCore;

// The purchase dialog of a pass: its products with their prices and discounts. It starts a
// purchase and closes; what was bought reaches the pass only when the store reports the purchase
// verified. While the store cannot sell, the dialog says so.
class BattlePassBuyWindowBase : public ActivityWindow {
public:
    explicit BattlePassBuyWindowBase(const BattlePassSet& set) : _set(set) {}
    BattlePassBuyWindowBase* Init(std::function<void()> normal_callback,
                                  std::function<void()> better_callback = nullptr);
    int AddExp() const { return addExp; }

protected:
    void on_create() override;

private:
    // Fills one product's row; false when its shop or bundle row is missing.
    bool fill(int shop_config_id, const char* item, const char* button);
    void buy(int shop_config_id, std::function<void()>& callback);

    const BattlePassSet& _set;
    engine::Ref<BattlePassCore> _activity;
    std::function<void()> _normal_callback;
    std::function<void()> _better_callback;
    int addExp = 0;
};

// Offered on the way out of the pass window to a player who has not bought the pass: the paid
// rewards of the tiers already passed, and a way to buy. `isFinal`: the pass has ended, this is the
// last chance, and leaving asks once more.
class BattlePassBuyNoticeWIndowBase : public ActivityWindow {
public:
    // One paid reward of the notice.
    class RewardItemUI : public vexa::BaseUI {
    public:
        void Refresh(const vexa::RewardsConfig* row, int count, bool native_size);
    };

    explicit BattlePassBuyNoticeWIndowBase(const BattlePassSet& set) : _set(set) {}
    BattlePassBuyNoticeWIndowBase* Init(std::function<void()> exit_callback,
                                        std::function<void()> continue_callback, bool isFinal);
    int IconCount() const { return _icon_count; }

protected:
    void on_create() override;

private:
    void refresh();
    void OnClose();
    void on_buy_click();

    const BattlePassSet& _set;
    std::function<void()> _exit_callback;
    std::function<void()> _continue_callback;  // kept; the notice never runs it
    bool _isFinal = false;
    int _icon_count = 0;
};

// The two-button question before a pass is given up.
class BattlePassWarningBase : public ActivityWindow {
public:
    BattlePassWarningBase* Init(std::function<void()> exit_callback, std::function<void()> continue_callback,
                                std::string key);

protected:
    void on_create() override;

private:
    void on_exit();
    void on_continue();

    std::function<void()> _exit_callback;
    std::function<void()> _continue_callback;
};

#define QB_PASS_DIALOG(Class, Base, set, path)                      \
    class Class : public Base {                                     \
    public:                                                         \
        static constexpr std::string_view DefaultPrefabPath = path; \
        Class() : Base(set()) {}                                    \
    };
#define QB_PASS_WARNING(Class, path)                                \
    class Class : public BattlePassWarningBase {                    \
    public:                                                         \
        static constexpr std::string_view DefaultPrefabPath = path; \
    };

QB_PASS_DIALOG(BattlePassBuyWindow, BattlePassBuyWindowBase, RegularPassSet,
               "Activity/BattlePass/BattlePassBuyWindow")
QB_PASS_DIALOG(FestivalBattlePassBuyWindow, BattlePassBuyWindowBase, FestivalPassSet,
               "Activity/FestivalBattlePass/FestivalBattlePassBuyWindow")
QB_PASS_DIALOG(ChristmasBattlePassBuyWindow, BattlePassBuyWindowBase, ChristmasPassSet,
               "Activity/FestivalBattlePass2/FestivalBattlePassBuyWindow")
QB_PASS_DIALOG(SpecialBattlePassBuyWindow, BattlePassBuyWindowBase, SpecialPassSet,
               "Activity/SpecialBattlePass/SpecialBattlePassBuyWindow")
QB_PASS_DIALOG(BattlePassBuyNoticeWIndow, BattlePassBuyNoticeWIndowBase, RegularPassSet,
               "Activity/BattlePass/BattlePassBuyNoticeWIndow")
QB_PASS_DIALOG(FestivalBattlePassBuyNoticeWIndow, BattlePassBuyNoticeWIndowBase, FestivalPassSet,
               "Activity/FestivalBattlePass/FestivalBattlePassBuyNoticeWIndow")
QB_PASS_DIALOG(ChristmasBattlePassBuyNoticeWIndow, BattlePassBuyNoticeWIndowBase, ChristmasPassSet,
               "Activity/FestivalBattlePass2/FestivalBattlePassBuyNoticeWIndow")
QB_PASS_DIALOG(SpecialBattlePassBuyNoticeWIndow, BattlePassBuyNoticeWIndowBase, SpecialPassSet,
               "Activity/SpecialBattlePass/SpecialBattlePassBuyNoticeWIndow")
QB_PASS_WARNING(BattlePassWarning, "Activity/BattlePass/BattlePassWarning")
QB_PASS_WARNING(FestivalBattlePassWarning, "Activity/FestivalBattlePass/FestivalBattlePassWarning")
QB_PASS_WARNING(ChristmasBattlePassWarning, "Activity/FestivalBattlePass2/FestivalBattlePassWarning")
QB_PASS_WARNING(SpecialBattlePassWarning, "Activity/SpecialBattlePass/SpecialBattlePassWarning")

#undef QB_PASS_DIALOG
#undef QB_PASS_WARNING

// Open the set's own dialog on the Common layer; null when it could not be made.
BattlePassBuyWindowBase* OpenBuyWindow(vexa::UIManager& ui, const BattlePassSet& set);
BattlePassBuyNoticeWIndowBase* OpenBuyNotice(vexa::UIManager& ui, const BattlePassSet& set);
BattlePassWarningBase* OpenWarning(vexa::UIManager& ui, const BattlePassSet& set);

}  // namespace game
