#pragma once
#include <cstdint>
#include <memory>
#include <optional>

#include "framework/core/service_registry.h"
#include "framework/subsystem_container.h"
#include "game/lobby/lobby_hud_features.h"
#include "game/model/reward_data.h"
#include "game/model/services/lobby_services.h"

namespace vexa {
class CookStorage;
struct DailybonusConfig;
struct GameConfigGroup;
}  // namespace vexa

namespace game {

class DailyBonusWindow;
class ZarnManager;

// The seven-day login bonus. Every UTC day on which the bonus state is asked counts as a login:
// consecutive days move along the cycle, a gap of two days or more starts it over at day 1. Only the
// day of the cycle that matches today can be claimed, once per UTC day, and a rewarded video doubles
// it. All state is read from the save on every call, so a replaced save needs no handling here.
class DailyBonusManager : public vexa::Subsystem,
                          public DailyBonusPopup,
                          public LobbyHudFeatureRegistry::Entry {
public:
    static constexpr int DailyDays = 7;
    static constexpr std::uint64_t DayMs = 86'400'000;

    enum class BonusState { Claimed = 0, CanClaim = 1, WaitToClaim = 2 };
    enum class BonusType { Diamond = 1, Boost = 2 };

    DailyBonusManager();
    ~DailyBonusManager() override;
    DailyBonusManager(const DailyBonusManager&) = delete;
    DailyBonusManager& operator=(const DailyBonusManager&) = delete;

    // The UTC day number of now.
    static std::int32_t Today();
    // The cycle day (1 to 7) of a streak of `consecutive` days.
    static int CycleDay(int consecutive);

    // Counts today as a login and answers the consecutive days. The first count of a new UTC day
    // raises the event hub's play-day event before the day is written.
    int CalculateConsecutiveLoginDays();
    BonusState GetDailyBonusState(int day);
    // Claims cycle day `day` with `ratio` (1, or 2 after a video); `reward` is what was granted, for
    // the flight, none on a refusal.
    bool ClaimBonusAtDay(int day, int ratio, std::optional<RewardData>& reward);
    bool HasReminder() override { return _has_reminder; }

    // The lobby chain's pop-up: only while a video for the double claim is ready.
    bool TryOpenDailyBonus(vexa::WindowUI*& window) override;
    // The HUD's bonus button opens the window whatever the video.
    vexa::WindowUI* OpenWindow() override;

    void DebugToNextDay();
    void DebugToReset();

    // The row of cycle day `day`; null when the table is shorter.
    const vexa::DailybonusConfig* DayConfig(int day) const;

protected:
    engine::Task on_init(vexa::ParamList param_list) override;
    engine::Task on_cleanup() override;

private:
    std::shared_ptr<vexa::CookStorage> storage() const;
    ZarnManager* zarn() const;
    const vexa::GameConfigGroup* tables() const;
    bool any_claimable();
    void refresh_reminder();
    DailyBonusWindow* open_window();

    bool _has_reminder = false;
    vexa::ServiceRegistry::Installation _self_installation;
    vexa::ServiceRegistry::Installation _popup_installation;
    LobbyHudFeatureRegistry::Registration _hud_entry;
};

}  // namespace game
