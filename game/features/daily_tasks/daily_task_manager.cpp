/*
 * Runs the daily task board and its chest bar on top of the saved game. On start the manager
 * restores the slots from their records, then renews whatever period has run out. Each slot
 * listens to one game event, writes its count to its record and reports the change to the manager,
 * which queues it and raises OnRefreshCallback. Claiming a task pays diamonds and adds points, and
 * the points decide which chests can be claimed. Changes are written before the final emit of an
 * operation, because listeners, the reminder among them, read the state back at that moment.
 */
#include "game/features/daily_tasks/daily_task_manager.h"

#include <algorithm>
#include <map>
#include <string>

#include "engine/log.h"
#include "framework/analytics/analytics_events.h"
#include "framework/analytics/item_change_param.h"
#include "framework/framework.h"
#include "framework/gamedata/cook_storage.h"
#include "framework/gamedata/daily_task_storage.h"
#include "framework/save/storage_manager.h"
#include "framework/ui/ui_manager.h"
#include "game/features/daily_tasks/daily_task_mini_ui.h"
#include "game/features/daily_tasks/daily_task_window.h"
#include "game/model/currency_types.h"
#include "game/model/game_event_manager.h"
#include "game/model/services/game_random.h"
#include "game/model/zarn_currency_manager.h"
#include "game/model/zarn_manager.h"
#include "game/model/zarn_sublevel.h"
#include "platform/clock.h"

namespace game {

namespace {

// Mixes the game's seed with a time, so each day draws its own sequence and the same seed and time
// draw the same one.
std::uint64_t mix(std::uint64_t a, std::uint64_t b) {
    // Unsigned arithmetic wraps, so overflow is well defined here. For one seed every step can be
    // undone (adding a constant, xor, shift-xor, multiplying by an odd number), so two different
    // times never give the same result.
    std::uint64_t x = a ^ (b + 0x9e3779b97f4a7c15ull + (a << 6) + (a >> 2));
    x ^= x >> 33;
    x *= 0xff51afd7ed558ccdull;
    x ^= x >> 33;
    return x;
}

}  // namespace

// ---- one slot ----

DailyTask::DailyTask(DailyTaskManager& manager, int index) : _manager(&manager), _index(index) {}
// The connected handler captures this slot's address, so it must be gone before the slot is.
DailyTask::~DailyTask() { stop_listening(); }

int DailyTask::Progress() const { return _storage ? _storage->Progress() : 0; }
bool DailyTask::IsClaimed() const { return _storage && _storage->State() != 0; }

float DailyTask::Percent() const {
    // An empty slot or a target of 0 counts as full, which also keeps the division below away from
    // zero. A progress of 3 out of 12 gives 0.25, and 15 out of 12 gives 1.
    if (!HasTask() || Target() <= 0 || Progress() >= Target()) return 1.f;
    return static_cast<float>(Progress()) / static_cast<float>(Target());
}

void DailyTask::AddProgress(int value) {
    // Counting only goes up: a negative amount, such as a currency change that lowers the balance,
    // takes nothing back.
    if (value <= 0) return;
    change_progress(Progress() + value);
}

void DailyTask::SetProgress(int value) { change_progress(value); }

void DailyTask::change_progress(int value) {
    if (!_storage || !_config) return;
    const int previous = _storage->Progress();
    _storage->SetProgress(value);
    // The record is written in any case and is not capped at the target, but only changes that
    // start below the target are reported. With a target of 10 and a progress of 8, adding 5
    // stores 13 and reports 8 to 13; adding 1 more stores 14 and reports nothing.
    if (previous >= _config->Count) return;
    _manager->OnTaskProgress({*_config, previous, value});
}

void DailyTask::RefreshConfig(const std::optional<vexa::TaskConfig>& row, bool reset_storage) {
    // The old handler goes first, since it would otherwise keep counting the old event toward the
    // new row. When no row is given the method ends right after that, and the saved record is left
    // as it was, whatever reset_storage says.
    stop_listening();
    _config = row;
    if (!row) return;
    vexa::CookStorage* save = _manager->Storage();
    if (save) {
        _storage = save->CurrentDailyTaskDict().EnsureGetValue(
            _index, [] { return std::make_shared<vexa::DailyTaskStorage>(); });
        if (reset_storage) {
            // The ID written here is what load_slots later matches against the table to restore
            // the task.
            _storage->SetID(row->Id);
            _storage->SetState(0);
            _storage->SetProgress(0);
        }
    }
    // Listening starts last, so the first counted event already lands in the right record.
    listen();
}

void DailyTask::listen() {
    GameEventManager* hub = _manager->Hub();
    if (!hub || !_config) return;
    _hub = engine::Ref<GameEventManager>(hub);
    const std::string& type = _config->Type;
    auto keep = [this](auto& signal, auto slot) {
        const auto id = signal.Connect(std::move(slot));
        // The signal is a member of the hub and is held by reference, so it may only be touched
        // while the hub exists. The weak check on _hub guards the case where the hub went first.
        _disconnect = [this, &signal, id] {
            if (_hub.Get()) signal.Disconnect(id);
        };
    };
    if (type == "pass") {
        keep(hub->OnCompletedLevel, [this](ZarnSublevel*) { AddProgress(1); });
    } else if (type == "serve") {
        keep(hub->OnServedCustomer, [this](int count) { AddProgress(count); });
    } else if (type == "coin") {
        keep(hub->OnCurrencyChanged, [this](CurrencyType currency, int, int change) {
            // Other currencies are ignored, and AddProgress drops negative changes, so only coins
            // gained count.
            if (currency == CurrencyType::Coin) AddProgress(change);
        });
    } else if (type == "tipcoin") {
        keep(hub->OnAddTipCoin, [this](int amount) { AddProgress(amount); });
    } else if (type == "3star") {
        keep(hub->OnCompletedLevel, [this](ZarnSublevel* sublevel) {
            // Uses the same event as "pass", but counts only sublevels whose order is 3.
            if (sublevel && sublevel->SublevelOrder() == 3) AddProgress(1);
        });
    } else if (type == "like") {
        keep(hub->OnReceivedLike, [this](int count) { AddProgress(count); });
    } else if (type == "dish") {
        keep(hub->OnCompletedFood, [this](const std::map<std::string, int>& foods) {
            // The event carries a count per food and the task wants their total: counts of 2 and 3
            // add 5 in a single progress change.
            int sum = 0;
            for (const auto& [name, count] : foods) sum += count;
            AddProgress(sum);
        });
    } else if (type == "boost") {
        keep(hub->OnUseBoost, [this](int, int count) { AddProgress(count); });
    } else if (type == "combocoin") {
        keep(hub->OnAddComboCoin, [this](int amount) { AddProgress(amount); });
    } else {
        // The slot keeps the task but connects to no event, so no game event moves its progress.
        _manager->warning("DailyTask[{0}] unknow Type: {1}", _config->Id, type);
    }
}

void DailyTask::stop_listening() {
    // Clearing the function makes a second call harmless, so RefreshConfig and the destructor can
    // both call this without checking.
    if (_disconnect) _disconnect();
    _disconnect = nullptr;
}

// ---- one chest ----

DailyTaskActivationNode::State DailyTaskActivationNode::GetState() const {
    // Points are tested before the claimed flag, so a claimed chest reads Doing again if the
    // points fall below its threshold, and Complete once they are back.
    if (_manager->CurrentActivation() < _config.RequirePoint) return State::Doing;
    const vexa::CookStorage* save = _manager->Storage();
    // The saved list may be shorter than the number of chests; a missing entry means not claimed.
    const bool claimed =
        save && _index < save->ActivationStateList().Count() && save->ActivationStateList()[_index] != 0;
    return claimed ? State::Complete : State::WaitClaim;
}

void DailyTaskActivationNode::SetClaimed(bool value) {
    vexa::CookStorage* save = _manager->Storage();
    if (!save) return;
    // The list is padded with zeros up to this chest before the write. Claiming chest 2 on an
    // empty list gives 0, 0, 1.
    auto& states = save->ActivationStateList();
    while (states.Count() <= _index) states.Add(0);
    states.Set(_index, value ? 1 : 0);
}

std::vector<RewardData> DailyTaskActivationNode::GetRewardDataList() const {
    const vexa::GameConfigGroup* tables = _manager->GameConfig();
    return tables ? ConvertRewardDataList(_config, *tables) : std::vector<RewardData>{};
}

// ---- the manager ----

DailyTaskManager::DailyTaskManager() = default;
DailyTaskManager::~DailyTaskManager() {
    disconnect_reset();
    _tasks.clear();  // their listeners go before the hub may
}

engine::Task DailyTaskManager::on_init(vexa::ParamList /*param_list*/) {
    engine::CurrentLogSink().Write(engine::LogSeverity::Info, "abtest: init DailyTaskManager");
    _self_installation = Services().Install<DailyTaskManager>(*this);
    _cards_installation = Services().Install<DailyTaskCardFactory>(*this);
    // Connected before CheckRefresh below, whose renewals already emit.
    OnRefreshCallback.Connect([this] { refresh_reminder(); });
    if (const ZarnManager* zarn = Services().Find<ZarnManager>()) _game_config = zarn->GameConfigGroup();
    if (!_game_config) error("on_init: no game tables; no task can be offered");
    reseed();
    if (vexa::StorageManager* storage = Framework() ? Framework()->StorageManager() : nullptr) {
        _reset_owner = storage;
        // The id is kept because disconnect_reset needs it: the callback captures this manager and
        // must not outlive it.
        _reset_id = storage->ResetStorageCallback.Connect([this] { on_reset_storage(); });
        _storage = storage->Storage<vexa::CookStorage>();
    }
    _tasks.clear();
    for (int i = 0; i < daily_task_max_count; ++i) _tasks.push_back(std::make_unique<DailyTask>(*this, i));
    // Each chest's index is the list size before it is added, so chests number from 0 in table
    // order, matching their positions in the saved list.
    _nodes.clear();
    if (_game_config && _game_config->FrenzypointConfigList)
        for (const vexa::FrenzypointConfig& row : *_game_config->FrenzypointConfigList)
            _nodes.push_back(
                std::make_unique<DailyTaskActivationNode>(*this, static_cast<int>(_nodes.size()), row));
    _progress_nodes.clear();
    // Needs the storage, tables and slots set up above. The saved tasks come back first, so a
    // board whose period is still running survives the check that follows.
    load_slots();
    CheckRefresh();
    // When neither period has ended CheckRefresh emits nothing, so the reminder has to be worked
    // out once by hand.
    refresh_reminder();
    if (LobbyHudFeatureRegistry* hud = Services().Find<LobbyHudFeatureRegistry>())
        _hud_entry = hud->Add(LobbyFeature::DailyTask, *this);
    co_return;
}

engine::Task DailyTaskManager::on_cleanup() {
    disconnect_reset();
    // The registrations are withdrawn in the reverse of the order in which on_init made them, so
    // the lobby entry goes before the services.
    _hud_entry.Remove();
    _cards_installation.Remove();
    _self_installation.Remove();
    co_return;
}

void DailyTaskManager::disconnect_reset() {
    if (vexa::StorageManager* storage = _reset_owner.Get())
        storage->ResetStorageCallback.Disconnect(_reset_id);
    // Forgetting the owner turns a repeated call into a no-op; both on_cleanup and the destructor
    // come through here.
    _reset_owner = nullptr;
}

GameEventManager* DailyTaskManager::Hub() const { return Services().Find<GameEventManager>(); }

std::int64_t DailyTaskManager::now() const { return static_cast<std::int64_t>(platform::UtcNowMs()); }

bool DailyTaskManager::IsUnlocked() {
    const ZarnManager* zarn = Services().Find<ZarnManager>();
    // Without a global config row the level falls back to 0 and the sublevel check still decides.
    // Without a ZarnManager the feature stays locked.
    const int level =
        _game_config && _game_config->GlobalConfigList && !_game_config->GlobalConfigList->empty()
            ? _game_config->GlobalConfigList->front().DailyTaskUnlockLevel
            : 0;
    return zarn && zarn->IsSublevelUnlocked(level);
}

vexa::WindowUI* DailyTaskManager::OpenWindow() {
    vexa::UIManager* ui = Framework() ? Framework()->UIManager() : nullptr;
    return ui ? ui->OpenWindow<DailyTaskWindow>(vexa::UILayer::Common) : nullptr;
}

vexa::BaseUI* DailyTaskManager::CreateDailyTaskMiniUI(vexa::BaseUI& hud, engine::Object& node) {
    vexa::UIManager* ui = hud.GetUIManager();
    return ui ? vexa::BaseUI::Create<DailyTaskMiniUI>(node, *ui, false, hud.RootUI()) : nullptr;
}

void DailyTaskManager::on_reset_storage() {
    vexa::StorageManager* storage = Framework() ? Framework()->StorageManager() : nullptr;
    // The slots hold pointers to records of the previous storage, so they are loaded again to
    // count into the new one.
    _storage = storage ? storage->Storage<vexa::CookStorage>() : nullptr;
    load_slots();
}

void DailyTaskManager::load_slots() {
    if (!_storage || !_game_config || !_game_config->TaskConfigList) return;
    for (const std::unique_ptr<DailyTask>& task : _tasks) {
        const std::shared_ptr<vexa::DailyTaskStorage>* record =
            _storage->CurrentDailyTaskDict().Find(task->Index());
        if (!record || !*record) continue;
        std::optional<vexa::TaskConfig> row;
        for (const vexa::TaskConfig& r : *_game_config->TaskConfigList)
            if (r.Id == (*record)->ID()) {
                row = r;
                break;
            }
        // A record naming no row leaves the slot without a task until the next renewal.
        task->RefreshConfig(row, /*reset_storage=*/false);
    }
}

int DailyTaskManager::CurrentActivation() const { return _storage ? _storage->CurrentActivation() : 0; }

int DailyTaskManager::MaxActivation() const {
    // Takes the last chest's requirement as the maximum, so the table must list its chests by
    // rising points.
    return _nodes.empty() ? 0 : _nodes.back()->Config().RequirePoint;
}

float DailyTaskManager::ActivationPercent() const {
    const int max = MaxActivation();
    if (max <= 0 || CurrentActivation() >= max) return 1.f;
    return static_cast<float>(CurrentActivation()) / static_cast<float>(max);
}

std::int64_t DailyTaskManager::CalculateRefreshDailyTaskTime() const {
    const std::int64_t elapsed = now() - (_storage ? _storage->LastCreateDailyTaskTime() : 0);
    // Gives the time left: 20 hours after a renewal, 86,400,000 - 72,000,000 leaves 14,400,000 ms.
    // A negative elapsed time, with the clock set back behind the saved time, gives 0 and so makes
    // a renewal due at once.
    return elapsed < 0 ? 0 : std::max<std::int64_t>(0, TaskPeriodMs - elapsed);
}

std::int64_t DailyTaskManager::CalculateRefreshActivationTime() const {
    const std::int64_t elapsed = now() - (_storage ? _storage->LastRefreshActivationTime() : 0);
    return elapsed < 0 ? 0 : std::max<std::int64_t>(0, ActivationPeriodMs - elapsed);
}

void DailyTaskManager::CheckRefresh() {
    CheckRefreshDailyTask(false);
    CheckRefreshActivation(false);
}

void DailyTaskManager::CheckRefreshDailyTask(bool force) {
    if (force || CalculateRefreshDailyTaskTime() <= 0) renew_all_tasks();
}

void DailyTaskManager::CheckRefreshActivation(bool force) {
    if (force || CalculateRefreshActivationTime() <= 0) reset_activation();
}

void DailyTaskManager::reseed() {
    _random.emplace(mix(Services().Get<GameRandom>().BaseSeed(), static_cast<std::uint64_t>(now())));
}

void DailyTaskManager::renew_all_tasks() {
    // A renewal draws the same board for the same seed and time, however many draws came before.
    reseed();
    // All slots are emptied before any is filled; otherwise the old tasks and their categories
    // would still count as on the board and be barred from the new one. The second loop fills slot
    // by slot, so each pick sees the ones before it.
    for (const std::unique_ptr<DailyTask>& task : _tasks) task->RefreshConfig(std::nullopt, true);
    for (const std::unique_ptr<DailyTask>& task : _tasks) RefreshSingleDailyTask(*task);
    if (_storage) _storage->SetLastCreateDailyTaskTime(now());
    OnRefreshCallback.Emit();
}

void DailyTaskManager::reset_activation() {
    // Sent before the reset, because the event reports the points reached in the period that is
    // ending.
    vexa::AnalyticsEvents::AddGameEvent(vexa::GameEventBI::GAME_EVENT_DAILYTASK_REFRESH_ACTIVATION,
                                        /*is_auto=*/false, std::to_string(CurrentActivation()));
    if (_storage) _storage->SetCurrentActivation(0);
    for (const std::unique_ptr<DailyTaskActivationNode>& node : _nodes) node->SetClaimed(false);
    if (_storage) _storage->SetLastRefreshActivationTime(now());
    OnRefreshCallback.Emit();
}

const vexa::TaskConfig* DailyTaskManager::PickWeighted(const std::vector<const vexa::TaskConfig*>& candidates,
                                                       int r) {
    for (const vexa::TaskConfig* row : candidates) {
        // With weights 10, 20 and 30 and r = 25, the first is passed and leaves 15, and the second
        // covers that and is taken. If r exceeds the sum of the weights, the loop runs out and the
        // last candidate is returned.
        if (row->Probability >= r) return row;
        r -= row->Probability;
    }
    return candidates.empty() ? nullptr : candidates.back();
}

void DailyTaskManager::RefreshSingleDailyTask(DailyTask& task) {
    if (!_game_config || !_game_config->TaskConfigList) return;
    const auto& rows = *_game_config->TaskConfigList;
    // Looks at every slot, including the one being refreshed, so a guide task is not handed out
    // while any slot holds it.
    auto on_board = [&](int id) {
        return std::any_of(_tasks.begin(), _tasks.end(), [&](const std::unique_ptr<DailyTask>& t) {
            return t->HasTask() && t->ID() == id;
        });
    };
    const vexa::CookStorage* save = _storage.get();
    std::vector<const vexa::TaskConfig*> guides;
    for (const vexa::TaskConfig& row : rows)
        if (row.Guide > 0 && !on_board(row.Id) && !(save && save->FinishedGuideTaskIDList().Contains(row.Id)))
            guides.push_back(&row);
    // Equal guide orders keep the table's order.
    std::stable_sort(guides.begin(), guides.end(), [](const vexa::TaskConfig* a, const vexa::TaskConfig* b) {
        return a->Guide < b->Guide;
    });
    // A pending guide task wins without a random draw, and neither its category nor its Valid flag
    // is looked at.
    if (!guides.empty()) {
        task.RefreshConfig(*guides.front(), true);
        return;
    }
    const int exclude = task.HasTask() ? task.ID() : 0;
    // The slot's own category is in this list too, so refreshing a filled slot from the pool also
    // changes its category. During a full renewal the slot is already empty and only the earlier
    // picks count.
    std::vector<int> used;
    for (const std::unique_ptr<DailyTask>& t : _tasks)
        if (t->HasTask()) used.push_back(t->Config()->Category);
    std::vector<const vexa::TaskConfig*> candidates;
    int total = 0;
    for (const vexa::TaskConfig& row : rows) {
        if (row.Valid != 1 || row.Id == exclude ||
            std::find(used.begin(), used.end(), row.Category) != used.end())
            continue;
        candidates.push_back(&row);
        total += row.Probability;
    }
    if (candidates.empty()) return;
    // When all the weights are 0 there is no range to draw from, and r = 0 takes the first
    // candidate.
    const int r = total > 0 && _random ? _random->Range(0, total) : 0;
    task.RefreshConfig(*PickWeighted(candidates, r), true);
}

bool DailyTaskManager::TryClaimDailyTaskReward(DailyTask& task) {
    if (!task.IsComplete() || task.IsClaimed() || !task.Storage()) return false;
    // A copy, because the emits below run listeners, and the values must hold even if one of them
    // changes the slot's task.
    const vexa::TaskConfig row = *task.Config();
    vexa::AnalyticsEvents::AddGameEvent(vexa::GameEventBI::GAME_EVENT_DAILYTASK_CLAIM_SINGLETASK,
                                        /*is_auto=*/false, std::to_string(row.Id));
    const ZarnManager* zarn = Services().Find<ZarnManager>();
    if (ZarnCurrencyManager* wallet = zarn ? zarn->Currency() : nullptr)
        wallet->AddDiamond(row.Diamond, vexa::ItemChangeParam(vexa::ItemReason::REASON_TASK_REWARD, row.Id),
                           GetWay::Free, /*notify=*/true);
    else
        error("TryClaimDailyTaskReward: no wallet; {0} diamonds are not granted", row.Diamond);
    AddActivation(row.Point);
    // AddActivation has already emitted while the task was still unclaimed, so the reminder saw it
    // as claimable. The emit at the end corrects that once the state is saved.
    task.Storage()->SetState(1);
    // A guide task is done once its reward is taken: renewals offer it no more.
    if (row.Guide > 0 && _storage && !_storage->FinishedGuideTaskIDList().Contains(row.Id))
        _storage->FinishedGuideTaskIDList().Add(row.Id);
    OnRefreshCallback.Emit();
    return true;
}

bool DailyTaskManager::TryClaimActivationReward(DailyTaskActivationNode& node) {
    // Refuses both a chest still short of points and one already claimed, so a repeated tap pays
    // once.
    if (node.GetState() != DailyTaskActivationNode::State::WaitClaim) return false;
    vexa::AnalyticsEvents::AddGameEvent(vexa::GameEventBI::GAME_EVENT_DAILYTASK_CLAIM_ACTIVATION,
                                        /*is_auto=*/false, std::to_string(node.Config().Id));
    const ZarnManager* zarn = Services().Find<ZarnManager>();
    if (ZarnCurrencyManager* wallet = zarn ? zarn->Currency() : nullptr)
        wallet->AddRewardList(node.GetRewardDataList(),
                              vexa::ItemChangeParam(vexa::ItemReason::REASON_TASK_BONUS, node.Index()),
                              GetWay::Free);
    else
        error("TryClaimActivationReward: no wallet; chest {0} grants nothing", node.Index());
    node.SetClaimed(true);
    OnRefreshCallback.Emit();
    return true;
}

void DailyTaskManager::AddActivation(int value) {
    if (_storage) _storage->SetCurrentActivation(_storage->CurrentActivation() + value);
    OnRefreshCallback.Emit();
}

bool DailyTaskManager::SetActivation(int value) {
    // Only the points change and the claimed flags stay: a claimed chest at 40 points reads Doing
    // at 20 and Complete again at 50.
    if (_storage) _storage->SetCurrentActivation(value);
    OnRefreshCallback.Emit();
    return true;
}

void DailyTaskManager::OnTaskProgress(DailyTaskProgressNode node) {
    // Queued before the emit, so a listener that reads ProgressNodeQueue finds the new entry.
    _progress_nodes.push_back(std::move(node));
    OnRefreshCallback.Emit();
}

void DailyTaskManager::refresh_reminder() {
    bool reminder =
        std::any_of(_nodes.begin(), _nodes.end(), [](const std::unique_ptr<DailyTaskActivationNode>& n) {
            return n->GetState() == DailyTaskActivationNode::State::WaitClaim;
        });
    // A slot without a task has nothing to claim.
    for (const std::unique_ptr<DailyTask>& task : _tasks)
        reminder |= task->IsComplete() && !task->IsClaimed();
    // The result is cached, so HasReminder costs nothing to ask but is only as fresh as the last
    // emit.
    _has_reminder = reminder;
}

}  // namespace game
