#pragma once
#include <functional>
#include <string_view>

#include "engine/math.h"
#include "engine/ref.h"
#include "framework/ui/window_ui.h"
#include "game/model/reward_data.h"

namespace engine {
class Image;
class RichTextLabel;
}  // namespace engine

namespace game {

// Asked when the player leaves a full bank: giving up closes the warning and runs OnGiveup (the bank's
// window closes then), thinking again closes the warning only.
class PiggyBankChanceWindow final : public vexa::WindowUI {
public:
    static constexpr std::string_view DefaultPrefabPath = "Activity/PiggyBank/PiggyBankChanceWindow";
    std::function<void()> OnGiveup;

protected:
    void on_create() override;
};

// The hint of a bank not full yet: how many diamonds are missing, beside the bank's buy button.
class PiggyBankTips final : public vexa::WindowUI {
public:
    static constexpr std::string_view DefaultPrefabPath = "Activity/PiggyBank/PiggyBankTips";
    // Moves the hint to the world position and names the missing diamonds.
    PiggyBankTips* Init(engine::Vector3 position, int diamond);

protected:
    void on_create() override;
};

// The bank's help page: one button over the whole window, which closes it once its opening animation
// has finished.
class PiggyBankHelpWindow final : public vexa::WindowUI {
public:
    static constexpr std::string_view DefaultPrefabPath = "Activity/PiggyBank/PiggyBankHelp";
    static constexpr std::string_view AppearState = "PiggyBankHelpAppear";
    // Called by the opening animation's end.
    void OnAnimationFinished() { _animation_finished = true; }
    bool AnimationFinished() const { return _animation_finished; }

protected:
    void on_create() override;
    void on_open() override;

private:
    bool _animation_finished = false;
};

// The pay-out of a bought bank: the diamonds granted, which its button flies to their counter.
class PiggyBankRewardWindow final : public vexa::WindowUI {
public:
    static constexpr std::string_view DefaultPrefabPath = "Activity/PiggyBank/PiggyBankRewardWindow";
    PiggyBankRewardWindow* Init(const RewardData& reward_data);
    const RewardData& Reward() const { return _reward; }

protected:
    void on_create() override;

private:
    void collect();

    RewardData _reward;
    bool _collected = false;
};

// After a won level: the level's drop counting into the bank, from what the lobby last showed. It
// closes itself when its closing animation has ended, so the level-completed window under it is free.
class PiggyBankCollectWindow final : public vexa::WindowUI {
public:
    static constexpr std::string_view DefaultPrefabPath = "Activity/PiggyBank/PiggyBankCollectWindow";
    static constexpr std::string_view CloseState = "PiggyBankCollectClose";
    static constexpr float CountDelay = 0.8f;
    static constexpr float CountSeconds = 1.6f;
    static constexpr float CloseDelay = 0.35f;

    PiggyBankCollectWindow* Init(int reward);

protected:
    void on_create() override;

private:
    void show_count(int counted);
    void play_close();

    engine::Ref<engine::RichTextLabel> _count_text;
    engine::Ref<engine::Image> _fill;
    engine::Ref<engine::RichTextLabel> _progress_text;
    int _base = 0;
    int _max = 0;
};

// Registers the operations the piggy bank's animations call.
void RegisterPiggyBankComponents();

}  // namespace game
