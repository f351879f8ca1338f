/*
 * Builds the lobby HUD from a prefab and keeps it current while the lobby is up. on_create does
 * nearly all the wiring: it works out the screen class, binds buttons, sets visibility, then
 * subscribes to activity and screen changes, and on_destroy drops those two subscriptions. After
 * that, changes come from clicks, from the two signals and from a one-second poll in Update that
 * looks for a ready rewarded video. Nodes are looked up by path and mostly treated as optional, so
 * a prefab without one loses that feature and the rest still works. Phone and tablet variants of
 * some buttons sit side by side, and isPad picks which one shows.
 */
#include "game/lobby/world_main_ui.h"

#include "engine/engine.h"
#include "engine/object.h"
#include "engine/rect_transform.h"
#include "engine/time.h"
#include "engine/ui_components.h"
#include "engine/ui_image.h"
#include "engine/ui_scroll_rect.h"
#include "framework/analytics/analytics_events.h"
#include "framework/device/native_manager.h"
#include "framework/framework.h"
#include "framework/gamedata/common_storage.h"
#include "framework/save/storage_manager.h"
#include "framework/ui/ui_manager.h"
#include "game/lobby/level_choose_ui.h"
#include "game/lobby/lobby_window_services.h"
#include "game/lobby/reminder_button_ui.h"
#include "game/lobby/top_ui.h"
#include "game/model/game_event_manager.h"
#include "game/model/reward_data.h"
#include "game/model/services/agreement_services.h"
#include "game/model/services/debug_services.h"
#include "game/model/services/live_ops_services.h"
#include "game/model/services/lobby_services.h"
#include "game/model/services/monetisation_services.h"
#include "game/model/zarn_currency_manager.h"
#include "game/model/zarn_level.h"
#include "game/model/zarn_manager.h"
#include "game/model/zarn_restaurant.h"
#include "game/model/zarn_world.h"
#include "game/rewards/claim_reward_window.h"
#include "platform/clock.h"

namespace game {

namespace {

constexpr const char* kFixedGroup = "__ContentFitterGroup/FixedGroup";
// Ends in a slash so that a button name can be appended directly. The other paths here have none,
// so code that extends them adds its own.
constexpr const char* kFixedContent = "__ContentFitterGroup/FixedGroup/ScrollView/Viewport/Content/";
constexpr const char* kLeftGroup = "__ContentFitterGroup/__ActivitiesGroup";
constexpr const char* kRightGroup = "__ContentFitterGroup/__ResidentGroup";
constexpr const char* kMenu = "IntegrationButton/IntegrationUI";
// Handed to RewardData::CreateList as one-element lists, which makes the reward for a watched
// video two of reward 101.
constexpr int kRewardedVideoRewardId = 101;
constexpr int kRewardedVideoRewardCount = 2;

}  // namespace

// True in any of the three event modes. on_create then hides the fixed group and the fold-out
// menu, and OnPlayClicked opens that mode's own window.
bool WorldMainUI::event_mode() const {
    RestaurantModes& modes = Services().Get<RestaurantModes>();
    return modes.IsSpecialMode() || modes.IsFestivalMode() || modes.IsChristmasMode();
}

bool WorldMainUI::IsMenuOpen() const {
    const engine::Object* menu = _integration_rt.Get();
    return menu && menu->ActiveSelf();
}

// The order matters. isPad must be known before the task and membership buttons pick their
// variant, and the column refs and scroll handlers must exist before the first
// refresh_activity_columns, which emits on those scroll views to set their arrows.
void WorldMainUI::on_create() {
    Property().UseCommonAnimation = false;
    Property().PlayOpenCloseSound = false;
    const engine::Screen& screen = GetEngine().GetScreen();
    // The height test guards the division. A landscape 2048x1536 screen gives 1.33 and counts as a
    // tablet, while 1920x1080 gives 1.78 and doesn't. In portrait, 1080x1920 first gives 0.56 and
    // passes as a tablet, and the check below then replaces that with 1.78, so it ends as a phone.
    isPad = screen.height > 0 &&
            static_cast<float>(screen.width) / static_cast<float>(screen.height) <= PadAspect;
    // A portrait phone is taller than wide: compare the long side with the short one.
    if (screen.height > screen.width)
        isPad = static_cast<float>(screen.height) / static_cast<float>(screen.width) <= PadAspect;

    bind_buttons();
    // Starts hidden, whatever the prefab says. check_rewarded_video shows it once an ad is ready.
    if (engine::Object* rv = GetObject().Find("RewardedVideoButton")) {
        _rewarded_video_button = engine::Ref<engine::Object>(rv);
        rv->SetActive(false);
        register_button("RewardedVideoButton", [this] { on_rewarded_video_clicked(); });
    }
    const bool events = event_mode();
    if (engine::Object* fixed = GetObject().Find(kFixedGroup)) fixed->SetActive(!events);
    if (engine::Object* menu = GetObject().Find("IntegrationButton")) menu->SetActive(!events);
    _integration_rt = engine::Ref<engine::Object>(GetObject().Find(kMenu));
    // The menu starts folded. toggle_menu flips whatever state it finds, so this sets the starting
    // point for the first click.
    if (engine::Object* menu = _integration_rt.Get()) menu->SetActive(false);

    draw_portrait();

    _activity_root_rt = engine::Ref<engine::Object>(GetObject().Find("__ContentFitterGroup"));
    _activity_left = engine::Ref<engine::Object>(
        GetObject().Find(std::string(kLeftGroup) + "/__ActivitiesScrollView/Viewport/Content"));
    _activity_right = engine::Ref<engine::Object>(
        GetObject().Find(std::string(kRightGroup) + "/__ScrollView/Viewport/Content"));
    for (const auto& [group, view] :
         {std::pair{kLeftGroup, "/__ActivitiesScrollView"}, std::pair{kRightGroup, "/__ScrollView"}}) {
        auto* scroll = find_component<engine::ScrollRect>(std::string(group) + view, nullptr, false);
        engine::Object* up = GetObject().Find(std::string(group) + "/up");
        engine::Object* down = GetObject().Find(std::string(group) + "/down");
        // A column needs its scroll view and both arrows. With one of them missing it gets no
        // handler, and the loop goes on to the other column.
        if (!scroll || !up || !down) continue;
        const engine::Ref<engine::Object> up_ref(up), down_ref(down);
        const engine::Ref<engine::ScrollRect> scroll_ref(scroll);
        // The handler ignores the vector it is given and reads the position from the scroll view
        // itself. That is why refresh_activity_columns can emit a fixed value just to make it run.
        scroll->OnValueChanged().Connect([this, scroll_ref, up_ref, down_ref](engine::Vector2) {
            if (scroll_ref && up_ref && down_ref)
                on_scroll_changed(*scroll_ref.Get(), *up_ref.Get(), *down_ref.Get());
        });
    }

    bind_membership();
    if (engine::Object* debug = GetObject().Find("DebugButton")) {
        _debug_button = engine::Ref<engine::Object>(debug);
        // A hidden button is no lock: without the developer tools it has no handler at all.
#if QB_DEBUG_TOOLS
        register_button(
            "DebugButton", [this] { Services().Get<DebugWindowService>().OpenLevelTab(); }, false);
#endif
        debug->SetActive(false);
    }
    _top_ui =
        engine::Ref<TopUI>(create_ui<TopUI>(std::string(TopUI::DefaultPrefabPath), GetObject().Find("Top")));

    // Visibility decided once, at creation.
    LobbyHudFeatures& features = Services().Get<LobbyHudFeatures>();
    if (engine::Object* candy = GetObject().Find("CandyButton")) {
        // The factory may return no piece, and the empty candy button is then hidden so that it
        // can't be seen without its content.
        vexa::BaseUI* small_food = Services().Get<CandyButtonFactory>().CreateSmallFoodUI(*this, *candy);
        _small_food_ui = engine::Ref<vexa::BaseUI>(small_food);
        if (!small_food) candy->SetActive(false);
    }
    for (const std::string& path : {std::string("TaskButton/DailyTaskMiniUI"),
                                    std::string(kFixedContent) + "TaskButton/DailyTaskMiniUI"})
        if (engine::Object* card = GetObject().Find(path))
            if (!Services().Get<DailyTaskCardFactory>().CreateDailyTaskMiniUI(*this, *card))
                card->SetActive(false);
    // Both copies of the task button were bound in bind_buttons, and at most one is shown. With
    // the feature unlocked, a phone shows the top-level one and a tablet the one in the fixed
    // group. With it locked, both are hidden.
    const bool tasks = features.IsUnlocked(LobbyFeature::DailyTask);
    if (engine::Object* task = GetObject().Find("TaskButton")) task->SetActive(tasks && !isPad);
    if (engine::Object* task = GetObject().Find(std::string(kFixedContent) + "TaskButton"))
        task->SetActive(tasks && isPad);
    if (engine::Object* achievement = GetObject().Find(std::string(kMenu) + "/Achievement"))
        achievement->SetActive(features.IsUnlocked(LobbyFeature::Achievement));
    if (engine::Object* shop = GetObject().Find("__ShopRoot/ShopButton"))
        shop->SetActive(Services().Get<StoreService>().IsUnlocked());

    // The poll runs once a second from Update. The direct check_rewarded_video call below saves
    // the first second of waiting when an ad is ready already.
    _rv_scheduler.Init(1.f);
    refresh_activity_columns();
    check_rewarded_video();
    if (GameEventManager* hub = Services().Find<GameEventManager>()) {
        _hub = engine::Ref<GameEventManager>(hub);
        // The id is kept because on_destroy needs it to disconnect. Without a hub there is no
        // subscription, and the columns keep what the refresh above drew.
        _activity_opened_id =
            hub->OnActivityOpened.Connect([this](InnerActivity*) { refresh_activity_columns(); });
    }
    if (vexa::Framework* framework = vexa::Framework::Instance())
        if (vexa::NativeManager* native = framework->NativeManager()) {
            _native = engine::Ref<vexa::NativeManager>(native);
            _screen_changed_id = native->OnScreenChanged.Connect(
                [this](vexa::DeviceOrientation orientation, const engine::SafeArea& area) {
                    on_screen_changed(orientation, area);
                });
        }
    // Applies the present orientation once, so the margins are right before the first change is
    // signalled. It must come after _activity_root_rt is set, or it would return without doing
    // anything.
    on_screen_changed(vexa::NativeManager::CurrentDeviceOrientation(screen), screen.safe_area);
}

// The connected handlers capture a plain this, so they have to be gone before the HUD is. The
// senders are held through Refs, and one that was never found or no longer exists is skipped.
void WorldMainUI::on_destroy() {
    if (GameEventManager* hub = _hub.Get()) hub->OnActivityOpened.Disconnect(_activity_opened_id);
    if (vexa::NativeManager* native = _native.Get()) native->OnScreenChanged.Disconnect(_screen_changed_id);
}

void WorldMainUI::bind_buttons() {
    LobbyHudFeatures& features = Services().Get<LobbyHudFeatures>();
    // opener and reminder return closures that copy the feature, so these stay valid after
    // bind_buttons has returned.
    auto opener = [this](LobbyFeature feature) {
        return [this, feature] { Services().Get<LobbyHudFeatures>().OpenWindow(feature); };
    };
    auto reminder = [this](LobbyFeature feature) {
        return [this, feature] { return Services().Get<LobbyHudFeatures>().HasReminder(feature); };
    };
    (void)features;
    if (GetObject().Find("PlayButton")) {
        _play_button = engine::Ref<engine::Object>(GetObject().Find("PlayButton"));
        register_button("PlayButton", [this] { OnPlayClicked(); });
    }
    // Returns null when the path isn't in the prefab, which makes each button below optional.
    auto make = [this](const std::string& path) -> ReminderButtonUI* {
        return GetObject().Find(path) ? create_ui<ReminderButtonUI>(path) : nullptr;
    };
    if (ReminderButtonUI* b = make(std::string(kFixedContent) + "CoinSpinButton"))
        b->Init(opener(LobbyFeature::CoinSpin), reminder(LobbyFeature::CoinSpin), "Reminder");
    if (ReminderButtonUI* b = make(std::string(kFixedContent) + "TileMatchButton"))
        b->Init(opener(LobbyFeature::TileMatch), nullptr, "Reminder");
    // The phone and tablet copies get the same handler. Opening by click is logged as not
    // automatic before the window opens.
    for (const std::string& path : {std::string("TaskButton"), std::string(kFixedContent) + "TaskButton"})
        if (ReminderButtonUI* b = make(path))
            b->Init(
                [this] {
                    vexa::AnalyticsEvents::AddGameEvent(vexa::GameEventBI::GAME_EVENT_DAILYTASK_POPUP,
                                                        /*is_auto=*/false);
                    Services().Get<LobbyHudFeatures>().OpenWindow(LobbyFeature::DailyTask);
                },
                reminder(LobbyFeature::DailyTask), "TaskReminder");
    if (ReminderButtonUI* b = make("__ShopRoot/ShopButton")) {
        b->Init([this] { OnStoreClicked(); }, nullptr, "__DiamondDiscountReminder");
        _store_button = engine::Ref<ReminderButtonUI>(b);
    }
    if (ReminderButtonUI* b = make("IntegrationButton")) {
        // The menu button's own reminder sums up the entries inside. Daily bonus is asked from the
        // feature service, while the other three are read from the dots on their entries. The
        // first one found lit is enough.
        b->Init([this] { toggle_menu(); }, "Button",
                [this] {
                    if (Services().Get<LobbyHudFeatures>().HasReminder(LobbyFeature::DailyBonus)) return true;
                    for (const char* entry : {"Set", "Mail", "Achievement"}) {
                        const engine::Object* dot =
                            GetObject().Find(std::string(kMenu) + "/" + entry + "/reminder");
                        if (dot && dot->ActiveSelf()) return true;
                    }
                    return false;
                },
                "Reminder");
        _integration_button = engine::Ref<ReminderButtonUI>(b);
    }
    // The menu's entries close the menu first.
    auto from_menu = [this](LobbyFeature feature) {
        // The feature is passed as an int because open_from_menu is declared with one, and it
        // casts the value back.
        return [this, feature] { open_from_menu(static_cast<int>(feature)); };
    };
    const std::string menu = std::string(kMenu) + "/";
    if (ReminderButtonUI* b = make(menu + "PlayerInfo"))
        b->Init(from_menu(LobbyFeature::PlayerInfo), nullptr, "reminder");
    if (ReminderButtonUI* b = make(menu + "StarRank"))
        b->Init(from_menu(LobbyFeature::StarRank), nullptr, "reminder");
    if (ReminderButtonUI* b = make(menu + "DailyBonus"))
        b->Init(from_menu(LobbyFeature::DailyBonus), reminder(LobbyFeature::DailyBonus), "reminder");
    if (ReminderButtonUI* b = make(menu + "Set"))
        b->Init(
            [this] {
                // Settings has its own service instead of a LobbyFeature, so this entry can't go
                // through open_from_menu and folds the menu itself.
                toggle_menu();
                Services().Get<SettingsWindowService>().Open();
            },
            nullptr, "reminder");
    if (ReminderButtonUI* b = make(menu + "Mail"))
        b->Init(from_menu(LobbyFeature::Mail), reminder(LobbyFeature::Mail), "reminder");
    if (ReminderButtonUI* b = make(menu + "Achievement"))
        b->Init(from_menu(LobbyFeature::Achievement), reminder(LobbyFeature::Achievement), "reminder");
}

void WorldMainUI::bind_membership() {
    ZarnManager* zarn = Services().Find<ZarnManager>();
    const vexa::GameConfigGroup* tables = zarn ? zarn->GameConfigGroup() : nullptr;
    // A missing or empty config table gives an unlock level of 0. With a level of 8, a player
    // whose MaxLevel is 7 sees no button and one at 8 does. Without a ZarnManager the button stays
    // hidden in either case.
    const int unlock_level = tables && tables->GlobalConfigList && !tables->GlobalConfigList->empty()
                                 ? tables->GlobalConfigList->front().MembershipUnlockLevel
                                 : 0;
    const bool unlocked = zarn && zarn->MaxLevel() >= unlock_level;
    _membership = engine::Ref<engine::Object>(GetObject().Find("Membership"));
    _membership_2 = engine::Ref<engine::Object>(GetObject().Find("IntegrationButton/Membership"));
    if (engine::Object* phone = _membership.Get()) phone->SetActive(unlocked && !isPad);
    if (engine::Object* pad = _membership_2.Get()) pad->SetActive(unlocked && isPad);
    // Of each pair, button 1 on even days of the month and button 2 on odd days.
    const bool even_day = platform::LocalNow().day % 2 == 0;
    for (const char* group : {"Membership", "IntegrationButton/Membership"}) {
        for (int i = 1; i <= 2; ++i) {
            const std::string path = std::string(group) + "/MemberShipButton_" + std::to_string(i);
            engine::Object* button = GetObject().Find(path);
            if (!button) continue;
            // On the 14th even_day is true, so button 1 is shown and button 2 hidden. On the 15th
            // it is false, and the comparison then holds for button 2 alone. Both get the click
            // handler regardless of which one shows.
            button->SetActive((i == 1) == even_day);
            register_button(path, [this] { Services().Get<MembershipService>().OpenMembershipWindow(); });
        }
    }
}

void WorldMainUI::toggle_menu() {
    engine::Object* menu = _integration_rt.Get();
    if (!menu) return;
    menu->SetActive(!menu->ActiveSelf());
    // Runs after the flip, so ActiveSelf is the new state: an open menu gets the close picture, a
    // folded one the menu picture.
    if (auto* picture = find_component<engine::Image>("IntegrationButton/Button", nullptr, false))
        picture->SetSprite(
            find_sprite("UIGameAtlas", menu->ActiveSelf() ? "button_menu_close" : "button_menu", false));
}

// The entries live inside the menu, so it is open when one is clicked and the toggle folds it. The
// click is logged for the daily bonus alone.
void WorldMainUI::open_from_menu(int feature) {
    toggle_menu();
    const auto which = static_cast<LobbyFeature>(feature);
    if (which == LobbyFeature::DailyBonus)
        vexa::AnalyticsEvents::AddGameEvent(vexa::GameEventBI::GAME_EVENT_DAILYBONUS_POPUP,
                                            /*is_auto=*/false);
    vexa::WindowUI* window = Services().Get<LobbyHudFeatures>().OpenWindow(which);
    if (which == LobbyFeature::PlayerInfo && window) {
        // The player may have chosen another portrait.
        const engine::Ref<WorldMainUI> self(this);
        window->OnWindowClose.Connect([self](vexa::WindowUI&) {
            if (WorldMainUI* hud = self.Get()) hud->draw_portrait();
        });
    }
}

// Called at creation and again when the player info window closes. If the UI manager, the storage
// or the image is missing, the picture already there stays.
void WorldMainUI::draw_portrait() {
    vexa::UIManager* ui = GetUIManager();
    vexa::StorageManager* storage =
        vexa::Framework::Instance() ? vexa::Framework::Instance()->StorageManager() : nullptr;
    auto common = storage ? storage->Storage<vexa::CommonStorage>() : nullptr;
    auto* portrait =
        find_component<engine::Image>(std::string(kMenu) + "/PlayerInfo/Icon/mask/portrait", nullptr, false);
    if (ui && common && portrait) portrait->SetSprite(ui->GetPortrait(common->PlayerPortrait()));
}

void WorldMainUI::OnStoreClicked() {
    Services().Get<StoreService>().OpenStoreWindow(RevenuePlacement::Lobby, StorePageType::Breviary,
                                                   StoreFocusType::None);
}

// The modes are tested in a fixed order and the first active one decides the window. In none of
// them, the normal level window opens and is moved to the level its restaurant reports. Without a
// current world the click does nothing.
void WorldMainUI::OnPlayClicked() {
    RestaurantModes& modes = Services().Get<RestaurantModes>();
    ZarnManager* zarn = Services().Find<ZarnManager>();
    ZarnWorld* world = zarn ? zarn->CurrentWorld() : nullptr;
    if (!world) return;
    if (modes.IsSpecialMode()) {
        world->OpenSpecialLevelWindow();
    } else if (modes.IsFestivalMode()) {
        world->OpenFestivalLevelWindow();
    } else if (modes.IsChristmasMode()) {
        world->OpenChristmasLevelWindow();
    } else if (LevelChooseUI* window = world->OpenLevelWindow(false)) {
        if (ZarnRestaurant* restaurant = window->Restaurant())
            if (ZarnLevel* level = restaurant->FindLevel()) window->FocusLevel(level, true);
    }
}

#if QB_DEBUG_TOOLS
void WorldMainUI::DisableDebugButton() {
    if (engine::Object* debug = _debug_button.Get()) debug->SetActive(false);
}

void WorldMainUI::DebugDisableStore() {
    for (const engine::Ref<engine::Object>& group : {_membership, _membership_2})
        if (engine::Object* node = group.Get()) node->SetActive(false);
    if (ReminderButtonUI* store = _store_button.Get()) store->GetObject().SetActive(false);
}
#endif

// Refills both columns, then emits on each scroll view because a changed number of entries may
// change which arrows are needed. Both columns and the UI manager are required; if one is missing,
// neither column is touched.
void WorldMainUI::refresh_activity_columns() {
    engine::Object* left = _activity_left.Get();
    engine::Object* right = _activity_right.Get();
    vexa::UIManager* ui = GetUIManager();
    if (!left || !right || !ui) return;
    Services().Get<LobbyActivities>().RefreshActivityColumns(*ui, *left, *right);
    for (const char* view : {"__ContentFitterGroup/__ActivitiesGroup/__ActivitiesScrollView",
                             "__ContentFitterGroup/__ResidentGroup/__ScrollView"})
        if (auto* scroll = find_component<engine::ScrollRect>(view, nullptr, false))
            scroll->OnValueChanged().Emit(engine::Vector2{0.f, 1.f});
}

void WorldMainUI::on_scroll_changed(engine::ScrollRect& scroll, engine::Object& up, engine::Object& down) {
    const engine::RectTransform* content = scroll.Content();
    // A column with three entries or fewer keeps its arrows as they are.
    if (!content || content->GetObject().ChildCount() <= 3) return;
    const float position = scroll.VerticalNormalizedPosition();
    // Position 1 is the top and 0 the bottom. At 1 only the down arrow shows, at 0 only the up
    // arrow, and at 0.4 both do.
    up.SetActive(position < 1.f);
    down.SetActive(position > 0.f);
}

void WorldMainUI::Update() {
    // Unscaled time keeps the poll at one second whatever the game's time scale is.
    if (_rv_scheduler.Tick(engine::Time::UnscaledDeltaTime(), /*auto_reset=*/true)) check_rewarded_video();
}

// This method only ever shows the button. Hiding it again is left to the reward callback, and
// while the button is visible the ads service isn't asked at all.
void WorldMainUI::check_rewarded_video() {
    engine::Object* button = _rewarded_video_button.Get();
    if (!button || button->ActiveSelf()) return;
    if (Services().Get<AdsService>().IsPlacementReady(LogicRewardedVideoPlacement::MainScene))
        button->SetActive(true);
}

void WorldMainUI::on_rewarded_video_clicked() {
    const engine::Ref<WorldMainUI> self(this);
    Services().Get<AdsService>().QuickShowRewardedVideo(LogicRewardedVideoPlacement::MainScene, [self] {
        WorldMainUI* hud = self.Get();
        // A destroyed HUD makes zarn null too, so the single test below covers both, and hud can
        // be used freely after it.
        ZarnManager* zarn = hud ? hud->Services().Find<ZarnManager>() : nullptr;
        if (!zarn || !zarn->Currency() || !zarn->GameConfigGroup()) return;
        const vexa::GameConfigGroup& tables = *zarn->GameConfigGroup();
        const std::vector<RewardData> rewards = RewardData::CreateList(
            {kRewardedVideoRewardId}, {kRewardedVideoRewardCount},
            tables.RewardsConfigList ? *tables.RewardsConfigList : std::vector<vexa::RewardsConfig>{},
            /*willDouble=*/false);
        // An empty list, or a reward with no config behind it, ends here: nothing is granted and
        // the button stays visible.
        if (rewards.empty() || !rewards.front().Config) return;
        const RewardData& reward = rewards.front();
        // The reward is granted before the window is opened, so the player gets it even when no
        // window can be shown.
        zarn->Currency()->AddReward(
            reward, vexa::ItemChangeParam(vexa::ItemReason::REASON_ACTIVITY, "MainScene"), GetWay::Free);
        if (vexa::UIManager* ui = hud->GetUIManager())
            if (ClaimRewardWindow* window = ui->OpenWindow<ClaimRewardWindow>(vexa::UILayer::Common))
                window->Init(reward, nullptr);
        // Hidden until the poll finds the next ad ready, which can be as soon as its next tick.
        if (engine::Object* button = hud->_rewarded_video_button.Get()) button->SetActive(false);
    });
}

void WorldMainUI::on_screen_changed(vexa::DeviceOrientation orientation, const engine::SafeArea& safe_area) {
    engine::Object* group = _activity_root_rt.Get();
    auto* rect = group ? group->GetComponent<engine::RectTransform>() : nullptr;
    if (!rect) return;
    // Half of the safe area's x, cut to whole units: 89 gives 44.5 and so 44. In LandscapeRight
    // the right edge moves in by 44, otherwise the left edge does. Both offsets are written in
    // both branches, so a rotation leaves no margin behind from the previous side.
    const float o = static_cast<float>(static_cast<int>(safe_area.x * 0.5f));
    if (orientation == vexa::DeviceOrientation::LandscapeRight) {
        rect->SetOffsetMin({0.f, 0.f});
        rect->SetOffsetMax({-o, 0.f});
    } else {
        rect->SetOffsetMin({o, 0.f});
        rect->SetOffsetMax({0.f, 0.f});
    }
}

}  // namespace game
