/*
 * Pays out a won level and runs its result window. Init does the one-time work: it fills the
 * reward lines, credits the coins, records the pass for the mode played, raises the level events
 * and lays out the extra rewards, writing into nodes that on_create looked up. on_open then starts
 * a coroutine that plays the window in with its buttons locked. After that a button either leaves
 * for the lobby, guarded by _leaving, or shows a rewarded video that pays the offered coins again,
 * guarded by _doubled.
 */
#include "game/restaurant/level_completed_ui.h"

#include <utility>

#include "engine/animator.h"
#include "engine/engine.h"
#include "engine/particle_effect.h"
#include "engine/ui_button.h"
#include "engine/ui_image.h"
#include "engine/ui_text.h"
#include "framework/analytics/analytics_events.h"
#include "framework/analytics/item_change_param.h"
#include "framework/core/utils.h"
#include "framework/gamedata/common_storage.h"
#include "framework/gamedata/config_extension.h"
#include "framework/localize/translator.h"
#include "framework/save/storage_manager.h"
#include "framework/ui/ui_manager.h"
#include "game/model/game_event_manager.h"
#include "game/model/restaurant_share_data.h"
#include "game/model/services/activity_services.h"
#include "game/model/services/game_random.h"
#include "game/model/services/monetisation_services.h"
#include "game/model/services/scene_router.h"
#include "game/model/zarn_challenge_level.h"
#include "game/model/zarn_currency_manager.h"
#include "game/model/zarn_festival_level.h"
#include "game/model/zarn_level.h"
#include "game/model/zarn_manager.h"
#include "game/model/zarn_special_level.h"
#include "game/model/zarn_sublevel.h"
#include "game/model/zarn_weekly_rank_level.h"
#include "game/restaurant/combo_manager.h"
#include "game/restaurant/level_window_common.h"
#include "game/restaurant/restaurant_scene.h"

namespace game {

namespace {
constexpr const char* kTargets = "LevelCompletedUI/UI/MiddleBG/Target/";
// Seconds that level_end_routine holds at its steps; the buttons it has not yet released stay
// locked meanwhile, so raising a value also delays the player's next tap.
constexpr float kPiggyBankWait = 3.3f;
constexpr float kAppearWait = 1.2f;
constexpr float kWeeklyRankAppearWait = 2.f;
constexpr float kPaidVideoWait = 0.5f;
constexpr float kVideoWait = 3.f;
constexpr float kUnlockWait = 0.01f;
// The buy-one-get-one draw: 99 values, and the bounds of its bundles for paying and other players.
constexpr int kOfferDraws = 99;
// The bounds are inclusive and count from 0: for payers 0 to 7 is 8 of the 99 values and 8 to 21
// is 14, leaving 77 without an offer; for others 0 to 19 is 20 values.
constexpr int kPaidSmallerUpTo = 7;
constexpr int kPaidBiggerUpTo = 21;
constexpr int kSmallerUpTo = 19;

// A missing manager, framework or storage counts as not having paid, so callers need no checks of
// their own; any revenue other than zero makes a payer.
bool has_paid(const vexa::UIManager* ui) {
    vexa::Framework* framework = ui ? ui->Framework() : nullptr;
    vexa::StorageManager* storage = framework ? framework->StorageManager() : nullptr;
    auto common = storage ? storage->Storage<vexa::CommonStorage>() : nullptr;
    return common && common->RevenueUSDCents() != 0;
}
}  // namespace

// ---- result lines and reward cells ----

void LevelCompletedUI::TargetUI::Init(const std::string& prefix, int count, int combo, bool x2,
                                      bool double_coin) {
    // A reward of nothing is not shown as 0: the whole line goes away and its child nodes keep
    // their earlier state.
    if (count <= 0) {
        Hide();
        return;
    }
    // Needed because a line may have been hidden before: the coin video line is hidden by the
    // window's Init and comes back through this call once the video has paid.
    Show();
    if (auto* text = find_component<engine::RichTextLabel>("Text", nullptr, false))
        text->SetText(prefix + std::to_string(count));
    // The combo node has a text of its own, searched for below that node so that the line's main
    // text is not hit. A combo of 0 or less hides the node and leaves its text alone.
    if (engine::Object* combo_rt = GetObject().Find("Combo")) {
        combo_rt->SetActive(combo > 0);
        if (combo > 0)
            if (auto* text = find_component<engine::RichTextLabel>("Text", combo_rt, false))
                text->SetText(prefix + std::to_string(combo));
    }
    if (engine::Object* node = GetObject().Find("X2")) node->SetActive(x2);
    if (engine::Object* node = GetObject().Find("DoubleCoin")) node->SetActive(double_coin);
}

void LevelCompletedUI::RewardItemUI::Refresh(const vexa::RewardsConfig& config, int count) {
    show_reward("_Image", "_Text", config, count);
}

// ---- the window ----

void LevelCompletedUI::on_create() {
    // The window has its own appear clip, played by level_end_routine after the piggy bank and
    // offer steps.
    Property().UseCommonAnimation = false;
    _close_button = register_button("LevelCompletedUI/UI/close", [this] { exit(); });
    // Two next buttons share one handler; Init shows the video variant or the plain one, not both.
    // The close button calls exit directly and so sends no analytics step.
    _next_button = register_button("LevelCompletedUI/Button/NextButton", [this] { on_next(); });
    _next_button_video = register_button("LevelCompletedUI/Button/NextButtonVideo", [this] { on_next(); });
    _double_button = register_button("LevelCompletedUI/Button/DoubleButton", [this] { on_double(); });
    _title_text = find_component<engine::RichTextLabel>("LevelCompletedUI/UI/Title");
    _combo_text =
        find_component<engine::RichTextLabel>("LevelCompletedUI/UI/Levelfloor/ComboTextGroup/ComboText");
    const std::string targets = kTargets;
    _diamond_target = create_ui<TargetUI>(targets + "TargetDiamond");
    _key_target = create_ui<TargetUI>(targets + "TargetKey");
    _exp_target = create_ui<TargetUI>(targets + "TargetCookerExp");
    _coin_target = create_ui<TargetUI>(targets + "TargetCoin");
    _coin_video_target = create_ui<TargetUI>(targets + "TargetCoinVideo");
    _battle_pass_exp_target = create_ui<TargetUI>(targets + "TargetBattlePassExp");
    _level_extra_reward = GetObject().Find(targets + "TargetExtraReward");
    // Hidden until there is something to put in it: fill_extra_rewards turns it on for the modes
    // that have extra rewards, and for the other levels it stays off.
    if (engine::Object* extra = _level_extra_reward.Get()) extra->SetActive(false);
    _activity_rt = GetObject().Find("ActivityGroup");
    _animator = GetObject().GetComponent<engine::Animator>();
    _particle = find_component<engine::ParticleEffect>("Particle_System", nullptr, false);
    // The score panels and their texts serve the weekly rank mode; fill_extra_rewards hides both
    // panels in the other modes.
    _lastScore = GetObject().Find("LevelCompletedUI/LastScore");
    _lastScoreMax = find_component<engine::RichTextLabel>("LevelCompletedUI/LastScore/Max", nullptr, false);
    _newScore = GetObject().Find("LevelCompletedUI/NewScore");
    _newScoreLastMax = find_component<engine::RichTextLabel>("LevelCompletedUI/NewScore/Bg/LastMax/ScoreText",
                                                             nullptr, false);
    _newScoreNewMax = find_component<engine::RichTextLabel>("LevelCompletedUI/NewScore/Bg/NewMax/ScoreText",
                                                            nullptr, false);
}

// A call made before the scene has started returns without setting _initialised, so a later call
// can still do the work.
void LevelCompletedUI::Init(RestaurantScene& scene) {
    // The result is paid and saved once, whatever calls this again.
    if (_initialised || !scene.IsStarted()) return;
    // Set before anything is paid, so that a call coming back in from one of the events raised
    // below finds it set and pays nothing.
    _initialised = true;
    _scene = &scene;
    RestaurantShareData& data = scene.GetRestaurantShareData();
    vexa::Translator& translator = Services().Get<vexa::Translator>();

    // A mode without a title of its own falls back to the sublevel's display id; with neither, the
    // title is set to empty.
    std::string title = ModeLevelTitle(data, translator);
    if (title.empty() && data.Sublevel()) title = data.Sublevel()->DisplayID();
    if (engine::RichTextLabel* label = _title_text.Get()) label->SetText(title);
    if (engine::RichTextLabel* combo = _combo_text.Get())
        combo->SetText(std::to_string(scene.Combo() ? scene.Combo()->MaxCombo() : 0));

    if (TargetUI* line = _diamond_target.Get()) line->Init("", data.RewardDiamond, 0, false, false);
    if (TargetUI* line = _key_target.Get()) line->Init("", data.RewardFragment, 0, false, false);
    if (TargetUI* line = _exp_target.Get()) line->Init("", data.RewardExp(), 0, false, false);
    // With double coins the combo coins were not doubled, so they are not offered twice either.
    data.FinallyCoin = data.RewardCoins() - (data.UseDoubleCoinBoost ? data.ComboCoin : 0);
    // FinallyCoin is both the amount shown here and the amount on_double pays later, while
    // save_result credits the full RewardCoins(). With 300 reward coins, 40 of them from combos,
    // the boost gives 300 - 40 = 260 here; without the boost it is 300.
    if (TargetUI* line = _coin_target.Get()) line->Init("+", data.FinallyCoin, 0, false, false);
    if (TargetUI* line = _coin_video_target.Get()) line->Hide();
    LevelActivities& activities = Services().Get<LevelActivities>();
    if (TargetUI* line = _battle_pass_exp_target.Get()) {
        if (activities.IsBattlePassOpen())
            line->Init("", activities.BattlePassLevelExp(), 0, false, false);
        else
            line->Hide();
    }

    if (engine::Button* close = _close_button.Get()) close->GetObject().SetActive(false);
    // Asked once and kept: the choice of buttons, the routine's video step and on_double all
    // follow this answer, so a video that becomes ready later does not change the window.
    _has_video = Services().Get<AdsService>().IsPlacementReady(LogicRewardedVideoPlacement::GameWin);
    if (engine::Button* b = _next_button_video.Get()) b->GetObject().SetActive(_has_video);
    if (engine::Button* b = _double_button.Get()) b->GetObject().SetActive(_has_video);
    if (engine::Button* b = _next_button.Get()) b->GetObject().SetActive(!_has_video);

    // Must come before fill_extra_rewards: for a weekly rank level it hands in the score and moves
    // the claim state on, and the panels and the reward claim are worked out after that.
    save_result(scene);
    fill_extra_rewards(scene);
    scene.SendLevelInfo(RestaurantSceneState::Completed);
}

// Credits the coins in any mode, then records the pass in the first branch that fits. A mode flag
// whose level object is null does not stop the chain; the test moves on, down to the ordinary
// sublevel.
void LevelCompletedUI::save_result(RestaurantScene& scene) {
    RestaurantShareData& data = scene.GetRestaurantShareData();
    ZarnManager* zarn = scene.Zarn();
    if (ZarnCurrencyManager* wallet = zarn ? zarn->Currency() : nullptr)
        wallet->AddCoin(data.RewardCoins(), vexa::ItemChangeParam(vexa::ItemReason::REASON_PASS_LEVEL), true);
    if (data.IsChallengeMode && data.ChallengeLevel()) {
        data.ChallengeLevel()->ClaimReward();
        data.ChallengeLevel()->SetPassed();
    } else if (data.IsSpecialMode && data.SpecialLevel()) {
        data.SpecialLevel()->ClaimReward();
        data.SpecialLevel()->SetPassed();
    } else if (data.IsFestivalMode && data.FestivalLevel()) {
        data.FestivalLevel()->ClaimReward();
        data.FestivalLevel()->SetPassed();
    } else if (data.IsWeeklyRankMode && data.WeeklyRankLevel()) {
        ZarnWeeklyRankLevel& level = *data.WeeklyRankLevel();
        level.SetPassed();
        // The score is handed in as a pair: the pass type as a number, and the value the player
        // reached rather than the target.
        level.ClaimScore({static_cast<int>(data.PassType), data.CurrentPassValue()});
        LevelActivities& activities = Services().Get<LevelActivities>();
        // Only a state of None moves to WaitClaim. Passing the level again after that leaves the
        // state alone, so a reward already waiting or claimed is not reopened.
        if (activities.GetWeeklyRankClaimState(level.ActivityConfig()) == ActivitySubStatus::None)
            activities.UpdateWeeklyRankClaimState(level.ActivityConfig(), ActivitySubStatus::WaitClaim);
        else
            log("Claimed");
    } else if (zarn && data.Sublevel()) {
        zarn->FinishLevel(data.Sublevel()->Level());
    }
    // Comes last so that listeners run after the coins are credited and the pass is recorded.
    raise_level_events(scene);
}

// Each event is checked for listeners first, which spares copying the combo and food dictionaries
// when nobody would receive them.
void LevelCompletedUI::raise_level_events(RestaurantScene& scene) {
    GameEventManager* hub = scene.GameEvent();
    if (!hub) return;
    const RestaurantShareData& data = scene.GetRestaurantShareData();
    if (!hub->OnCompletedCombo.Empty()) {
        const std::map<int, int> combos(data.ComboCountDict.begin(), data.ComboCountDict.end());
        hub->OnCompletedCombo.Emit(combos);
    }
    if (!hub->OnServedCustomer.Empty()) hub->OnServedCustomer.Emit(data.ServeCustomerCount);
    if (!hub->OnCompletedFood.Empty()) {
        const std::map<std::string, int> foods(data.ServeFoodCountDict.begin(),
                                               data.ServeFoodCountDict.end());
        hub->OnCompletedFood.Emit(foods);
    }
    if (!hub->OnAddComboCoin.Empty()) hub->OnAddComboCoin.Emit(data.ComboCoin);
    if (!hub->OnAddTipCoin.Empty()) hub->OnAddTipCoin.Emit(data.TipCoin);
    // The mode flag alone chooses the event here, so the level pointer passed on may be null and
    // listeners must allow for it. A special or festival level without listeners does not fall
    // back to OnCompletedLevel; challenge and weekly rank levels do raise that one, with whatever
    // Sublevel() returns.
    if (data.IsSpecialMode) {
        if (!hub->OnCompletedSpecialLevel.Empty())
            hub->OnCompletedSpecialLevel.Emit(data.SpecialLevel().get());
    } else if (data.IsFestivalMode) {
        if (!hub->OnCompletedFestivalLevel.Empty())
            hub->OnCompletedFestivalLevel.Emit(data.FestivalLevel().get());
    } else if (!hub->OnCompletedLevel.Empty()) {
        hub->OnCompletedLevel.Emit(data.Sublevel());
    }
    if (data.PassType == LevelPassType::Happy && !hub->OnReceivedLike.Empty())
        hub->OnReceivedLike.Emit(data.CurrentPassValue());
}

// `ids` and `counts` are parallel lists matched by index. With ids of 3 entries and counts of 2,
// the first two get cells and the third logs an error; one bad entry does not stop those after it.
// `cell` is the path of the cell to create under the row.
void LevelCompletedUI::add_extra_rewards(const std::vector<int>& ids, const std::vector<int>& counts,
                                         const std::string& cell) {
    engine::Object* row = _level_extra_reward.Get();
    if (!row) return;
    row->SetActive(true);
    // Init stores _scene before it calls fill_extra_rewards; the Rewards table is reached through
    // it.
    RestaurantScene* scene = _scene.Get();
    const vexa::GameConfigGroup* tables = scene ? scene->GameConfig() : nullptr;
    for (size_t i = 0; i < ids.size(); ++i) {
        const vexa::RewardsConfig* reward = FindRewardsRow(tables, ids[i]);
        if (!reward) {
            error("no Rewards row {0}; its cell is left out", ids[i]);
            continue;
        }
        if (i >= counts.size()) {
            error("reward {0} has no count; its cell is left out", ids[i]);
            continue;
        }
        if (auto* item = create_ui<RewardItemUI>(cell, row)) item->Refresh(*reward, counts[i]);
    }
}

// Mostly display, but for a weekly rank level it also claims the reward and updates the last
// score, so it must run once per result, which Init's guard ensures.
void LevelCompletedUI::fill_extra_rewards(RestaurantScene& scene) {
    const RestaurantShareData& data = scene.GetRestaurantShareData();
    auto show_scores = [this](bool last, bool fresh) {
        if (engine::Object* panel = _lastScore.Get()) panel->SetActive(last);
        if (engine::Object* panel = _newScore.Get()) panel->SetActive(fresh);
    };
    if (data.IsWeeklyRankMode && data.WeeklyRankLevel()) {
        ZarnWeeklyRankLevel& level = *data.WeeklyRankLevel();
        std::vector<RewardData> granted;
        // The cells appear only when the claim succeeds, and they are built from the activity's
        // configured lists.
        if (Services().Get<LevelActivities>().TryClaimWeeklyRankReward(level.ActivityConfig(), granted))
            add_extra_rewards(level.ActivityConfig().RewardList, level.ActivityConfig().RewardCountList,
                              "Activity/WeeklyRank/WeeklyRankRewardLevelComplete");
        if (level.HasNewScore()) {
            show_scores(false, true);
            if (engine::RichTextLabel* text = _newScoreLastMax.Get())
                text->SetText(std::to_string(level.GetLastScore()));
            if (engine::RichTextLabel* text = _newScoreNewMax.Get())
                text->SetText(std::to_string(level.GetScore()));
        } else {
            show_scores(true, false);
            if (engine::RichTextLabel* text = _lastScoreMax.Get())
                text->SetText(std::to_string(level.GetScore()));
        }
        // Kept after the panels are filled, so that HasNewScore() and GetLastScore() have answered
        // before the last score is touched.
        level.UpdateLastScore();
        return;
    }
    // From here on no mode has a score to compare. Challenge and ordinary levels match neither
    // branch below and so show no extra rewards.
    show_scores(false, false);
    if (data.IsSpecialMode && data.SpecialLevel()) {
        const auto& row = data.SpecialLevel()->GetConfig();
        add_extra_rewards(row.RewardList, row.RewardCountList,
                          "Activity/SpecialBattlePass/SpecialBattlePassPointComplete");
    } else if (data.IsFestivalMode && data.FestivalLevel()) {
        const auto& row = data.FestivalLevel()->GetConfig();
        const int map = data.MapID();
        // Each of the two known festival maps has its own cell; on another map the row is switched
        // on as it stands and no cells are added.
        if (map == HalloweenMapId)
            add_extra_rewards(row.RewardList, row.RewardCountList,
                              "Activity/FestivalBattlePass/FestivalBattlePassPointComplete");
        else if (map == ChristmasMapId)
            add_extra_rewards(row.RewardList, row.RewardCountList,
                              "Activity/FestivalBattlePass2/FestivalBattlePassPointComplete");
        else if (engine::Object* extra = _level_extra_reward.Get())
            extra->SetActive(true);
    }
}

void LevelCompletedUI::on_open() { GetEngine().StartTask(*this, level_end_routine()); }

// Covers hidden buttons too, so the plain next button that on_double brings in later already
// carries the current lock state.
void LevelCompletedUI::set_buttons_interactable(bool value) {
    for (auto* button :
         {_close_button.Get(), _next_button.Get(), _next_button_video.Get(), _double_button.Get()})
        if (button) button->SetInteractable(value);
}

// Runs across many frames, so nodes and the scene are fetched from their refs again after a wait
// instead of being held over it; they may be gone by then.
engine::Task LevelCompletedUI::level_end_routine() {
    set_buttons_interactable(false);
    LevelActivities& activities = Services().Get<LevelActivities>();
    // Adds to the piggy bank on every opening. Only a positive amount opens the collect view and
    // holds the rest back for 3.3 seconds; otherwise the routine goes straight on.
    if (const int dropped = activities.AddPiggyBankReward(); dropped > 0) {
        activities.OpenPiggyBankCollect(dropped);
        co_await engine::WaitSeconds{kPiggyBankWait};
        if (engine::ParticleEffect* particle = _particle.Get()) particle->Replay();
    }
    try_open_one_plus_one();
    co_await engine::NextFrame{};
    RestaurantScene* scene = _scene.Get();
    // A scene that is gone or not started counts as not weekly; the order of the tests keeps the
    // share data from being read in that case. It decides between a wait of 2 and of 1.2 seconds.
    const bool weekly = scene && scene->IsStarted() && scene->GetRestaurantShareData().IsWeeklyRankMode;
    if (engine::Animator* animator = _animator.Get()) animator->Play("Completed_appear");
    co_await engine::WaitSeconds{weekly ? kWeeklyRankAppearWait : kAppearWait};
    if (_has_video) {
        // The double button is released ahead of the others, so the video can be chosen while the
        // next button is still locked.
        if (engine::Button* button = _double_button.Get()) button->SetInteractable(true);
        const bool paid = has_paid(_ui_manager);
        if (engine::Animator* animator = _animator.Get())
            animator->Play(paid ? "Completed_video_scale" : "Completed_Rewarded_Video");
        // Without a piggy bank and outside the weekly rank, a payer gets the next button after
        // about 1.2 + 0.5 + 0.01 = 1.71 seconds, another player after 1.2 + 3 + 0.01 = 4.21, plus
        // a few frames.
        co_await engine::WaitSeconds{paid ? kPaidVideoWait : kVideoWait};
    }
    if (engine::Object* strip = _activity_rt.Get(); strip && _ui_manager)
        if (activities.ShowActivityScheduler(*_ui_manager, *strip)) co_await engine::NextFrame{};
    co_await engine::EndOfFrame{};
    co_await engine::WaitSeconds{kUnlockWait};
    // The only place that releases all the buttons. Every path through the routine has to reach
    // it; an early return added above would leave the player locked in the window.
    set_buttons_interactable(true);
}

// The draw is made only when the offer exists, is not already open and may be opened; otherwise no
// number is drawn and nothing is logged.
void LevelCompletedUI::try_open_one_plus_one() {
    LevelActivities& activities = Services().Get<LevelActivities>();
    if (!activities.HasOfferOnePlusOne() || activities.IsOfferOnePlusOneOpen() ||
        !activities.CanOpenOfferOnePlusOne())
        return;
    // A draw of its own, from the game's seed and the moment: the next level plays as it would have.
    const int n = Services().Get<GameRandom>().SideRange(vexa::Utils::CurrentTimestamp(), 0, kOfferDraws);
    // The same draw means different things to the two groups: 15 opens the bigger bundle for a
    // payer and the smaller one for another player, 20 opens the bigger one for a payer and
    // nothing for the other, and 22 opens nothing for either.
    if (has_paid(_ui_manager)) {
        if (n <= kPaidSmallerUpTo) {
            log("oneplusone: good luck, n = {0}, smaller bundle", n);
            activities.OpenOfferOnePlusOne(/*bigger_bundle=*/false);
        } else if (n <= kPaidBiggerUpTo) {
            log("oneplusone: good luck, n = {0}, bigger bundle", n);
            activities.OpenOfferOnePlusOne(/*bigger_bundle=*/true);
        } else {
            log("oneplusone: bad luck, n = {0}, no activity", n);
        }
    } else if (n <= kSmallerUpTo) {
        log("oneplusone: good luck, n = {0}, smaller bundle", n);
        activities.OpenOfferOnePlusOne(/*bigger_bundle=*/false);
    } else {
        log("oneplusone: bad luck, n = {0}, no activity", n);
    }
}

void LevelCompletedUI::on_next() {
    using vexa::FTEEvent;
    // Pairs a level id with the analytics step to send when the player moves on from it. Ids are
    // unique, so one press sends at most one step, and a level outside the table sends none.
    static constexpr std::pair<int, FTEEvent> kSteps[] = {
        {1011, FTEEvent::FTE_EVENT_LEVEL_TAP_NEXT_1_1},  {1021, FTEEvent::FTE_EVENT_LEVEL_TAP_NEXT_2_1},
        {1031, FTEEvent::FTE_EVENT_LEVEL_TAP_NEXT_3_1},  {1041, FTEEvent::FTE_EVENT_LEVEL_TAP_NEXT_4_1},
        {1051, FTEEvent::FTE_EVENT_LEVEL_TAP_NEXT_5_1},  {1061, FTEEvent::FTE_EVENT_LEVEL_TAP_NEXT_6_1},
        {1071, FTEEvent::FTE_EVENT_LEVEL_TAP_NEXT_7_1},  {1081, FTEEvent::FTE_EVENT_LEVEL_TAP_NEXT_8_1},
        {1091, FTEEvent::FTE_EVENT_LEVEL_TAP_NEXT_9_1},  {1101, FTEEvent::FTE_EVENT_LEVEL_TAP_NEXT_10_1},
        {1131, FTEEvent::FTE_EVENT_LEVEL_TAP_NEXT_13_1},
    };
    // Checked here as well as in exit, because the step is sent before exit is reached; without
    // it, repeated presses would send the step again.
    if (_leaving) return;
    RestaurantScene* scene = _scene.Get();
    if (scene && scene->IsStarted())
        for (const auto& [level_id, step] : kSteps)
            if (level_id == scene->GetRestaurantShareData().LevelID())
                vexa::AnalyticsEvents::AddFTEEvent(step);
    exit();
}

void LevelCompletedUI::exit() {
    // One scene change, however often the buttons are pressed while it starts.
    if (_leaving) return;
    // Not cleared again in this window, so from here on the next and double buttons do nothing
    // either.
    _leaving = true;
    Services().Get<SceneRouter>().EnterLobby(/*at_start=*/false);
}

void LevelCompletedUI::on_double() {
    if (!_has_video || _doubled || _leaving) return;
    // The video outlives this call and the window may be destroyed while it plays. The callback
    // holds a ref instead of `this`, finds it null in that case and returns without paying.
    const engine::Ref<LevelCompletedUI> self(this);
    Services().Get<AdsService>().QuickShowRewardedVideo(LogicRewardedVideoPlacement::GameWin, [self] {
        LevelCompletedUI* me = self.Get();
        RestaurantScene* scene = me ? me->_scene.Get() : nullptr;
        // _doubled is tested again because it is set only when a reward arrives: two presses can
        // both pass the check above, and the second callback must not pay a second time.
        if (!me || !scene || me->_doubled) return;
        me->_doubled = true;
        // The amount Init fixed, not the full reward: in the example of 300 coins with 40 from
        // combos under the boost, the video adds 260 for a total of 560.
        const int coins = scene->GetRestaurantShareData().FinallyCoin;
        if (ZarnManager* zarn = scene->Zarn(); zarn && zarn->Currency())
            zarn->Currency()->AddCoin(coins, vexa::ItemChangeParam(vexa::ItemReason::REASON_PASS_LEVEL),
                                      true);
        // Swaps the video pair for the plain next button, so the offer cannot be taken again and
        // the player still has a way out.
        if (engine::Button* b = me->_next_button.Get()) b->GetObject().SetActive(true);
        if (engine::Button* b = me->_next_button_video.Get()) b->GetObject().SetActive(false);
        if (engine::Button* b = me->_double_button.Get()) b->GetObject().SetActive(false);
        if (TargetUI* line = me->_coin_video_target.Get()) line->Init("+", coins, 0, false, false);
    });
}

}  // namespace game
