/*
 * Walks through kSteps one entry per tap, where each entry knows how to open and fill one window.
 * The button callback only sets onClick; the coroutine walk, started from on_create after a delay,
 * builds one Sample and awaits wait_for_tap for each row in table order. wait_for_tap consumes the
 * flag, runs the row's opener and moves the count on. The openers throw when something they need
 * is missing, and wait_for_tap catches and logs that, so one failed step does not end the walk.
 */
#include "debug/window/debug_language_window.h"

#include <exception>
#include <stdexcept>
#include <string>

#include "engine/engine.h"
#include "engine/object.h"
#include "engine/transform.h"
#include "engine/ui_text.h"
#include "framework/framework.h"
#include "framework/localize/localize_manager.h"
#include "framework/scenes/scene_manager.h"
#include "framework/ui/language_window.h"
#include "framework/ui/ui_manager.h"
#include "game/account/choose_profile_window.h"
#include "game/agreement/bind_fb_window.h"
#include "game/agreement/contact_us_window.h"
#include "game/agreement/like_us_window.h"
#include "game/agreement/privacy_window.h"
#include "game/agreement/rate_us_window.h"
#include "game/agreement/setting_window.h"
#include "game/events/mini/gift_car_window.h"
#include "game/events/mini/junior_fund_windows.h"
#include "game/events/mini/point_box_windows.h"
#include "game/events/mini/puppy_house_windows.h"
#include "game/features/achievements/achievement_window.h"
#include "game/features/daily_bonus/daily_bonus_window.h"
#include "game/features/daily_tasks/daily_task_window.h"
#include "game/features/mail/mail_window.h"
#include "game/features/minigames/coin_spin_small_windows.h"
#include "game/features/minigames/coin_spin_window.h"
#include "game/features/minigames/tile_match_small_windows.h"
#include "game/features/minigames/tile_match_window.h"
#include "game/level_start/boost_tip_window.h"
#include "game/lobby/common_notice_windows.h"
#include "game/lobby/find_key_window.h"
#include "game/lobby/hourly_bonus_window.h"
#include "game/lobby/level_choose_ui.h"
#include "game/lobby/new_restaurant_window.h"
#include "game/lobby/world_main_ui.h"
#include "game/lobby/world_ui.h"
#include "game/lobby/world_unlock_ui.h"
#include "game/login/save_progress_window.h"
#include "game/model/zarn_manager.h"
#include "game/model/zarn_restaurant.h"
#include "game/model/zarn_world.h"
#include "game/restaurant/level_completed_ui.h"
#include "game/restaurant/level_failed_ui.h"
#include "game/restaurant/more_guest_ui.h"
#include "game/restaurant/restaurant_controller_ui.h"
#include "game/restaurant/restaurant_pause_ui.h"
#include "game/restaurant/restaurant_scene.h"
#include "game/restaurant/restaurant_ui.h"
#include "game/restaurant/start_game_target_ui.h"
#include "game/rewards/buy_energy_window.h"
#include "game/rewards/claim_reward_window.h"
#include "game/rewards/common_reward_tips_window.h"
#include "game/store/ads/ads_reward_windows.h"
#include "game/store/membership_windows.h"
#include "game/store/offers/offer_one_plus_one_window.h"
#include "game/store/offers/piggy_bank_small_windows.h"
#include "game/store/offers/piggy_bank_window.h"
#include "game/store/offers/starter_pack_window.h"
#include "game/store/store_window.h"

namespace game {

namespace {

using Sample = DebugLanguageWindow::Sample;

// Opens T on the common layer and turns a null result into an exception that carries the prefab
// path, so callers can chain Init on the returned reference. It uses sample.ui without a test:
// wait_for_tap checks that pointer before it runs a step.
template <class T>
T& open(const Sample& sample) {
    T* window = sample.ui->OpenWindow<T>(vexa::UILayer::Common);
    if (!window) throw std::runtime_error(std::string(T::DefaultPrefabPath) + " could not open");
    return *window;
}

// Serves windows that need no data after opening. Its signature matches Step::open, so the table
// can hold &plain<T> directly, and dropping the reference open returns is intended.
template <class T>
void plain(const Sample& sample) {
    open<T>(sample);
}

// Gives the restaurant or throws. Steps call it ahead of open, so with no restaurant the step
// fails before a window appears.
ZarnRestaurant& rest(const Sample& sample) {
    if (!sample.rest) throw std::runtime_error("the current world has no restaurant");
    return *sample.rest;
}

// Tests the reference again for each level step instead of once for the walk. Outside a level,
// each of those steps logs its own message while the other rows still run.
RestaurantScene& scene(const Sample& sample) {
    // Checked before the window opens: a level window outside a level would stay half set up.
    RestaurantScene* level = sample.scene.Get();
    if (!level) throw std::runtime_error("no level is being played");
    return *level;
}

// A level window, filled with the level being played.
template <class T>
void with_scene(const Sample& sample) {
    RestaurantScene& level = scene(sample);
    open<T>(sample).Init(level);
}

// Row order is the order in which a tester sees the windows. Some windows stand in two rows, and
// MembershipWindow is opened once with Init and once without, so a name does not identify a row.
// The lambdas must stay free of captures, since only then do they convert to the plain function
// pointer in Step. The name column is used for the failure message.
constexpr DebugLanguageWindow::Step kSteps[] = {
    {"NewRestaurantWindow",
     [](const Sample& s) {
         ZarnRestaurant& restaurant = rest(s);
         open<NewRestaurantWindow>(s).Init(restaurant);
     }},
    {"PrivacyWindow", &plain<PrivacyWindow>},
    {"ContactUsWindow", &plain<ContactUsWindow>},
    {"RateUsWindow", &plain<RateUsWindow>},
    {"ClaimRewardWindow",
     [](const Sample& s) { open<ClaimRewardWindow>(s).Init(std::vector<RewardData>{}, nullptr, nullptr); }},
    {"BoostTipWindow",
     [](const Sample& s) { open<BoostTipWindow>(s).Init(s.window->GetObject().GetTransform().Position()); }},
    {"LevelNoticeUI", [](const Sample& s) { open<LevelNoticeUI>(s).Init(1); }},
    {"BindFBWindow", &plain<BindFBWindow>},
    {"ContactUsWindow", &plain<ContactUsWindow>},
    {"LanguageWindow", &plain<vexa::LanguageWindow>},
    {"FindKeyWindow",
     [](const Sample& s) {
         ZarnRestaurant& restaurant = rest(s);
         // Calling front() on an empty vector is undefined, so an empty round list is turned into
         // a reported failure before the window opens.
         if (restaurant.RoundList().empty()) throw std::runtime_error("the restaurant has no round");
         open<FindKeyWindow>(s).Init(*restaurant.RoundList().front());
     }},
    {"BuyEnergyWindow", &plain<BuyEnergyWindow>},
    {"TipWindow",
     [](const Sample& s) { open<TipWindow>(s).Init("Config.Desc", &s.window->GetObject(), 0, 0); }},
    {"AdsDiamondWindow", &plain<AdsDiamondWindow>},
    {"RewardNoticeUI",
     [](const Sample& s) {
         // A missing localize manager only costs the title, which becomes an empty string; the
         // notice still opens.
         vexa::LocalizeManager* localize = s.ui->GetLocalizeManager();
         const std::string title =
             localize ? localize->GetLocalString("UI_hourlybonus_upgrade_title_text") : "";
         open<RewardNoticeUI>(s).Init(s.ui->FindSprite("StoreAtlas", "shop_icon_boost_moretime"), 1, title,
                                      nullptr, nullptr);
     }},
    {"HourlyBonusWindow", &plain<HourlyBonusWindow>},
    {"MailWindow", &plain<MailWindow>},
    {"DailyTaskWindow", &plain<DailyTaskWindow>},
    {"CoinSpinWindow", &plain<CoinSpinWindow>},
    {"TileMatchWindow", &plain<TileMatchWindow>},
    {"AchievementWindow", &plain<AchievementWindow>},
    {"MembershipWindow", [](const Sample& s) { open<MembershipWindow>(s).Init(); }},
    {"DailyBonusWindow", &plain<DailyBonusWindow>},
    {"SettingWindow", &plain<SettingWindow>},
    {"LevelChooseUI",
     [](const Sample& s) {
         ZarnRestaurant& restaurant = rest(s);
         open<LevelChooseUI>(s).Init(restaurant);
     }},
    {"FoodRushWindow", &plain<FoodRushWindow>},
    {"GiftCarWindow", &plain<GiftCarWindow>},
    {"JuniorFundHelpWindow", &plain<JuniorFundHelpWindow>},
    {"JuniorFundWindow", &plain<JuniorFundWindow>},
    // The offers' windows show the current run, as their openers have them do, and say so without one.
    {"OfferOnePlusOneWindow", [](const Sample& s) { open<OfferOnePlusOneWindow>(s).Refresh(); }},
    {"PiggyBankHelpWindow", &plain<PiggyBankHelpWindow>},
    {"PiggyBankTips", &plain<PiggyBankTips>},
    {"PiggyBankWindow", [](const Sample& s) { open<PiggyBankWindow>(s).Refresh(); }},
    {"PuppyHouseHelpWindow", &plain<PuppyHouseHelpWindow>},
    {"PuppyHouseWindow", &plain<PuppyHouseWindow>},
    {"StarterPackWindow", &plain<StarterPackWindow>},
    {"SweetCakeHelpWindow", &plain<SweetCakeHelpWindow>},
    {"SweetCakeWindow", &plain<SweetCakeWindow>},
    {"RewardInfinityEnergyWindow", &plain<RewardInfinityEnergyWindow>},
    {"CoinSpinInfoWindow", &plain<CoinSpinInfoWindow>},
    {"TileMatchHelpWindow", &plain<TileMatchHelpWindow>},
    {"TileMatchInfoPanel", &plain<TileMatchInfoPanel>},
    {"TileMatchClaimRewardWindow", &plain<TileMatchClaimRewardWindow>},
    {"DailyBonusWindow", &plain<DailyBonusWindow>},
    {"WorldUnlockUI",
     [](const Sample& s) {
         // One branch of the conditional is a temporary, so the result is a temporary too, and
         // binding it to a const reference keeps it alive to the end of the lambda. Without a
         // manager the list is empty and the size test below reports it.
         const std::vector<ZarnWorld*>& worlds = s.zarn ? s.zarn->WorldList() : std::vector<ZarnWorld*>{};
         // Both worlds[0] and worlds[1] are read below, so a single world is not enough.
         if (worlds.size() < 2) throw std::runtime_error("fewer than two worlds");
         open<WorldUnlockUI>(s).Init(*worlds[0], *worlds[1]);
     }},
    {"AdsBoxWindow", &plain<AdsBoxWindow>},
    {"SaveProgressWindow", [](const Sample& s) { open<SaveProgressWindow>(s).Init([] {}); }},
    {"PiggyBankCollectWindow", [](const Sample& s) { open<PiggyBankCollectWindow>(s).Init(1); }},
    {"MembershipRewardWindow", [](const Sample& s) { open<MembershipRewardWindow>(s).Init([] {}); }},
    {"MembershipWindow", &plain<MembershipWindow>},
    {"StoreWindow", &plain<StoreWindow>},
    {"AchievementCompleteWindow", &plain<AchievementCompleteWindow>},
    {"BindFBWindow", &plain<BindFBWindow>},
    {"CommonRewardTipsWindow", &plain<CommonRewardTipsWindow>},
    {"DailyTaskHelpWindow", &plain<DailyTaskHelpWindow>},
    {"MailAnnouncementWindow", &plain<MailAnnouncementWindow>},
    {"MoreGuestUI",
     [](const Sample& s) {
         RestaurantScene& level = scene(s);
         open<MoreGuestUI>(s).Init(level, BoostType::SupperCook);
     }},
    {"LevelFailedUI", &with_scene<LevelFailedUI>},
    {"RestaurantPauseUI", &with_scene<RestaurantPauseUI>},
    {"ExitUI", &with_scene<ExitUI>},
    {"RestaurantUI", &with_scene<RestaurantUI>},
    {"RestaurantControllerUI", &with_scene<RestaurantControllerUI>},
    {"StartGameTargetUI", &with_scene<StartGameTargetUI>},
    {"LevelCompletedUI", &with_scene<LevelCompletedUI>},
    {"WorldUI", &plain<WorldUI>},
    {"WorldMainUI", &plain<WorldMainUI>},
    {"ChooseProfileWindow", &plain<ChooseProfileWindow>},
};
// Adding or removing a row stops the build until this number is changed as well, which guards
// against losing a row by accident.
static_assert(std::size(kSteps) == 67, "the walk opens sixty-seven windows");

}  // namespace

// The span points at an array with static storage, so it stays valid for as long as the program
// runs.
std::span<const DebugLanguageWindow::Step> DebugLanguageWindow::Steps() { return kSteps; }

void DebugLanguageWindow::on_create() {
    count = 0;
    if (engine::Object* root = GetObject().Find("Root")) Property().CommonAnimationTransform = root;
    _counterText = find_component<engine::RichTextLabel>("Root/btn/Text");
    // The tap is only recorded here; the coroutine acts on it. Several taps before it looks count
    // as one, and a tap made during the start delay is kept, so the first window then opens as
    // soon as the walk begins.
    register_button("Root/btn", [this] { onClick = true; });
    register_button("Root/close", [this] { Close(); });
    delay_call([this] { engine::Engine::Current().StartTask(*this, walk()); }, kStartDelay);
}

// The sample lives in this coroutine's frame, which is why wait_for_tap may hold a reference to it
// across its suspensions. It is not refreshed later: the restaurant and level found here serve all
// the steps.
engine::Task DebugLanguageWindow::walk() {
    _started = true;
    Sample sample;
    sample.ui = GetUIManager();
    sample.window = this;
    sample.zarn = subsystem<ZarnManager>();
    if (ZarnWorld* world = sample.zarn ? sample.zarn->CurrentWorld() : nullptr)
        sample.rest = world->FirstRestaurant();
    // The cast yields null when the current scene is not a level, which leaves sample.scene empty
    // and makes the level steps report themselves.
    if (vexa::Framework* framework = sample.ui ? sample.ui->Framework() : nullptr)
        if (vexa::SceneManager* scenes = framework->SceneManager())
            sample.scene =
                engine::Ref<RestaurantScene>(dynamic_cast<RestaurantScene*>(scenes->CurrentScene()));
    // Each step is awaited to its end before the next begins. After the last row the coroutine
    // finishes, and further taps open nothing.
    for (const Step& step : kSteps) co_await wait_for_tap(step, sample);
}

engine::Task DebugLanguageWindow::wait_for_tap(const Step& step, const Sample& sample) {
    while (!onClick) co_await engine::EndOfFrame{};
    // Cleared before the window opens, so a tap that comes in during the step is kept for the next
    // one.
    onClick = false;
    try {
        if (!step.open) throw std::runtime_error("it is not in this build");
        if (!sample.ui) throw std::runtime_error("no window manager");
        step.open(sample);
    } catch (const std::exception& e) {
        // The count has not moved yet, hence the plus one: if the first row finds no restaurant,
        // the log names step 1 (NewRestaurantWindow).
        error("step {0} ({1}) failed: {2}", count + 1, step.window, e.what());
    }
    // Counts failed steps too, so the number on the label keeps matching the position in the
    // table.
    ++count;
    if (_counterText) _counterText->SetText("open:" + std::to_string(count));
    // If onClick is already set again, the loop at the top of the next step would not suspend at
    // all. Waiting a frame here keeps two windows from opening in the same frame.
    co_await engine::NextFrame{};
}

}  // namespace game
