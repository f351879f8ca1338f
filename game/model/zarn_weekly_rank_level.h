#pragma once
#include <cstdint>
#include <string>
#include <utility>

#include "framework/gamedata/game_config_group.h"
#include "framework/gamedata/inneractivity_config_group.h"
#include "game/model/zarn_event_level.h"

namespace game {

// The state of one level in the tournament window (the window names it `LevelState`).
enum class WeeklyRankLevelState { Close = 0, Open = 1, Pass = 2 };

// The result of a played level that a weekly-rank level scores: the pass target's kind (its
// `LevelPassType` value) and the value reached. The level's shared record supplies both.
struct WeeklyRankLevelResult {
    int PassType = -1;
    std::int32_t CurrentPassValue = 0;
};

// One level of the weekly rank tournament, paired with its tournament row; it keeps the best score.
class ZarnWeeklyRankLevel : public ZarnEventLevel<vexa::WeeklyranklevelConfig> {
public:
    // Score per unit of the level's target, by pass type Coin 0, Dish 1, Happy 2.
    static constexpr std::int32_t CoinScore = 1;
    static constexpr std::int32_t DishScore = 8;
    static constexpr std::int32_t HappyScore = 40;

    ZarnWeeklyRankLevel(ZarnManager& zarn, std::int32_t open_remain_day, bool passed, std::int32_t score,
                        vexa::WeeklyranklevelConfig row, vexa::WeeklyRankActivityConfig activity_config)
        : ZarnEventLevel(zarn, passed, std::move(row)),
          _score(score),
          _lastScore(score),
          _openRemainDay(open_remain_day),
          _activityConfig(std::move(activity_config)) {}

    void Refresh(std::int32_t open_remain_day) { _openRemainDay = open_remain_day; }
    std::int32_t GetOpenRemainDay() const { return _openRemainDay; }
    bool IsClosed() const { return _openRemainDay > 0; }
    const vexa::WeeklyRankActivityConfig& ActivityConfig() const { return _activityConfig; }

    std::int32_t GetScore() const { return _score; }
    std::int32_t GetLastScore() const { return _lastScore; }
    bool HasNewScore() const { return _lastScore < _score; }
    void UpdateLastScore() { _lastScore = _score; }
    bool NeedUpdateScore(std::int32_t new_score) const { return _score < new_score; }

    static std::int32_t ScoreFactor(int pass_type);
    // The row's target as a score (the opponents' scores are drawn from it).
    std::uint64_t GetConfigScore() const;
    // The result's value times its target's factor, saturated to 32 bits and never below 0.
    static std::int32_t GetNewScore(const WeeklyRankLevelResult& result);
    std::int32_t GetMaxScore(const WeeklyRankLevelResult& result) const;

    // Passed from now on, stored under the tournament row id with a forced save.
    void SetPassed();
    // Grants the row's reward list, not doubled, as a challenge level's reward. The tournament pays
    // through its own claim instead; this is the shape the four kinds share.
    void ClaimReward();
    // Keeps a better score, stores it and has the tournament record sent; a lower or equal one
    // changes nothing.
    void ClaimScore(const WeeklyRankLevelResult& result);
    // What the tournament window shows for the level.
    std::pair<WeeklyRankLevelState, std::string> GetState() const;

private:
    std::int32_t _score = 0;
    std::int32_t _lastScore = 0;
    std::int32_t _openRemainDay = 0;
    vexa::WeeklyRankActivityConfig _activityConfig;
};

}  // namespace game
