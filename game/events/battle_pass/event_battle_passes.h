#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "game/events/battle_pass/battle_pass_core.h"
#include "game/events/battle_pass/battle_pass_set.h"
#include "game/liveops/activity_kind_answers.h"

namespace vexa {
class WindowUI;
struct FestivalBattlePassActivityConfig;
struct SpecialBattlePassActivityConfig;
}  // namespace vexa

namespace game {

class ActivityWindow;
class ZarnFestivalLevel;
class ZarnSpecialLevel;

// What the three event passes share: a run opens whenever the player is in the event's mode and the
// pass's record is not open, it lasts as long as its restaurant event (whose end closes it), the last
// row is an ordinary tier, and one product unlocks the paid track.
class EventBattlePassCore : public BattlePassCore {
public:
    bool CheckOpen(bool print_log) override;
    ActivityWindow* OpenMainWindow() override;
    std::uint64_t CalculateRemainingMillisecond() override;
    void OnPurchaseSuccess(const VerifiedPurchase& purchase) override;

protected:
    // The pass's window set.
    virtual const BattlePassSet& window_set() const = 0;
    // Whether the event's restaurant mode is on.
    virtual bool in_mode() = 0;
    // Every ended run is shown once more (the festival and Christmas close windows).
    bool enters_grace(const InnerActivityData&) override { return true; }
    // The activity name of the restaurant event whose time the pass keeps.
    std::string _restaurant_name;
    // The longest a run may last when its restaurant never ends it: 14 days.
    static constexpr std::uint64_t kRunSeconds = 1'209'600;
    InnerActivityConfig event_rule(std::int32_t id) const;
};

// The passes of the shared festival table, which take their tiers by map: the festival pass (map
// 201, keyed by Id) and the Christmas pass (map 202, keyed by ProgressId). Both gain experience from
// the won festival-mode levels of their own map. Every ended run is shown once more by their
// restaurant's close window (EventPassCloseWindows), which the lobby opens while the notice is due and
// which reads the tiers by table row.
class MapBattlePassCore : public EventBattlePassCore, public PassCloseWindowAnswers {
public:
    void OnCompletedLevel(ZarnFestivalLevel* level);
    // Opens the pass's restaurant close window on the Common layer; null when it could not open.
    vexa::WindowUI* OpenCloseWindow();
    // The close window while the ended run waits for its notice (NeedNotice); null otherwise.
    vexa::WindowUI* TryOpenCloseWindow() override;
    // The tier a row of the shared table stands for in this pass; null for a row of the other map.
    const BattlePassTier* FindTier(const vexa::FestivalBattlePassActivityConfig& row) const;
    // The tier's state, by its table row (the close windows list the waiting rewards this way); None
    // for a row of the other map.
    ActivitySubStatus GetStatus(const vexa::FestivalBattlePassActivityConfig& row, bool isNormal,
                                const InnerActivityData* data = nullptr);
    using BattlePassCore::GetStatus;

protected:
    MapBattlePassCore(std::int32_t map_id, bool keyed_by_progress);
    std::vector<BattlePassTier> build_tiers() const override;
    std::vector<std::int32_t> popup_level_list() const override;
    std::uint64_t subscribe_level_event(GameEventManager& hub) override;
    void unsubscribe_level_event(GameEventManager& hub, std::uint64_t id) override;
    // Collects the map's rows, in table order, and answers the whole table (null without one).
    const std::vector<vexa::FestivalBattlePassActivityConfig>* collect_map_rows();

    std::vector<const vexa::FestivalBattlePassActivityConfig*> _map_rows;

private:
    std::int32_t _map_id;
    bool _keyed_by_progress;
};

// The festival restaurant's pass.
class FestivalBattlePassActivity : public MapBattlePassCore {
public:
    FestivalBattlePassActivity();
    bool IsFestivalActivity() override { return true; }
    ReopenBPState ReopenFestivalBattlePassState() const { return ReopenState(); }
    ReopenBPState ReopenState() const override;
    void SetReopenState(ReopenBPState state) override;
    std::int32_t GetShopConfigIdNormal() const override;
    // The pass's rows, in table order.
    const std::vector<const vexa::FestivalBattlePassActivityConfig*>& HalloweenBattlePassConfig() const {
        return _map_rows;
    }

protected:
    const BattlePassSet& window_set() const override { return FestivalPassSet(); }
    bool in_mode() override;
    std::vector<InnerActivityConfig> create_config_list() override;
};

// The Christmas restaurant's pass.
class ChristmasBattlePassActivity : public MapBattlePassCore {
public:
    ChristmasBattlePassActivity();
    bool IsChristmasActivity() override { return true; }
    ReopenBPState ReopenChristmasBattlePassState() const { return ReopenState(); }
    ReopenBPState ReopenState() const override;
    void SetReopenState(ReopenBPState state) override;
    std::int32_t GetShopConfigIdNormal() const override;
    const std::vector<const vexa::FestivalBattlePassActivityConfig*>& ChristmasBattlePassConfig() const {
        return _map_rows;
    }

protected:
    const BattlePassSet& window_set() const override { return ChristmasPassSet(); }
    bool in_mode() override;
    std::vector<InnerActivityConfig> create_config_list() override;
};

// The special restaurant's pass: every row of its own table. Like the regular pass it enters its
// grace period only when unbought or something waits.
class SpecialBattlePassActivity : public EventBattlePassCore {
public:
    SpecialBattlePassActivity();
    bool IsSpecialActivity() override { return true; }
    ReopenBPState ReopenSpecialBattlePassState() const { return ReopenState(); }
    ReopenBPState ReopenState() const override;
    void SetReopenState(ReopenBPState state) override;
    std::int32_t GetShopConfigIdNormal() const override;
    void OnCompletedLevel(ZarnSpecialLevel* level);

protected:
    const BattlePassSet& window_set() const override { return SpecialPassSet(); }
    bool in_mode() override;
    bool enters_grace(const InnerActivityData& run) override;
    std::vector<InnerActivityConfig> create_config_list() override;
    std::vector<BattlePassTier> build_tiers() const override;
    std::vector<std::int32_t> popup_level_list() const override;
    std::uint64_t subscribe_level_event(GameEventManager& hub) override;
    void unsubscribe_level_event(GameEventManager& hub, std::uint64_t id) override;
};

}  // namespace game
