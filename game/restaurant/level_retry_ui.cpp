/*
 * Prepares another attempt at the level just played. on_create finds the nodes and picks the plain
 * or the video button group, Init fills the window by game mode, and on_tick keeps the boosts and
 * the rolling prize image current. Both ways to play end in restart: on_play passes the boosts
 * chosen in the group, while the video path draws one boost and passes it as free. _leaving stops
 * further exits once one is taken, and _drawing blocks play while a drawn boost is being revealed.
 * Callbacks that can outlive the window hold a Ref and check it.
 */
#include "game/restaurant/level_retry_ui.h"

#include <functional>
#include <string>
#include <utility>

#include "engine/engine.h"
#include "engine/ui_button.h"
#include "engine/ui_image.h"
#include "engine/ui_text.h"
#include "framework/gamedata/config_extension.h"
#include "framework/localize/translator.h"
#include "framework/ui/ui_manager.h"
#include "game/level_start/boost_group_ui.h"
#include "game/level_start/level_target_ui.h"
#include "game/model/game_event_manager.h"
#include "game/model/restaurant_share_data.h"
#include "game/model/services/activity_services.h"
#include "game/model/services/game_random.h"
#include "game/model/services/guide_services.h"
#include "game/model/services/monetisation_services.h"
#include "game/model/services/scene_router.h"
#include "game/model/services/win_streak_services.h"
#include "game/model/zarn_challenge_level.h"
#include "game/model/zarn_currency_manager.h"
#include "game/model/zarn_festival_level.h"
#include "game/model/zarn_level.h"
#include "game/model/zarn_manager.h"
#include "game/model/zarn_special_level.h"
#include "game/model/zarn_sublevel.h"
#include "game/model/zarn_weekly_rank_level.h"
#include "game/model/zarn_world.h"
#include "game/restaurant/level_window_common.h"
#include "game/restaurant/random_boost_ui.h"
#include "game/restaurant/restaurant_scene.h"
#include "game/rewards/buy_energy_window.h"

namespace game {

namespace {
// Common path prefix of the star and reward nodes.
constexpr const char* kInfo = "ROOT/BgImage/MainGroup/InformationGroup/";
// Given to SetWorldGuideStep after the guide has pressed the upgrade button, kGuideStepDelay
// seconds later.
constexpr int kGuideStepAfterUpgrade = 111061;
constexpr float kGuideStepDelay = 0.1f;

// Accepts null, so callers can pass nodes that were not found.
void set_active(engine::Object* node, bool active) {
    if (node) node->SetActive(active);
}
}  // namespace

void LevelRetryUI::RewardItemUI::Refresh(const vexa::RewardsConfig& config, int count) {
    show_reward("__Image", "__Text", config, count);
}

void LevelRetryUI::on_create() {
    // The open and close animation is pointed at ROOT only when the prefab has one; otherwise the
    // property keeps its value.
    if (engine::Object* root = GetObject().Find("ROOT")) Property().CommonAnimationTransform = root;
    _title_text = find_component<engine::RichTextLabel>("ROOT/BgImage/TitleGroup/__TitleText");
    const std::string info = kInfo;
    _stars_group = GetObject().Find(info + "LevelStarStates");
    _rewards_group = GetObject().Find(info + "Rewards");
    // Node names count from 1: index 0 binds to "Star1BG".
    for (size_t i = 0; i < _stars.size(); ++i)
        _stars[i] = create_ui<LevelStarUI>(info + "LevelStarStates/StarBackgroundGroup/Star" +
                                           std::to_string(i + 1) + "BG");
    _pass_target = create_ui<LevelTargetUI>("ROOT/BgImage/MainGroup/GameModeGroup/Targets/Target1");
    _fail_target = create_ui<LevelTargetUI>("ROOT/BgImage/MainGroup/GameModeGroup/Targets/Target2");
    _limit_target = create_ui<LevelTargetUI>("ROOT/BgImage/MainGroup/GameModeGroup/Mode");
    _boost_group = create_ui<BoostGroupUI>("ROOT/BgImage/MainGroup/PropGroup");
    _upgrade_button = register_button("ROOT/BgImage/__BottomGroup/__RetryButton", [this] { on_upgrade(); });
    if (engine::Button* upgrade = _upgrade_button.Get()) {
        _red_point = upgrade->GetObject().Find("__RedPoint");
        _upgrade_notice = upgrade->GetObject().Find("__UpgradeNotice");
    }
    _play_button = register_button("ROOT/BgImage/__BottomGroup/__PlayButton", [this] { on_play(); });
    _close_button = register_button("ROOT/BgImage/TitleGroup/__CloseButton", [this] { on_close_clicked(); });
    _activity_rt = GetObject().Find("ActivityGroup");
    _bottom_group = GetObject().Find("ROOT/BgImage/__BottomGroup");
    _video_group = GetObject().Find("ROOT/BgImage/__VideoButtonGroup");
    // The video group has its own play button; both run on_play, which is why on_play switches off
    // the two together.
    _video_play_button =
        register_button("ROOT/BgImage/__VideoButtonGroup/__PlayButton", [this] { on_play(); });
    _video_button =
        register_button("ROOT/BgImage/__VideoButtonGroup/__RewardedVideoButton", [this] { on_video_play(); });
    // The container itself is left out of the roll: if it were in the list, show_roll_image would
    // switch it off on the other images' turns and hide them with it.
    if (engine::Object* props =
            GetObject().Find("ROOT/BgImage/__VideoButtonGroup/__RewardedVideoButton/RandomProps"))
        for (engine::Image* image : props->GetComponentsInChildren<engine::Image>(true))
            if (&image->GetObject() != props) _roll_images.emplace_back(image);
    // Asked once, here: a video that becomes ready later does not change the layout. Exactly one
    // of the two button groups is shown, and the roll runs only with the video group.
    const bool video = Services().Get<AdsService>().IsPlacementReady(LogicRewardedVideoPlacement::LevelRetry);
    set_active(_video_group.Get(), video);
    set_active(_bottom_group.Get(), !video);
    _roll_on = video;
    // Run at once so that the images do not all show until the first tick.
    if (_roll_on) show_roll_image();
}

// The config rows store the types as plain ints, hence the casts. The timeout is passed on only as
// a yes or no: 90 shows the limit as present, 0 as absent.
void LevelRetryUI::fill_targets(int pass_type, int pass_value, int fail_type, int timeout) {
    if (LevelTargetUI* target = _pass_target.Get())
        target->RefreshLevelPass(static_cast<LevelPassType>(pass_type), pass_value);
    if (LevelTargetUI* target = _fail_target.Get())
        target->RefreshLevelFailed(static_cast<LevelFailType>(fail_type));
    if (LevelTargetUI* target = _limit_target.Get()) target->RefreshLimit(timeout > 0);
}

// Pairs ids and counts by position, one cell per id. With ids {7, 9} and counts {50}, the first
// cell gets 50 and the second is logged and left empty; surplus counts are ignored. Cells are
// added and never removed here, so a second call would append to the first one's row.
void LevelRetryUI::fill_rewards(const std::vector<int>& ids, const std::vector<int>& counts) {
    engine::Object* group = _rewards_group.Get();
    RestaurantScene* scene = _scene.Get();
    const vexa::GameConfigGroup* tables = scene ? scene->GameConfig() : nullptr;
    if (!group) return;
    for (size_t i = 0; i < ids.size(); ++i) {
        // Created before the reward is looked up, so a failed lookup still keeps its place in the
        // row.
        auto* cell = create_ui<RewardItemUI>(std::string(RewardItemPrefabPath), group);
        if (!cell) continue;
        const vexa::RewardsConfig* reward = FindRewardsRow(tables, ids[i]);
        // A reward the tables lack leaves its cell empty.
        if (!reward || i >= counts.size()) {
            error("reward {0} has no Rewards row or no count; its cell stays empty", ids[i]);
            continue;
        }
        cell->Refresh(*reward, counts[i]);
    }
}

// Fills the window from the share data, one branch per game mode. For a scene that has not started
// it only stores the reference, and the played level stays unset.
void LevelRetryUI::Init(RestaurantScene& scene) {
    _scene = &scene;
    if (!scene.IsStarted()) return;
    const RestaurantShareData& data = scene.GetRestaurantShareData();
    vexa::Translator& translator = Services().Get<vexa::Translator>();
    // The event restaurants have no upgrades to go to.
    set_active(_upgrade_button.Get() ? &_upgrade_button.Get()->GetObject() : nullptr,
               !data.IsSpecialMode && !data.IsFestivalMode);
    // True for the four event modes, which show rewards in place of stars and carry no upgrade
    // hints.
    const bool mode =
        data.IsChallengeMode || data.IsWeeklyRankMode || data.IsSpecialMode || data.IsFestivalMode;
    set_active(_stars_group.Get(), !mode);
    set_active(_rewards_group.Get(), mode);
    if (mode) {
        set_active(_red_point.Get(), false);
        set_active(_upgrade_notice.Get(), false);
    }
    auto set_title = [this](const std::string& title) {
        if (engine::RichTextLabel* label = _title_text.Get()) label->SetText(title);
    };
    // Each branch needs both the mode's flag and its level object; a flag without the object falls
    // through to the ordinary level below. The challenge and weekly branches leave the title as
    // the prefab has it.
    if (data.IsChallengeMode && data.ChallengeLevel()) {
        const auto& row = data.ChallengeLevel()->GetConfig();
        fill_rewards(row.RewardList, row.RewardCountList);
        fill_targets(row.LevelPassType, row.LevelPassValue, row.LevelFailType, row.Timeout);
    } else if (data.IsWeeklyRankMode && data.WeeklyRankLevel()) {
        // The weekly level splits its data: rewards come from the activity's row, targets from the
        // level's own row.
        const auto& level = *data.WeeklyRankLevel();
        fill_rewards(level.ActivityConfig().RewardList, level.ActivityConfig().RewardCountList);
        const auto& row = level.GetConfig();
        fill_targets(row.LevelPassType, row.LevelPassValue, row.LevelFailType, row.Timeout);
    } else if (data.IsSpecialMode && data.SpecialLevel()) {
        const auto& row = data.SpecialLevel()->GetConfig();
        fill_rewards(row.RewardList, row.RewardCountList);
        fill_targets(row.LevelPassType, row.LevelPassValue, row.LevelFailType, row.Timeout);
        set_title(translator.Translate("&key.UI_special_level", {}) + "  " + row.DisplayName);
    } else if (data.IsFestivalMode && data.FestivalLevel()) {
        const auto& row = data.FestivalLevel()->GetConfig();
        fill_rewards(row.RewardList, row.RewardCountList);
        fill_targets(row.LevelPassType, row.LevelPassValue, row.LevelFailType, row.Timeout);
        // The title follows the map; a festival map other than these two keeps the prefab's title.
        if (data.MapID() == HalloweenMapId)
            set_title(translator.Translate("&key.UI_festival_halloween_level", {}) + "  " + row.DisplayName);
        else if (data.MapID() == ChristmasMapId)
            set_title(translator.Translate("&key.UI_festival_christmas_level", {}) + "  " + row.DisplayName);
    } else {
        ZarnManager* zarn = scene.Zarn();
        ZarnWorld* world = zarn ? zarn->CurrentWorld() : nullptr;
        ZarnSublevel* sublevel = nullptr;
        // The current world's entry for this level ID is preferred; the share data's sublevel is
        // the fallback when there is no world or no entry.
        if (!world || !world->TryGetSublevel(scene.LevelConfig().LevelId, sublevel) || !sublevel)
            sublevel = data.Sublevel();
        if (!sublevel) return;
        // The one place in this code that sets _level, so outside an ordinary level
        // played_sublevel returns null and the win streak service is given no level.
        _level = &sublevel->Level();
        set_title("LEVEL    " + sublevel->DisplayID());
        const auto& list = _level->SublevelList();
        // Bounded by both lists: with two sublevels a third star is left untouched.
        for (size_t i = 0; i < _stars.size() && i < list.size(); ++i)
            if (LevelStarUI* star = _stars[i].Get()) star->Refresh(*list[i], sublevel->IsReunlockLevel());
        const auto& row = sublevel->Config();
        fill_targets(row.LevelPassType, row.LevelPassValue, row.LevelFailType, row.Timeout);
        if (BoostGroupUI* group = _boost_group.Get()) group->RefreshBySublevel(sublevel);
        RefreshUpgradeHints(scene, _red_point.Get(), _upgrade_notice.Get());
    }
}

// The sublevel offered to the boost group. It is null in the event modes, even if the share data
// has a sublevel, because _level was never set there.
ZarnSublevel* LevelRetryUI::played_sublevel() const {
    if (!_level) return nullptr;
    RestaurantScene* scene = _scene.Get();
    return scene && scene->IsStarted() ? scene->GetRestaurantShareData().Sublevel() : nullptr;
}

// Starts the retry guide and hands it two callbacks: one that shows the activity strip, one that
// performs the upgrade in the player's place. Without a sublevel the guide gets a null restaurant
// and ID 0.
void LevelRetryUI::on_open() {
    RestaurantScene* scene = _scene.Get();
    ZarnSublevel* sublevel =
        scene && scene->IsStarted() ? scene->GetRestaurantShareData().Sublevel() : nullptr;
    const engine::Ref<LevelRetryUI> self(this);
    engine::Button* upgrade = _upgrade_button.Get();
    std::function<engine::Task()> follow_up = [self] { return activity_strip(self); };
    std::function<void()> guide_action = [self] {
        LevelRetryUI* me = self.Get();
        if (!me) return;
        // Fetched before on_upgrade, which leaves for the lobby: the delayed call may run after
        // this window is gone, so it captures the registry and not the window.
        vexa::ServiceRegistry* services = &me->Services();
        me->on_upgrade();
        if (me->_ui_manager)
            me->_ui_manager->DelayCall(
                [services] { services->Get<LevelFailGuides>().SetWorldGuideStep(kGuideStepAfterUpgrade); },
                kGuideStepDelay);
    };
    GetEngine().StartTask(
        *this, Services().Get<LevelFailGuides>().StartGuiderOnLevelRetryUI(
                   sublevel ? &sublevel->Restaurant() : nullptr, follow_up,
                   upgrade ? &upgrade->GetObject() : nullptr, guide_action, sublevel ? sublevel->ID() : 0));
}

// Takes the Ref by value, so the coroutine keeps its own copy after the callback that started it
// has returned. It waits for the end of the frame only when the scheduler reports that it showed
// something.
engine::Task LevelRetryUI::activity_strip(engine::Ref<LevelRetryUI> self) {
    LevelRetryUI* me = self.Get();
    engine::Object* strip = me ? me->_activity_rt.Get() : nullptr;
    if (!strip || !me->_ui_manager) co_return;
    if (me->Services().Get<LevelActivities>().ShowActivityScheduler(*me->_ui_manager, *strip))
        co_await engine::EndOfFrame{};
}

void LevelRetryUI::show_roll_image() {
    // Every image of the roll takes its turn; with none there is nothing to show.
    const auto count = static_cast<std::int32_t>(_roll_images.size());
    if (count == 0) return;
    // Wraps the running counter round the list: with 4 images, counter 6 shows index 2.
    const std::int32_t shown = _counter % count;
    for (std::int32_t k = 0; k < count; ++k)
        if (engine::Image* image = _roll_images[k].Get()) image->GetObject().SetActive(k == shown);
}

void LevelRetryUI::on_tick(float elapsed) {
    // Repeated each tick so that the group follows boost changes made while the window is open.
    if (BoostGroupUI* group = _boost_group.Get()) group->RefreshBySublevel(played_sublevel());
    if (!_roll_on) return;
    _tick += elapsed;
    // The timer restarts from zero and drops the remainder, so a tick lasting three intervals
    // still moves on by one image.
    if (_tick > AnimInterval) {
        _tick = 0.f;
        ++_counter;
    }
    show_roll_image();
}

// Tells whether a play can start, and on a no also opens the energy purchase window. A missing
// wallet counts as no energy. Nothing is spent here.
bool LevelRetryUI::has_energy() {
    ZarnCurrencyManager* wallet = Services().Find<ZarnCurrencyManager>();
    if (wallet && (wallet->Energy() > 0 || wallet->IsEnergyUnlimited())) return true;
    if (_ui_manager) _ui_manager->OpenWindow<BuyEnergyWindow>(vexa::UILayer::Common);
    return false;
}

// The common end of both play paths. It raises _leaving only after the scene checks, so a call
// without a started scene leaves the flag down.
void LevelRetryUI::restart(std::vector<BoostType> activated, std::vector<BoostType> free) {
    RestaurantScene* scene = _scene.Get();
    if (!scene || !scene->IsStarted()) return;
    _leaving = true;
    // Must come before Restart, which takes activated by move and would leave the list unusable
    // here.
    std::vector<int> magic = Services().Get<WinStreakService>().GetActivateBoostList(activated, _level);
    // Taken before Restart, so the event below names the sublevel that was current when the player
    // asked to play again.
    ZarnSublevel* sublevel = scene->GetRestaurantShareData().Sublevel();
    scene->Restart(std::move(activated), std::move(free), std::move(magic));
    if (GameEventManager* hub = scene->GameEvent()) hub->OnLevelFailed.Emit(sublevel);
    Close();
}

void LevelRetryUI::on_play() {
    // has_energy is tested last because it can open a window: a press ignored for the other
    // reasons must not bring up the purchase offer.
    if (_leaving || _drawing || !has_energy()) return;
    for (engine::Button* button : {_play_button.Get(), _video_play_button.Get()})
        if (button) button->SetInteractable(false);
    std::vector<BoostType> activated;
    if (BoostGroupUI* group = _boost_group.Get()) activated = group->GetActivatedBoostList();
    std::vector<BoostType> free;
    // Boosts with unlimited time left are listed as free but also stay in activated. With two
    // boosts chosen and 60000 ms left on the second, activated holds both and free just the
    // second.
    if (ZarnCurrencyManager* wallet = Services().Find<ZarnCurrencyManager>())
        for (BoostType boost : activated)
            if (wallet->GetUnlimitedBoostMillisecond(boost) > 0) free.push_back(boost);
    restart(std::move(activated), std::move(free));
}

void LevelRetryUI::on_video_play() {
    // Energy is checked before the video starts, so nobody watches one without being able to play
    // afterwards.
    if (_leaving || _drawing || !has_energy()) return;
    const engine::Ref<LevelRetryUI> self(this);
    Services().Get<AdsService>().QuickShowRewardedVideo(LogicRewardedVideoPlacement::LevelRetry, [self] {
        LevelRetryUI* me = self.Get();
        // One draw per window: a second reward (a second video started meanwhile) draws nothing.
        if (!me || me->_leaving || me->_drawing) return;
        me->_drawing = true;
        // The result is fixed before the roll window opens; that window is given the index and
        // does not choose it.
        const int index = me->Services().Get<GameRandom>().Range(0, static_cast<int>(DrawTable.size()));
        auto* roll =
            me->_ui_manager ? me->_ui_manager->OpenWindow<RandomBoostUI>(vexa::UILayer::Common) : nullptr;
        // If the roll window cannot be opened, the boost is granted at once, so the watched video
        // still counts.
        if (!roll) {
            me->on_drawn(index);
            return;
        }
        roll->Init(index);
        // The restart waits until the roll window closes, and is dropped if this window has gone
        // by then.
        roll->OnWindowClose.Connect([self, index](vexa::WindowUI&) {
            if (LevelRetryUI* retry = self.Get()) retry->on_drawn(index);
        });
    });
}

void LevelRetryUI::on_drawn(int index) {
    // An index outside the table is refused before it is used to read DrawTable.
    if (_leaving || index < 0 || index >= static_cast<int>(DrawTable.size())) return;
    // The video paid for the drawn boost: it is given free, never charged to the wallet.
    const BoostType drawn = DrawTable[static_cast<size_t>(index)];
    // The drawn boost goes in both lists, as activated and as free. Boosts picked in the group are
    // not carried over on this path.
    restart({drawn}, {drawn});
}

// Runs from the button and from the guide's callback. It goes to the lobby even without a started
// scene, just without the request for the upgrade page.
void LevelRetryUI::on_upgrade() {
    RestaurantScene* scene = _scene.Get();
    if (_leaving) return;
    _leaving = true;
    if (scene && scene->IsStarted()) scene->GetRestaurantShareData().IsOpenUpgradeWindow = true;
    Services().Get<SceneRouter>().EnterLobby(/*at_start=*/false);
}

// Leaves for the lobby like on_upgrade, but does not ask for the upgrade page.
void LevelRetryUI::on_close_clicked() {
    if (_leaving) return;
    _leaving = true;
    Close();
    Services().Get<SceneRouter>().EnterLobby(/*at_start=*/false);
}

}  // namespace game
