/*
 * Enters a world, opens its map and HUD, then runs a fixed list of checks one after another, each
 * of which may show a window or start an effect. A check returns false to let the driver go on at
 * once, or true when it has taken over the `next` callback and will hand on itself. The visit
 * counter ties these callbacks to one stay in the lobby: entering and leaving both raise it, and a
 * callback holding an older number does nothing. Some checks leave marks that later ones read, so
 * the order of the list is part of the behaviour.
 */
#include "game/lobby/lobby_scene.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "engine/object.h"
#include "engine/rect_transform.h"
#include "framework/config/config_manager.h"
#include "framework/core/logger.h"
#include "framework/core/service_registry.h"
#include "framework/core/utils.h"
#include "framework/framework.h"
#include "framework/gamedata/common_storage.h"
#include "framework/gamedata/cook_storage.h"
#include "framework/gamedata/game_config_group.h"
#include "framework/gamedata/inneractivity_config_group.h"
#include "framework/save/storage_manager.h"
#include "framework/services/share_data_manager.h"
#include "framework/ui/ui_manager.h"
#include "framework/ui/window_ui.h"
#include "game/lobby/level_choose_ui.h"
#include "game/lobby/lobby_windows.h"
#include "game/lobby/world_main_ui.h"
#include "game/lobby/world_ui.h"
#include "game/model/player_pictures.h"
#include "game/model/restaurant_share_data.h"
#include "game/model/reward_data.h"
#include "game/model/services/activity_names.h"
#include "game/model/services/agreement_services.h"
#include "game/model/services/game_random.h"
#include "game/model/services/live_ops_services.h"
#include "game/model/services/lobby_services.h"
#include "game/model/services/monetisation_services.h"
#include "game/model/services/scene_router.h"
#include "game/model/zarn_festival_level.h"
#include "game/model/zarn_level.h"
#include "game/model/zarn_manager.h"
#include "game/model/zarn_restaurant.h"
#include "game/model/zarn_round.h"
#include "game/model/zarn_sublevel.h"
#include "game/model/zarn_world.h"
#include "game/rewards/claim_reward_window.h"
#include "game/rewards/fly_effect_ui_extension.h"
#include "platform/format.h"

namespace game {

namespace {

// The lobby cannot see the live-ops kinds' classes: it asks for each kind by its name.
using namespace activity_names;

// The shortest and longest waits of the level-reward flights before the chain goes on.
constexpr float kCurrencyFlightWait = 1.2f;
constexpr float kActivityFlightWait = 3.f;

// A continuation that runs once: a participant that reports twice (a close and a time-out racing)
// must not move the chain on twice.
LobbyScene::NextCallback once(LobbyScene::NextCallback next) {
    // The callback is held through a shared pointer because a std::function gets copied freely:
    // all copies then share one pending call, and the first to run uses it up for the rest.
    auto pending = std::make_shared<LobbyScene::NextCallback>(std::move(next));
    return [pending] {
        if (!*pending) {
            vexa::Logger::Warning("LobbyScene: a check handed on a second time; ignored");
            return;
        }
        // The slot is emptied before the call, not after, because the call can run further checks
        // and come back here before it returns. The local `call` keeps the callback alive
        // meanwhile.
        auto call = std::exchange(*pending, nullptr);
        call();
    };
}

}  // namespace

ZarnManager* LobbyScene::zarn_manager() const { return Services().Find<ZarnManager>(); }

vexa::UIManager* LobbyScene::ui_manager() const { return Framework() ? Framework()->UIManager() : nullptr; }

// Null when the framework or its share data manager is absent. The checks test for it and treat it
// as having no level result to act on.
RestaurantShareData* LobbyScene::share_data() const {
    vexa::ShareDataManager* shared = Framework() ? Framework()->ShareDataManager() : nullptr;
    return shared ? shared->Data<RestaurantShareData>().get() : nullptr;
}

bool LobbyScene::after_level() const { return Services().Get<SceneRouter>().CameFromLevel(); }

// The stored state alone does not prove a fresh result, so the router must also say that the
// player has just come from a level.
bool LobbyScene::after_level_completed() const {
    const RestaurantShareData* data = share_data();
    return after_level() && data && data->State() == RestaurantSceneState::Completed;
}

void LobbyScene::install_random() {
    // Derived from the game's seed and the progress, without a draw from the game's sequence.
    const ZarnManager* zarn = zarn_manager();
    const vexa::CookStorage* storage = zarn ? zarn->Storage() : nullptr;
    // The same seed and progress give the same salt, so a visit can be repeated exactly. Level 12,
    // 30 stars and a counter of 2 give the factor 12108 + 30 + 15838 + 1 = 27977. The final 1
    // keeps the factor from being zero for a player with no progress; without storage the constant
    // is used alone.
    std::uint64_t salt = 0x9E3779B97F4A7C15ull;
    if (storage)
        salt *= static_cast<std::uint64_t>(storage->RealMaxLevel()) * 1009u +
                static_cast<std::uint64_t>(storage->StarCount()) +
                static_cast<std::uint64_t>(storage->MysteryBoxLevelCounter()) * 7919u + 1u;
    // The base seed is read before this scene's generator is installed under the same type, so the
    // seed comes from the generator that was there before.
    _random.emplace(Services().Get<GameRandom>().BaseSeed() ^ salt);
    _random_installation = Services().Install<GameRandom>(*_random);
}

engine::Task LobbyScene::on_init(vexa::ParamList) {
    // Raising the number first makes callbacks left from an earlier visit stale before any state
    // below is reset.
    ++*_visit;
    install_random();
    _chain_started = false;
    _current_check_func_index = 0;
    isShowUnlockWorld = false;
    ZarnManager* zarn = zarn_manager();
    std::int32_t world_id = 1;
    std::int32_t last_world_id = 0;
    if (zarn) {
        const vexa::CookStorage* storage = zarn->Storage();
        // The saved world wins over the manager's current one, which is used only when there is no
        // storage. With no manager the ids stay 1 and 0, and the windows below still open for
        // world 1.
        world_id = storage ? storage->CurWorldId() : zarn->CurrentWorldID();
        last_world_id = storage ? storage->LastWorldId() : 0;
        zarn->EnterWorld(world_id);
    } else {
        error("no ZarnManager: the lobby enters no world");
    }
    _entered_world_id = world_id;
    // World 3 gives "world3/m_world3".
    SceneMusicName = platform::Format("world{0}/m_world{1}", world_id, world_id);

    if (vexa::UIManager* ui = ui_manager()) {
        if (WorldUI* world_ui = ui->OpenWindow<WorldUI>(vexa::UILayer::Common)) {
            world_ui->Init(world_id, last_world_id);
            _world_ui = engine::Ref<WorldUI>(world_ui);
        }
        if (WorldMainUI* hud = ui->OpenWindow<WorldMainUI>(vexa::UILayer::Common))
            _world_main_ui = engine::Ref<WorldMainUI>(hud);
    }
    // The marks count for one visit only: random_check_activity skips activities whose window has
    // already popped up since the player entered.
    activityOpenState.clear();
    build_check_list();
    // After entering has finished: the chain's windows open over a lobby that stands.
    const std::weak_ptr<int> visit = _visit;
    const int this_visit = *_visit;
    DelayCall(
        [this, visit, this_visit] {
            if (auto alive = visit.lock(); alive && *alive == this_visit) start_checkingflow();
        },
        0.f);
    log("entered the lobby, world {0}", world_id);
    return {};
}

engine::Task LobbyScene::on_cleanup() {
    ++*_visit;  // a participant's late next finds the visit over
    // Lookups must stop reaching this scene's generator before the scene goes away, since it is a
    // member of the scene.
    _random_installation.Remove();
    co_await engine::NextFrame{};
    log("left the lobby");
}

void LobbyScene::ReplaceCheck(int index, CheckFunc check) {
    // An index outside the list is ignored. Entering the lobby rebuilds the list, so a replacement
    // has to be made after that and before its turn comes; an empty function makes the driver pass
    // over the slot.
    if (index < 0 || index >= static_cast<int>(_check_func_list.size())) return;
    _check_func_list[static_cast<size_t>(index)] = std::move(check);
}

void LobbyScene::build_check_list() {
    _check_func_list.clear();
    // Wraps a member function so that the list holds plain callables, which lets ReplaceCheck put
    // any other function in a slot.
    auto add = [this](bool (LobbyScene::*check)(NextCallback)) {
        _check_func_list.push_back(
            [this, check](NextCallback next) { return (this->*check)(std::move(next)); });
    };
    // Several places in this order matter. The pop-up checks mark activities that
    // random_check_activity later skips, check_world_unlock sets the flag that check_choose_level
    // reads, and the weekly rank answer must come before the weekly checks further down.
    // ReplaceCheck addresses slots by position: check_portrait_unlock is 0, random_check_activity
    // 24 and check_membership_reward 33, so inserting a check shifts those after it.
    add(&LobbyScene::check_portrait_unlock);
    add(&LobbyScene::check_level_reward);
    add(&LobbyScene::check_its_ads);
    add(&LobbyScene::check_rv_ads);
    add(&LobbyScene::check_activity_open);
    add(&LobbyScene::check_festival_level_complete);
    add(&LobbyScene::check_super_sale);
    add(&LobbyScene::check_subscribe);
    add(&LobbyScene::check_holiday_sale);
    add(&LobbyScene::check_holiday_activity);
    add(&LobbyScene::check_battle_pass_activity);
    add(&LobbyScene::check_magic_gift_activity);
    add(&LobbyScene::check_magic_hat_activity);
    add(&LobbyScene::check_activation_activity);
    add(&LobbyScene::check_oneplusone_offer_activity);
    add(&LobbyScene::check_rank_activity);
    add(&LobbyScene::check_play_activity);
    add(&LobbyScene::check_daily_bonus);
    add(&LobbyScene::check_festival_restaurant_activity);
    add(&LobbyScene::check_weekly_rank_activity);
    add(&LobbyScene::check_special_restaurant_activity);
    add(&LobbyScene::check_magic_gift_level_up);
    add(&LobbyScene::check_puppy_house_level_up);
    add(&LobbyScene::check_magic_hat_level_up);
    add(&LobbyScene::random_check_activity);
    add(&LobbyScene::check_achievement);
    add(&LobbyScene::check_rate_us);
    add(&LobbyScene::check_world_unlock);
    add(&LobbyScene::check_world_guide);
    add(&LobbyScene::check_weeklyRank_activity_finish);
    add(&LobbyScene::check_open_last_weeklyRank_window);
    add(&LobbyScene::check_choose_level);
    add(&LobbyScene::check_resource_update);
    add(&LobbyScene::check_membership_reward);
}

// ---- the driver ----

void LobbyScene::start_checkingflow() {
    _chain_started = true;
    _current_check_func_index = 0;
    run_check(0);
}

void LobbyScene::on_checkingflow_next() {
    // After the last check the index rests at the list's size, so any further call ends here. With
    // 34 checks, the step from 33 to 34 finishes the chain.
    if (!_chain_started || _current_check_func_index >= static_cast<std::int32_t>(_check_func_list.size()))
        return;  // the chain of this visit is over
    ++_current_check_func_index;
    if (_current_check_func_index >= static_cast<std::int32_t>(_check_func_list.size())) return;
    run_check(_current_check_func_index);
}

void LobbyScene::run_check(std::int32_t index) {
    const std::weak_ptr<int> visit = _visit;
    const int this_visit = *_visit;
    // Each check gets a fresh one-time callback bound to this visit. A participant may therefore
    // keep it for as long as it likes: used twice, or after the lobby has been left, it does not
    // advance the chain.
    NextCallback next = once([this, visit, this_visit] {
        if (auto alive = visit.lock(); alive && *alive == this_visit) on_checkingflow_next();
    });
    const CheckFunc& check = _check_func_list[static_cast<size_t>(index)];
    bool blocked = false;
    try {
        // A check may call `next` before it returns, and the following checks then run nested
        // inside this call. Each nested check has its own catch, so its failure does not unwind
        // through the ones that started it.
        blocked = check ? check(next) : false;
    } catch (const std::exception& e) {
        // The chain stops for this visit; the lobby stays usable.
        error("check {0} failed: {1}", index, e.what());
        return;
    }
    if (index > 0) log("check {0}, blocked = {1}", _current_check_func_index, blocked);
    // Only a false result hands on from here. A check that called `next` itself must return true;
    // otherwise this would be a second call, which the one-time wrapper drops with a warning.
    if (!blocked) vexa::Utils::SafeCall(next);
}

bool LobbyScene::continue_on_close(vexa::WindowUI* window, NextCallback next) {
    // A window closed before the chain could listen hands on at once: nothing waits for a past close.
    return CallOnWindowClose(window, std::move(next));
}

std::function<void(bool)> LobbyScene::on_activity_close(NextCallback next) {
    return [next = std::move(next)](bool clicked_play) {
        // The player went to play from the window: the chain ends with the scene change.
        if (!clicked_play) next();
    };
}

void LobbyScene::mark_activity_open(const std::string& activity_name) {
    // Only the presence of the name is tested later, not the value stored with it.
    activityOpenState[activity_name] = true;
}

// ---- the checks, in chain order ----

bool LobbyScene::check_portrait_unlock(NextCallback next) {
    vexa::StorageManager* storage = Framework() ? Framework()->StorageManager() : nullptr;
    // A missing framework or storage skips only the pictures; the chain still goes on below.
    if (auto common = storage ? storage->Storage<vexa::CommonStorage>() : nullptr)
        PlayerPictures::RevertLost(*common, Services());
    // The next check runs inside this call, before this one returns. Returning true keeps the
    // driver from handing on again.
    next();
    return true;
}

bool LobbyScene::check_level_reward(NextCallback next) {
    if (!after_level_completed()) return false;
    const RestaurantShareData* data = share_data();
    vexa::UIManager* ui = ui_manager();
    if (!data || !ui) return false;
    LobbyActivityState& activities = Services().Get<LobbyActivityState>();
    const int piggy = activities.GetAnimationProgress(kPiggyBank);
    struct Flight {
        const char* name;
        const char* effect;
    };
    static constexpr Flight kFlights[] = {
        {kBattlePass, "Effect/FlyBattlePass"},
        {kFestivalBattlePass, "Effect/FlyFestivalBattlePass"},
        {kChristmasBattlePass, "Effect/FlyChristmasBattlePass"},
        {kSpecialBattlePass, "Effect/FlySpecialBattlePass"},
        {kSweetCake, "Effect/FlyCake"},
        {kFoodRush, "Effect/FlyFoodRush"},
    };
    // Activity progress still waiting to be shown is reason enough to run the flights, even when
    // the level itself brought neither coins nor diamonds.
    bool any_activity = piggy > 0;
    int progress[std::size(kFlights)] = {};
    for (size_t i = 0; i < std::size(kFlights); ++i) {
        progress[i] = activities.GetAnimationProgress(kFlights[i].name);
        any_activity = any_activity || progress[i] > 0;
    }
    // This is the last exit before touch is switched off, so leaving here needs no clean-up.
    if (data->RewardCoins() <= 0 && data->RewardDiamond <= 0 && !any_activity) return false;

    // From here on there must be no early return: the delayed call at the end is what turns touch
    // on again and moves the chain.
    ui->SetEnableTouch(false);
    // Each kind that flies moves the next one's start up by 0.8. With coins, diamonds and the
    // piggy bank all present they start at 0, 0.8 and 1.6, and the activity flights at 2.4;
    // without coins the diamonds start at 0.
    float y = 0.f;
    if (data->RewardCoins() > 0) {
        FlyEffectUIExtension::FlyCoin(*ui, {0.f, y, 0.f}, data->RewardCoins(), {}, kCurrencyFlightWait,
                                      nullptr);
        y = 0.8f;
    }
    if (data->RewardDiamond > 0) {
        FlyEffectUIExtension::FlyDiamonds(*ui, {0.f, y, 0.f}, data->RewardDiamond, {}, kCurrencyFlightWait,
                                          nullptr);
        y += 0.8f;
    }
    float wait = kCurrencyFlightWait;
    WorldMainUI* hud = _world_main_ui.Get();
    // The landings may come after the lobby has gone; the activities' state outlives it.
    vexa::ServiceRegistry* registry = &Services();
    if (piggy > 0 && hud && hud->ActivityRightRT()) {
        if (engine::Object* entry = activities.FindActivityEntry(*hud->ActivityRightRT(), kPiggyBank)) {
            activities.PlayEntryAnimation(*entry, piggy);
            // The progress is marked as played only when the flight reports its landing, so
            // progress whose entry was not found on the HUD stays waiting.
            FlyEffectUIExtension::FlyDiamonds(
                *ui, {0.f, y, 0.f}, activities.EntryFlyTarget(*entry), piggy, {}, 0.8f,
                [registry] { registry->Get<LobbyActivityState>().SetProgressAnimationPlayed(kPiggyBank); });
            wait = kActivityFlightWait;
            y += 0.8f;
        }
    }
    for (size_t i = 0; i < std::size(kFlights); ++i) {
        if (progress[i] <= 0 || !hud || !hud->ActivityLeftRT()) continue;
        engine::Object* entry = activities.FindActivityEntry(*hud->ActivityLeftRT(), kFlights[i].name);
        if (!entry) continue;  // it flies on a later visit
        engine::RectTransform* target = activities.EntryFlyTarget(*entry);
        const std::string name = kFlights[i].name;
        // These flights all start from the same height, since `y` no longer changes in this loop.
        // Each ends at the entry's fly target, or at the entry itself when it has none.
        GetEngine().StartTask(
            *this,
            FlyEffectUIExtension::FlyActivityCollect(
                ui, kFlights[i].effect, {0.f, y, 0.f},
                engine::Ref<engine::Object>(target ? &target->GetObject() : entry), nullptr,
                [registry, name] { registry->Get<LobbyActivityState>().SetProgressAnimationPlayed(name); }));
        wait = kActivityFlightWait;
    }
    // The chain waits for a fixed time, not for the landings: 1.2 seconds for currency alone, 3
    // seconds once any piggy bank or activity flight has started. Several flights run side by
    // side, so their waits are not added up.
    DelayCall(
        [this, next = std::move(next)] {
            if (vexa::UIManager* manager = ui_manager()) manager->SetEnableTouch(true);
            next();
        },
        wait);
    return true;
}

bool LobbyScene::check_its_ads(NextCallback next) {
    if (!after_level()) return false;
    const RestaurantShareData* data = share_data();
    if (!data) return false;
    LobbyAds& ads = Services().Get<LobbyAds>();
    // This placement gets a copy of `next`, because when it shows nothing the code below still
    // needs the callback for the second attempt. A completed level can thus be tried twice: first
    // as BackToLobby with id 0, then as LevelCompleted with the sublevel's id.
    if (data->State() == RestaurantSceneState::Completed || data->IsOpenUpgradeWindow)
        if (ads.QuickShowInterstitial(InterstitialPlacement::BackToLobby, next, 0)) return true;
    if (!data->Sublevel()) return false;
    InterstitialPlacement placement;
    switch (data->State()) {
        case RestaurantSceneState::Breaked:
            placement = InterstitialPlacement::LevelQuit;
            break;
        case RestaurantSceneState::Failed:
            placement = InterstitialPlacement::LevelFailed;
            break;
        case RestaurantSceneState::Completed:
            placement = InterstitialPlacement::LevelCompleted;
            break;
        // Any other state has no placement, and `placement` would be read unset below if this did
        // not return.
        default:
            return false;
    }
    return ads.QuickShowInterstitial(placement, std::move(next), data->Sublevel()->ID());
}

bool LobbyScene::check_rv_ads(NextCallback next) {
    if (!after_level()) return false;
    const RestaurantShareData* data = share_data();
    if (!data || !(data->State() == RestaurantSceneState::Completed || data->IsOpenUpgradeWindow))
        return false;
    // The threshold is drawn anew on each visit that gets this far, so the box does not come after
    // a fixed number of levels. A draw of 3 with a counter of 2 means not yet.
    const int r = Services().Get<GameRandom>().Range(2, 4);
    ZarnManager* zarn = zarn_manager();
    vexa::CookStorage* storage = zarn ? zarn->Storage() : nullptr;
    if (!storage || storage->MysteryBoxLevelCounter() < r) return false;
    if (!Services().Get<AdsService>().IsPlacementReady(LogicRewardedVideoPlacement::RewardBoxFromLevel))
        return false;
    vexa::WindowUI* window = Services().Get<LobbyAds>().OpenAdsBoxWindow();
    if (!window) return false;
    // The counter starts over only once the window is really open; an ad that is not ready or a
    // window that fails keeps the count for a later visit.
    storage->SetMysteryBoxLevelCounter(0);
    return continue_on_close(window, std::move(next));
}

bool LobbyScene::check_activity_open(NextCallback) {
    // The refresh runs ahead of the pop-up checks below and shows nothing that the chain would
    // have to wait for.
    Services().Get<LobbyActivities>().CheckActivityOpen();
    return false;
}

bool LobbyScene::check_festival_level_complete(NextCallback next) {
    ZarnManager* zarn = zarn_manager();
    ZarnWorld* world = zarn ? zarn->CurrentWorld() : nullptr;
    ZarnRestaurant* restaurant = world ? world->FirstRestaurant() : nullptr;
    std::shared_ptr<ZarnFestivalLevel> level =
        restaurant ? restaurant->GetCurrentShowFestivalLevel() : nullptr;
    if (!level) return false;
    // The level is marked before its reward is looked up, so the mark is set even when the table
    // has no row for it or the window does not open.
    level->SetPassedShow();
    const vexa::GameConfigGroup* tables = zarn->GameConfigGroup();
    if (!tables || !tables->FestivalrewardConfigList) return false;
    const auto& rows = *tables->FestivalrewardConfigList;
    const auto row = std::find_if(rows.begin(), rows.end(), [&](const vexa::FestivalrewardConfig& r) {
        return r.level == level->GetConfig().id;
    });
    if (row == rows.end()) return false;
    // A missing rewards table is passed on as an empty list, so only the row's own columns are
    // required here.
    std::vector<RewardData> rewards = RewardData::CreateList(
        row->RewardList, row->RewardCountList,
        tables->RewardsConfigList ? *tables->RewardsConfigList : std::vector<vexa::RewardsConfig>{},
        /*doubled=*/false);
    vexa::UIManager* ui = ui_manager();
    ClaimRewardWindow* window = ui ? ui->OpenWindow<ClaimRewardWindow>(vexa::UILayer::Common) : nullptr;
    if (!window) return false;
    window->Init(std::move(rewards), nullptr, nullptr);
    return continue_on_close(window, std::move(next));
}

bool LobbyScene::check_super_sale(NextCallback next) {
    LobbyActivities& activities = Services().Get<LobbyActivities>();
    // Both attempts get a copy of `next`, since the second one runs only after the first has
    // opened nothing. Only the piggy bank is marked below, because random_check_activity looks for
    // it and not for the gift car.
    if (activities.TryPopupMainWindow(kGiftCar, false, on_activity_close(next))) return true;
    if (activities.TryPopupMainWindow(kPiggyBank, false, on_activity_close(next))) {
        mark_activity_open(kPiggyBank);
        return true;
    }
    return false;
}

bool LobbyScene::check_subscribe(NextCallback next) {
    if (Services().Get<LobbyActivities>().TryPopupMainWindow(kStarterPack, false, on_activity_close(next)))
        return true;
    vexa::WindowUI* window = nullptr;
    // The membership window is tried only when the starter pack did not open, so at most one of
    // the two appears. It comes back through `window`, and its close moves the chain.
    if (Services().Get<MembershipPopup>().TryPopupMembershipWindow(window))
        return continue_on_close(window, next);
    return false;
}

bool LobbyScene::check_holiday_sale(NextCallback) { return false; }
bool LobbyScene::check_holiday_activity(NextCallback) { return false; }

bool LobbyScene::check_battle_pass_activity(NextCallback next) {
    LobbyActivities& activities = Services().Get<LobbyActivities>();
    // An ended pass in its grace period is shown once more with its end view, before any notice.
    if (activities.TryPopupEndedWindow(kBattlePass, on_activity_close(next))) return true;
    return activities.TryPopupNotificationWindow(kBattlePass, on_activity_close(next));
}

bool LobbyScene::check_magic_gift_activity(NextCallback next) {
    return Services().Get<LobbyActivities>().TryPopupNotificationWindow(kMagicGift, on_activity_close(next));
}

bool LobbyScene::check_magic_hat_activity(NextCallback next) {
    // The notification stays open while the chain goes on over it, so its close hands on nothing.
    auto clicked = std::make_shared<bool>(false);
    if (!Services().Get<LobbyActivities>().TryPopupNotificationWindow(
            kMagicHat, [clicked](bool play) { *clicked = play; }))
        return false;
    if (!*clicked) next();
    return true;
}

void LobbyScene::activity_flow(const std::string& activity_name, NextCallback next) {
    // Two paths may need the callback: the window's close, and the direct call when nothing opens.
    // Sharing it leaves it usable here after the lambda has been handed over.
    auto shared_next = std::make_shared<NextCallback>(std::move(next));
    const bool opened = Services().Get<LobbyActivities>().TryPopupNotificationWindow(
        activity_name, [shared_next](bool clicked_play) {
            if (!clicked_play && *shared_next) (*shared_next)();
        });
    // An activity that shows nothing hands on at once and gets no mark, so random_check_activity
    // may still offer it later in the visit.
    if (!opened) {
        (*shared_next)();
        return;
    }
    mark_activity_open(activity_name);
}

bool LobbyScene::check_activation_activity(NextCallback next) {
    // A window of the flow can close with the scene it opened over: the flow then goes no further.
    const engine::Ref<LobbyScene> self(this);
    auto then = [self](const char* activity_name, NextCallback after) {
        return [self, activity_name, after = std::move(after)] {
            if (LobbyScene* scene = self.Get()) scene->activity_flow(activity_name, after);
        };
    };
    // The arguments nest from the last step outwards: each activity carries the rest of the
    // sequence as its continuation. If only the puppy house opens, the first two fall straight
    // through, the flow waits for its close, tries the time pack and then calls `next`. A click on
    // play at any step ends the sequence there.
    activity_flow(kJuniorFund, then(kFoodRush, then(kPuppyHouse, then(kTimePack, std::move(next)))));
    return true;
}

bool LobbyScene::check_oneplusone_offer_activity(NextCallback next) {
    // Past this test the answer is true even if no window opens, because activity_flow then calls
    // `next` itself.
    if (!Services().Get<LobbyActivityState>().IsOpen(kOnePlusOne)) return false;
    activity_flow(kOnePlusOne, std::move(next));
    return true;
}

bool LobbyScene::check_rank_activity(NextCallback) { return false; }
bool LobbyScene::check_play_activity(NextCallback) { return false; }

bool LobbyScene::check_daily_bonus(NextCallback next) {
    vexa::WindowUI* window = nullptr;
    if (!Services().Get<DailyBonusPopup>().TryOpenDailyBonus(window)) return false;
    return continue_on_close(window, std::move(next));
}

bool LobbyScene::check_festival_restaurant_activity(NextCallback next) {
    LobbyActivityState& state = Services().Get<LobbyActivityState>();
    LobbyActivities& activities = Services().Get<LobbyActivities>();
    vexa::WindowUI* window = nullptr;
    // Success without a window gives nothing to listen to, so both are required; otherwise the
    // notification is tried next. The festival pair comes before the Christmas pair, and the first
    // window that opens ends the check.
    if (state.TryOpenFestivalPassCloseWindow(/*christmas=*/false, window) && window)
        return continue_on_close(window, next);
    if (activities.TryPopupNotificationWindow(kFestivalRestaurant, on_activity_close(next))) return true;
    if (state.TryOpenFestivalPassCloseWindow(/*christmas=*/true, window) && window)
        return continue_on_close(window, next);
    return activities.TryPopupNotificationWindow(kChristmasRestaurant, on_activity_close(next));
}

bool LobbyScene::check_weekly_rank_activity(NextCallback next) {
    // The tournament asks the server first (once per application run, later visits go straight on),
    // so that its pop-up and the weekly checks further down see the answer. An answer that comes after
    // the visit has ended shows nothing, and a second answer must not pop the window up twice.
    vexa::ServiceRegistry* registry = &Services();
    const std::weak_ptr<int> visit = _visit;
    const int this_visit = *_visit;
    auto answered = std::make_shared<bool>(false);
    // The callback captures no pointer to the scene, because the answer may come after the scene
    // is gone. The visit is tested first: the registry is not touched for a visit that is over,
    // and `answered` is set only by an answer that counts.
    Services().Get<WeeklyRankLobby>().TryOpenActivity([registry, visit, this_visit, answered, next] {
        const auto alive = visit.lock();
        if (!alive || *alive != this_visit || std::exchange(*answered, true)) return;
        if (!registry->Get<LobbyActivities>().TryPopupMainWindow(kWeeklyRank, false, on_activity_close(next)))
            next();
    });
    return true;
}

bool LobbyScene::check_special_restaurant_activity(NextCallback next) {
    return Services().Get<LobbyActivities>().TryPopupNotificationWindow(kSpecialRestaurant,
                                                                        on_activity_close(std::move(next)));
}

bool LobbyScene::check_magic_gift_level_up(NextCallback next) {
    LobbyActivityState& state = Services().Get<LobbyActivityState>();
    if (!after_level_completed() || !state.IsOpen(kMagicGift)) return false;
    const int p = state.Progress(kMagicGift);
    if (p == state.AnimateProgress(kMagicGift)) return false;
    // The value is stored before the thresholds are tested, so each progress value is considered
    // once, whether or not it opens the window.
    state.SetAnimateProgress(kMagicGift, p);
    vexa::ConfigManager* configs = Framework() ? Framework()->ConfigManager() : nullptr;
    const auto* group = configs ? configs->SingleConfigGroup<vexa::InneractivityConfigGroup>() : nullptr;
    if (!group || !group->MagicGiftActivityConfigList) return false;
    const auto& rows = *group->MagicGiftActivityConfigList;
    int t = 0;
    int s = 0;
    // Finds the highest running total that the progress has reached; the last row's count is not
    // added. With counts 3, 4 and 5 the totals are 3 and 7: progress 7 gives t = 7 and opens the
    // window, progress 5 gives t = 3 and does not.
    for (size_t i = 1; i < rows.size(); ++i) {
        s += rows[i - 1].WInCount;
        if (p >= s) t = s;
    }
    if (p != t) return false;
    return Services().Get<LobbyActivities>().OpenMainWindow(kMagicGift, on_activity_close(std::move(next)));
}

bool LobbyScene::check_puppy_house_level_up(NextCallback next) {
    LobbyActivityState& state = Services().Get<LobbyActivityState>();
    if (!after_level_completed() || !state.IsOpen(kPuppyHouse)) return false;
    vexa::ConfigManager* configs = Framework() ? Framework()->ConfigManager() : nullptr;
    const auto* group = configs ? configs->SingleConfigGroup<vexa::InneractivityConfigGroup>() : nullptr;
    if (!group || !group->PuppyHouseActivityConfigList) return false;
    // The table is read in groups of three rows per level, and the group's last row holds the
    // count that matters: level 0 uses row 2, level 2 uses row 8. A level beyond the table ends
    // the check on the next line.
    const auto row = static_cast<size_t>(state.PuppyHouseCurrentLevel()) * 3 + 2;
    if (row >= group->PuppyHouseActivityConfigList->size()) return false;
    if (state.Progress(kPuppyHouse) < (*group->PuppyHouseActivityConfigList)[row].WinCount) return false;
    return Services().Get<LobbyActivities>().OpenMainWindow(kPuppyHouse, on_activity_close(std::move(next)));
}

bool LobbyScene::check_magic_hat_level_up(NextCallback next) {
    LobbyActivityState& state = Services().Get<LobbyActivityState>();
    if (!after_level_completed() || !state.IsOpen(kMagicHat)) return false;
    // These defaults stand when the table is absent or has fewer than two rows; both values are
    // replaced together or not at all.
    int w1 = 3;
    int w2 = 6;
    vexa::ConfigManager* configs = Framework() ? Framework()->ConfigManager() : nullptr;
    const auto* group = configs ? configs->SingleConfigGroup<vexa::InneractivityConfigGroup>() : nullptr;
    if (group && group->MagicHatActivityConfigList && group->MagicHatActivityConfigList->size() > 1) {
        w1 = (*group->MagicHatActivityConfigList)[0].WinCount;
        w2 = (*group->MagicHatActivityConfigList)[1].WinCount;
    }
    const int progress = state.Progress(kMagicHat);
    // The match is exact, not a minimum: with 3 and 6, progress 4 or 5 opens nothing.
    if (progress != w1 && progress != w2) return false;
    return Services().Get<LobbyActivities>().OpenMainWindow(kMagicHat, on_activity_close(std::move(next)));
}

bool LobbyScene::counter_rule(const std::string& activity_name, int low, int high) {
    LobbyActivityState& state = Services().Get<LobbyActivityState>();
    // A miss raises the stored count and a hit resets it, so a window comes back only after some
    // visits. With low = 2 and a count of 0, the first two calls store 1 and 2, and the third
    // fires if it draws 2. The count is kept per activity name.
    const int r = Services().Get<GameRandom>().Range(low, high + 1);
    const int count = state.RandomCheckCount(activity_name);
    if (count >= r) {
        state.SetRandomCheckCount(activity_name, 0);
        return true;
    }
    state.SetRandomCheckCount(activity_name, count + 1);
    return false;
}

bool LobbyScene::random_check_activity(NextCallback next) {
    if (!after_level_completed()) return false;
    LobbyActivityState& state = Services().Get<LobbyActivityState>();
    LobbyActivities& activities = Services().Get<LobbyActivities>();
    auto fire = [&](const char* name) { return activities.OpenMainWindow(name, on_activity_close(next)); };
    auto not_popped = [&](const char* name) {
        return activityOpenState.find(name) == activityOpenState.end();
    };

    // The counter is tested near the end of each condition on purpose: it changes stored state, so
    // it must run only for an activity that is otherwise ready to be shown. A candidate that does
    // not fire lets the search go on, so one visit can advance several counters, but the first
    // window that opens ends the check.
    for (const char* pass : {kBattlePass, kFestivalBattlePass, kChristmasBattlePass, kSpecialBattlePass})
        if (state.IsOpen(pass) && state.HasRewardWaitClaim(pass) && counter_rule(pass, 2, 3) && fire(pass))
            return true;
    if (state.IsOpen(kTimePack) && not_popped(kTimePack) && counter_rule(kTimePack, 2, 3) && fire(kTimePack))
        return true;
    if (state.IsOpen(kPiggyBank) && not_popped(kPiggyBank) &&
        state.Progress(kPiggyBank) >= state.PiggyBankRewardEnd() && counter_rule(kPiggyBank, 2, 3) &&
        fire(kPiggyBank))
        return true;
    if (state.IsOpen(kOnePlusOne) && not_popped(kOnePlusOne) && counter_rule(kOnePlusOne, 3, 4) &&
        fire(kOnePlusOne))
        return true;

    RestaurantModes& modes = Services().Get<RestaurantModes>();
    const std::pair<bool, const char*> packs[] = {
        {modes.IsFestivalMode(), kFestivalPack},
        {modes.IsChristmasMode(), kChristmasPack},
        {modes.IsSpecialMode(), kSpecialPack},
    };
    for (const auto& [mode_on, pack] : packs) {
        if (!mode_on) continue;
        // An open pack follows the counter and is never armed again here. One that is not open may
        // be armed instead, and the chain waits only if that brought up a window.
        if (state.IsOpen(pack)) {
            if (counter_rule(pack, 2, 3) && fire(pack)) return true;
            continue;
        }
        vexa::WindowUI* window = nullptr;
        if (state.ArmEventPack(pack, window) && window) return continue_on_close(window, next);
    }
    return false;
}

bool LobbyScene::check_achievement(NextCallback next) {
    return Services().Get<AchievementPopup>().CheckAchievementNotify(std::move(next));
}

bool LobbyScene::check_rate_us(NextCallback next) {
    vexa::WindowUI* window = nullptr;
    if (!Services().Get<AgreementService>().TryPopupRateUs(window)) return false;
    return continue_on_close(window, std::move(next));
}

bool LobbyScene::check_world_unlock(NextCallback next) {
    ZarnManager* zarn = zarn_manager();
    // The result is kept because check_choose_level, later in the list, stays away when a world
    // unlock was shown in this visit.
    isShowUnlockWorld = zarn && zarn->CheckUnlockWorld(std::move(next));
    return isShowUnlockWorld;
}

bool LobbyScene::check_world_guide(NextCallback next) {
    WorldUI* world_ui = _world_ui.Get();
    WorldMainUI* hud = _world_main_ui.Get();
    if (!world_ui || !hud) return false;
    WorldCheckGuides& guides = Services().Get<WorldCheckGuides>();
    // This guide needs no level result and gets a copy of `next`; the second one runs only if this
    // shows nothing and the player comes with a sublevel.
    if (guides.CheckGuideBeforeChooseLevel(*world_ui, *hud, next)) return true;
    const RestaurantShareData* data = share_data();
    if (data && data->Sublevel()) return guides.CheckGuide(*data, *world_ui, *hud, std::move(next));
    return false;
}

bool LobbyScene::check_weeklyRank_activity_finish(NextCallback next) {
    LobbyActivityState& state = Services().Get<LobbyActivityState>();
    if (!state.Exists(kWeeklyRank)) return false;
    return state.CheckWeeklyRankFinishState(std::move(next));
}

bool LobbyScene::check_open_last_weeklyRank_window(NextCallback next) {
    // The tournament itself knows whether the level just left was one of its own.
    return Services().Get<WeeklyRankLobby>().TryReopenAfterLevel(on_activity_close(std::move(next)));
}

bool LobbyScene::check_choose_level(NextCallback next) {
    if (isShowUnlockWorld || !after_level()) return false;
    const RestaurantShareData* data = share_data();
    ZarnSublevel* sublevel = data ? data->Sublevel() : nullptr;
    if (!sublevel) return false;
    // The sublevel leads up to its restaurant, so the level window opens for the place the player
    // has just left, whatever the map shows.
    ZarnRestaurant& restaurant = sublevel->Level().Round().Restaurant();
    const bool event_mode = data->IsFestivalMode || data->IsSpecialMode;
    LevelChooseUI* window = nullptr;
    switch (data->State()) {
        case RestaurantSceneState::Failed:
            if (event_mode) return false;
            // A failed level opens the window only if the upgrade was asked for, or if the guide
            // service allows it for this sublevel. The service is not asked when the flag is
            // already set.
            if (!data->IsOpenUpgradeWindow &&
                !Services().Get<WorldCheckGuides>().EnableTriggerCookerUpgradeAfterFailed2051(sublevel->ID()))
                return false;
            if (!restaurant.OpenLevelWindow(window) || !window) return false;
            window->FocusUpgrade(*data, std::move(next));
            return true;
        case RestaurantSceneState::Completed:
            if (event_mode) return false;
            if (!restaurant.OpenLevelWindow(window) || !window) return false;
            // The window now owns `next` and hands on when its flow is done; the failed case does
            // the same with FocusUpgrade.
            window->CheckLevelCompletedFlow(*data, std::move(next));
            return true;
        default:
            return false;
    }
}

bool LobbyScene::check_resource_update(NextCallback next) {
    ZarnManager* zarn = zarn_manager();
    // Without a manager the result is false and `next` stays untouched, so the driver goes on by
    // itself.
    return zarn && zarn->CheckAutoDownloadNextRestaurantResource(std::move(next));
}

bool LobbyScene::check_membership_reward(NextCallback next) {
    MembershipPopup& membership = Services().Get<MembershipPopup>();
    if (!Services().Get<MembershipService>().IsMembershipUnlocked() || !membership.CanClaimedToday())
        return false;
    // This is the last slot, so when the request calls `next` the index reaches the list's size
    // and the chain of this visit ends.
    return membership.RequestClaimDailyMembershipReward(std::move(next));
}

}  // namespace game
