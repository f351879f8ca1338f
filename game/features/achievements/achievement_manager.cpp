/*
 * Turns game events into achievement progress, pays diamonds for reached targets and shows
 * completion notices one after another. on_init builds one Achievement per configured id, and each
 * connects itself to the hub signal its type selects, if any. Listeners write progress to the
 * bound save entry and then have RefreshAchievement rebuild the reminder flag and the notice
 * queue. A storage reset binds the same objects to new entries, so stars and progress live in the
 * save, not here. CheckAchievementNotify starts draining the queue, and each closing notice opens
 * the next.
 */
#include "game/features/achievements/achievement_manager.h"

#include <algorithm>
#include <charconv>
#include <string>
#include <string_view>

#include "engine/log.h"
#include "framework/analytics/item_change_param.h"
#include "framework/framework.h"
#include "framework/gamedata/cook_achivement_storage.h"
#include "framework/gamedata/cook_storage.h"
#include "framework/save/storage_manager.h"
#include "framework/ui/ui_manager.h"
#include "game/features/achievements/achievement_window.h"
#include "game/model/currency_types.h"
#include "game/model/game_event_manager.h"
#include "game/model/zarn_currency_manager.h"
#include "game/model/zarn_level.h"
#include "game/model/zarn_manager.h"
#include "game/model/zarn_restaurant.h"
#include "game/model/zarn_round.h"
#include "game/model/zarn_sublevel.h"
#include "platform/clock.h"

namespace game {

namespace {

// Milliseconds in a day; dividing UTC epoch milliseconds by it gives a day number, so 90,000,000
// ms falls in day 1.
constexpr std::uint64_t kDayMs = 86'400'000;

// Accepts only text that is a whole int: "12" gives 12, while "12a", " 12", an empty string and a
// value too large for int all give none.
std::optional<int> parse_int(std::string_view text) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
    return value;
}

// How far every level of the restaurant has come: 3 when all are completed, 2 when all stand at
// least at their third sublevel, 1 at their second, else 0; none for a restaurant without levels.
std::optional<int> restaurant_tier(const ZarnRestaurant& restaurant) {
    int n = 0, t1 = 0, t2 = 0, t3 = 0;
    for (const ZarnRound* round : restaurant.RoundList())
        for (const ZarnLevel* level : round->LevelList()) {
            ++n;
            // A level without a current sublevel counts as order 0, so unless it is completed it
            // reaches no tier.
            const int order = level->CurrentSublevel() ? level->CurrentSublevel()->SublevelOrder() : 0;
            const bool completed = level->State() == LevelState::Completed;
            const bool unlocked = level->State() == LevelState::Unlocked;
            // The counters are cumulative: a completed level adds to all three, an unlocked one at
            // order 3 to t1 and t2.
            t1 += completed || (unlocked && (order == 2 || order == 3));
            t2 += completed || (unlocked && order == 3);
            t3 += completed;
        }
    if (n == 0) return std::nullopt;
    // The highest tier reached by all n levels wins. With three levels, one completed and two at
    // order 3, t1 = 3, t2 = 3 and t3 = 1, so the result is 2.
    return t3 == n ? 3 : t2 == n ? 2 : t1 == n ? 1 : 0;
}

}  // namespace

// ---- one achievement ----

Achievement::Achievement(AchievementManager& manager, vexa::AchievementConfig config)
    : _manager(&manager), _config(std::move(config)) {
    // The hub is looked up once, here: an achievement built while no hub is registered never
    // receives events.
    if (GameEventManager* hub = manager.Hub()) listen(*hub);
}

Achievement::~Achievement() {
    // The slots capture this, so they must leave the hub before the object goes.
    if (_disconnect) _disconnect();
}

int Achievement::Star() const { return _storage ? _storage->CurrentStar() : 0; }

// The target of the star now being worked for. With targets 10, 50, 200 and one star the answer is
// 50; once all stars are earned it stays at the last, 200.
int Achievement::Target() const {
    if (_config.Targets.empty()) return 0;
    return Star() < MaxStar() ? _config.Targets[static_cast<size_t>(Star())] : _config.Targets.back();
}

int Achievement::Progress() const {
    // A finished achievement reports its last target, so it reads as full whatever remainder the
    // save still holds.
    if (Star() >= MaxStar()) return Target();
    return _storage ? _storage->AchievementProgress() : 0;
}

bool Achievement::AnimationPlayed() const { return _storage && _storage->AnimationPlayed(); }

void Achievement::SetAnimationPlayed() {
    if (_storage) _storage->SetAnimationPlayed(true);
}

// Every counting listener ends here; without a bound save entry the amount is dropped.
void Achievement::add(int amount) {
    if (!_storage) return;
    _storage->SetAchievementProgress(_storage->AchievementProgress() + amount);
    _manager->RefreshAchievement();
}

void Achievement::SetProgress(int progress) {
    if (_storage) _storage->SetAchievementProgress(progress);
    _manager->RefreshAchievement();
}

// Pays for the current star, takes its target off the progress and moves to the next star.
// reward_diamond is 0 when the claim is refused, and also when the star has no configured reward,
// so the return value tells whether the claim went through.
bool Achievement::TryClaimReward(int& reward_diamond, bool will_double) {
    reward_diamond = 0;
    if (!EnableClaimReward() || !_storage) return false;
    const auto star = static_cast<size_t>(Star());
    const int diamonds = star < _config.DiamondRewards.size() ? _config.DiamondRewards[star] : 0;
    reward_diamond = will_double ? 2 * diamonds : diamonds;
    _manager->RewardDiamond(reward_diamond);
    // Must precede the star increase, since Target() depends on the star. The surplus carries
    // over: progress 70 against a target of 50 leaves 20 for the next star.
    _storage->SetAchievementProgress(_storage->AchievementProgress() - Target());
    _storage->SetCurrentStar(_storage->CurrentStar() + 1);
    _manager->RefreshAchievement();
    return true;
}

void Achievement::on_completed_level(ZarnSublevel* sublevel) {
    if (!sublevel || !_storage) return;
    const ZarnRestaurant& restaurant = sublevel->Level().Round().Restaurant();
    // For this type the achievement's id doubles as the MapRoom of the restaurant it follows;
    // completions elsewhere are ignored.
    if (restaurant.Config().MapRoom != _config.Id) return;
    const std::optional<int> tier = restaurant_tier(restaurant);
    // Raised to the tier, never lowered.
    if (tier && _storage->AchievementProgress() < *tier) {
        _storage->SetAchievementProgress(*tier);
        _manager->RefreshAchievement();
    }
}

// Connects the one signal that drives this achievement's type. The meaning of Arg1 depends on the
// type: a boost number, a combo level or a list of food names.
void Achievement::listen(GameEventManager& hub) {
    _hub = engine::Ref<GameEventManager>(&hub);
    // Connects a slot and stores how to undo it. _disconnect holds a single connection, so a case
    // may call keep only once; a second call would lose the first id and leave its slot connected
    // after destruction. The signal is captured by reference as part of the hub, hence the _hub
    // check before it is touched.
    auto keep = [this](auto& signal, auto slot) {
        const auto id = signal.Connect(std::move(slot));
        _disconnect = [this, &signal, id] {
            if (_hub.Get()) signal.Disconnect(id);
        };
    };
    switch (static_cast<AchievementType>(_config.Type)) {
        case AchievementType::UseBoost:
            keep(hub.OnUseBoost, [this](int boost, int count) {
                // Compared as text, so an Arg1 of "07" does not match boost 7.
                if (std::to_string(boost) == _config.Arg1) add(count);
            });
            return;
        case AchievementType::Combo:
            keep(hub.OnCompletedCombo, [this](const std::map<int, int>& combos) {
                const std::optional<int> level = parse_int(_config.Arg1);
                if (!level) {
                    _manager->error("Achievement{0} Arg1 Error, ComboLevel Must Be Int", _config.Id);
                    return;
                }
                // Only the exact level counts; combos of a higher level add nothing.
                if (const auto found = combos.find(*level); found != combos.end()) add(found->second);
            });
            return;
        case AchievementType::ServedCustomer:
            keep(hub.OnServedCustomer, [this](int count) { add(count); });
            return;
        case AchievementType::CompletedFood:
            keep(hub.OnCompletedFood, [this](const std::map<std::string, int>& foods) {
                // Arg1 is a comma-separated list and every listed food adds its count: "a,b" with
                // a = 2 and b = 3 adds 5. Names are matched exactly, so a space after a comma
                // becomes part of the name.
                std::string_view names = _config.Arg1;
                while (true) {
                    const size_t comma = names.find(',');
                    if (const auto found = foods.find(std::string(names.substr(0, comma)));
                        found != foods.end())
                        add(found->second);
                    if (comma == std::string_view::npos) break;
                    names.remove_prefix(comma + 1);
                }
            });
            return;
        case AchievementType::ReceivedLike:
            keep(hub.OnReceivedLike, [this](int count) { add(count); });
            return;
        case AchievementType::PlayTotalDay:
            // A day counts while the login bonus has not written it yet: the event is raised just before.
            keep(hub.OnPlayTotalDay, [this](int) {
                const vexa::CookStorage* save = _manager->Storage();
                const auto today = static_cast<std::int32_t>(platform::UtcNowMs() / kDayMs);
                if (save && today > save->LastLoginDay()) add(1);
            });
            return;
        case AchievementType::AllLevelStar:
            keep(hub.OnCompletedLevel, [this](ZarnSublevel* sublevel) { on_completed_level(sublevel); });
            return;
        // The achievement stays in the manager's lists, but no event moves its progress.
        default:
            _manager->warning("Achievement[{0}] unknow Type: {1}", _config.Id, _config.Type);
            return;
    }
}

// ---- the manager ----

AchievementManager::AchievementManager() = default;
AchievementManager::~AchievementManager() {
    disconnect_reset();
    _display_list.clear();
    _achievement_dict.clear();  // their listeners go before the hub may
}

GameEventManager* AchievementManager::Hub() const { return Services().Find<GameEventManager>(); }

engine::Task AchievementManager::on_init(vexa::ParamList /*param_list*/) {
    engine::CurrentLogSink().Write(engine::LogSeverity::Info, "abtest: init AchievementManager");
    // Services are installed before the achievements are built, and the HUD entry is added last,
    // after the first refresh has set the reminder.
    _self_installation = Services().Install<AchievementManager>(*this);
    _popup_installation = Services().Install<AchievementPopup>(*this);
    if (const ZarnManager* zarn = Services().Find<ZarnManager>()) _game_config = zarn->GameConfigGroup();
    if (!_game_config) error("on_init: no game tables; there are no achievements");
    _achievement_dict.clear();
    if (_game_config && _game_config->AchievementConfigList)
        // A later row of the same id replaces the earlier one.
        for (const vexa::AchievementConfig& row : *_game_config->AchievementConfigList)
            _achievement_dict[row.Id] = std::make_unique<Achievement>(*this, row);
    _display_list.clear();
    // Filled only once the dictionary is complete: a repeated id destroys the earlier object, and
    // a pointer taken during the loop above would dangle.
    for (const auto& [id, achievement] : _achievement_dict) _display_list.push_back(achievement.get());
    _notify_queue.clear();
    if (vexa::StorageManager* storage = Framework() ? Framework()->StorageManager() : nullptr) {
        _reset_owner = storage;
        _reset_id = storage->ResetStorageCallback.Connect([this] { on_reset_storage(); });
    }
    // Called directly for the first binding; later resets arrive through the callback.
    on_reset_storage();
    if (LobbyHudFeatureRegistry* hud = Services().Find<LobbyHudFeatureRegistry>())
        _hud_entry = hud->Add(LobbyFeature::Achievement, *this);
    co_return;
}

engine::Task AchievementManager::on_cleanup() {
    disconnect_reset();
    _hud_entry.Remove();
    _popup_installation.Remove();
    _self_installation.Remove();
    co_return;
}

// Used by both cleanup and the destructor; clearing _reset_owner makes the second call do nothing.
void AchievementManager::disconnect_reset() {
    if (vexa::StorageManager* storage = _reset_owner.Get())
        storage->ResetStorageCallback.Disconnect(_reset_id);
    _reset_owner = nullptr;
}

// Fetches the save again and binds each achievement to its entry, creating missing ones under the
// id written as text. Without a save they are bound to null and then read as zero stars and ignore
// new progress.
void AchievementManager::on_reset_storage() {
    vexa::StorageManager* storage = Framework() ? Framework()->StorageManager() : nullptr;
    _storage = storage ? storage->Storage<vexa::CookStorage>() : nullptr;
    for (Achievement* achievement : _display_list) {
        if (!_storage) {
            achievement->BindStorage(nullptr);
            continue;
        }
        achievement->BindStorage(_storage->AchievementProgressDict().EnsureGetValue(
            std::to_string(achievement->ID()),
            [] { return std::make_shared<vexa::CookAchivementStorage>(); }));
    }
    RefreshAchievement();
}

Achievement* AchievementManager::Find(int id) const {
    const auto found = _achievement_dict.find(id);
    return found == _achievement_dict.end() ? nullptr : found->second.get();
}

// Rebuilds both results from scratch, so it may be called after any change. A claimable
// achievement keeps the reminder on even after its notice was shown; only the queue leaves it out.
void AchievementManager::RefreshAchievement() {
    _has_reminder = false;
    _notify_queue.clear();
    for (Achievement* achievement : _display_list) {
        if (!achievement->EnableClaimReward()) continue;
        _has_reminder = true;
        if (!achievement->AnimationPlayed()) _notify_queue.push_back(achievement);
    }
}

void AchievementManager::RewardDiamond(int count) {
    const ZarnManager* zarn = Services().Find<ZarnManager>();
    if (ZarnCurrencyManager* wallet = zarn ? zarn->Currency() : nullptr)
        wallet->AddDiamond(count, vexa::ItemChangeParam(vexa::ItemReason::REASON_ACHIEVEMENT), GetWay::Free,
                           /*notify=*/true);
    else
        error("RewardDiamond: no wallet; {0} diamonds are not granted", count);
}

// Without a global config row the required level is 0; without a ZarnManager the feature stays
// locked.
bool AchievementManager::IsUnlocked() {
    const ZarnManager* zarn = Services().Find<ZarnManager>();
    const int level =
        _game_config && _game_config->GlobalConfigList && !_game_config->GlobalConfigList->empty()
            ? _game_config->GlobalConfigList->front().AchievementUnlockLevel
            : 0;
    return zarn && zarn->IsSublevelUnlocked(level);
}

vexa::WindowUI* AchievementManager::OpenWindow() {
    vexa::UIManager* ui = Framework() ? Framework()->UIManager() : nullptr;
    return ui ? ui->OpenWindow<AchievementWindow>(vexa::UILayer::Common) : nullptr;
}

// On false the callback is not called and the caller must go on by itself; on true it is called
// once the notices are through, possibly before this returns if no window opens.
bool AchievementManager::CheckAchievementNotify(LobbyNext completed_callback) {
    if (_notify_queue.empty()) return false;
    vexa::UIManager* ui = Framework() ? Framework()->UIManager() : nullptr;
    if (!ui) return false;
    open_next_notice(std::move(completed_callback));
    return true;
}

void AchievementManager::open_next_notice(LobbyNext completed_callback) {
    // A notice shown already (the queue is built again on every change) is not shown twice.
    while (!_notify_queue.empty() && _notify_queue.front()->AnimationPlayed()) _notify_queue.pop_front();
    vexa::UIManager* ui = Framework() ? Framework()->UIManager() : nullptr;
    auto* window = !_notify_queue.empty() && ui
                       ? ui->OpenWindow<AchievementCompleteWindow>(vexa::UILayer::Common)
                       : nullptr;
    // An empty queue, a missing UI manager and a window that fails to open all end the chain here,
    // so the callback still runs.
    if (!window) {
        if (completed_callback) completed_callback();
        return;
    }
    Achievement* shown = _notify_queue.front();
    _notify_queue.pop_front();
    window->Init(*shown);
    const engine::Ref<AchievementManager> self(this);
    // The close handler keeps the id rather than the pointer, because on_init can replace the
    // Achievement objects while the notice is open.
    const int id = shown->ID();
    window->OnWindowClose.Connect([self, id, completed_callback](vexa::WindowUI&) {
        AchievementManager* manager = self.Get();
        if (!manager) {
            if (completed_callback) completed_callback();
            return;
        }
        // Marked before the next notice is opened: a refresh during display may have queued this
        // achievement again, and the mark lets open_next_notice drop it. With A and B queued,
        // closing A marks it and opens B; closing B runs the callback.
        if (Achievement* achievement = manager->Find(id)) achievement->SetAnimationPlayed();
        manager->open_next_notice(completed_callback);
    });
}

}  // namespace game
