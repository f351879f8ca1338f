/*
 * Shows the tournament's leaderboard, level buttons and countdown. on_open resets the state and
 * calls Init, which asks the activity for fresh data when needed and is called again by the reply;
 * it then retries an empty board, animates a changed rank or builds the first rows. Update adds
 * further rows one at a time as the list scrolls, through build_row, which fills the slots of
 * _node_ui_list. maxCount, _animating and waitTime decide when Update may work, and
 * _load_generation makes replies from an earlier opening fall away.
 */
#include "game/events/weekly_rank/weekly_rank_window.h"

#include <algorithm>
#include <cmath>

#include "engine/object.h"
#include "engine/rect_transform.h"
#include "engine/time.h"
#include "engine/tweens.h"
#include "engine/ui_image.h"
#include "engine/ui_scroll_rect.h"
#include "engine/ui_text.h"
#include "framework/api/proto/api/activity.pb.h"
#include "framework/core/utils.h"
#include "framework/gamedata/common_storage.h"
#include "framework/gamedata/cook_storage.h"
#include "framework/gamedata/game_config_group.h"
#include "framework/localize/translator.h"
#include "framework/ui/common_window.h"
#include "framework/ui/ui_manager.h"
#include "game/events/weekly_rank/weekly_rank_activity.h"
#include "game/events/weekly_rank/weekly_rank_level_window_ui.h"
#include "game/events/weekly_rank/weekly_rank_rules.h"
#include "game/events/weekly_rank/weely_rank_help_window.h"
#include "game/liveops/inner_activity_manager.h"
#include "game/model/zarn_manager.h"
#include "game/rewards/common_reward_tips_window.h"

namespace game {

namespace {

void set_active(engine::Object* node, bool active) {
    if (node && node->ActiveSelf() != active) node->SetActive(active);
}

void set_text(engine::RichTextLabel* label, const std::string& text) {
    if (label) label->SetText(text);
}

// Returns a reference, so the empty text for a null label must be a static that outlives the call.
const std::string& label_text(const engine::RichTextLabel* label) {
    static const std::string none;
    return label ? label->GetText() : none;
}

void place(vexa::BaseUI& row, float x, float y) {
    if (auto* rect = row.GetObject().GetComponent<engine::RectTransform>()) rect->SetAnchoredPosition({x, y});
}

// Rows run downwards from -50: with a row height H, index 0 lies at -50 and index 3 at -50 - 3H.
float row_y(int index) { return -50.f - WeeklyRankWindow::kRowHeight * static_cast<float>(index); }

}  // namespace

// ---- level button ----

void WeeklyRankWindow::LevelButton::on_create() {
    // Binds one of the three state nodes. An absent node is logged and its references stay empty,
    // which set_active and set_text tolerate. The tap handler reads _call and _index when tapped,
    // so it follows the latest Init.
    const auto state_node = [this](const char* name, engine::Ref<engine::Object>& node,
                                   engine::Ref<engine::RichTextLabel>& text,
                                   engine::Ref<engine::RichTextLabel>& level) {
        node = GetObject().Find(name);
        engine::Object* found = node.Get();
        if (!found) {
            error("level button without its node {0}", name);
            return;
        }
        text = find_component<engine::RichTextLabel>("State", found, false);
        level = find_component<engine::RichTextLabel>("Level", found, false);
        register_button(std::string(name), [this] {
            if (_call) _call(_index);
        });
    };
    state_node("ButtonClose", _closeNode, _closeText, _closeLevelText);
    state_node("ButtonOpen", _openNode, _openText, _openLevelText);
    state_node("ButtonGetScore", _passNode, _passText, _passLevelText);
}

void WeeklyRankWindow::LevelButton::Init(LevelState state, const std::string& text, int index,
                                         std::function<void(int)> call) {
    _state = state;
    _index = index;
    _call = std::move(call);
    // All three nodes go off first, since a reused button may still show another state; the switch
    // then turns on just one.
    set_active(_closeNode.Get(), false);
    set_active(_openNode.Get(), false);
    set_active(_passNode.Get(), false);
    const std::string title = Services().Get<vexa::Translator>().Translate("&key.UI_Weekly_rank_Level_title",
                                                                           {std::to_string(index)});
    for (auto* label : {_closeLevelText.Get(), _openLevelText.Get(), _passLevelText.Get()})
        set_text(label, title);
    switch (state) {
        case LevelState::Pass:
            set_active(_passNode.Get(), true);
            set_text(_passText.Get(), text);
            break;
        case LevelState::Open:
            set_active(_openNode.Get(), true);
            set_text(_openText.Get(), text);
            break;
        case LevelState::Close:
            set_active(_closeNode.Get(), true);
            set_text(_closeText.Get(), text);
            break;
    }
}

// ---- leaderboard row ----

void WeeklyRankWindow::PortraitUI::on_create() {
    _portrait = find_component<engine::Image>("Root/Portrait", nullptr, false);
    _frame = find_component<engine::Image>("Root/Frame", nullptr, false);
    _name = find_component<engine::RichTextLabel>("Root/NameNode/BG1/Name", nullptr, false);
    _score = find_component<engine::RichTextLabel>("Root/ScoreNode/BG1/Score", nullptr, false);
    _rankText = find_component<engine::RichTextLabel>("Root/RankNode/Other/Rank", nullptr, false);
    // The child order carries meaning: SetRank uses children 0 to 2 for ranks 1 to 3 and child 3
    // for the ranks after them.
    if (engine::Object* ranks = GetObject().Find("Root/RankNode"))
        for (int i = 0; i < ranks->ChildCount(); ++i) rankNodes.emplace_back(ranks->Child(i));
    _reward_node = GetObject().Find("Root/RewardNode");
    if (engine::Object* rewards = _reward_node.Get())
        for (int i = 0; i < rewards->ChildCount(); ++i) rewardNodes.emplace_back(rewards->Child(i));
    _tips_node = GetObject().Find("Root/TipsNode");
    if (_reward_node.Get())
        register_button(
            "Root/RewardNode", [this] { on_reward_clicked(); }, false);
}

void WeeklyRankWindow::PortraitUI::SetRank(int rank) {
    _rank = rank;
    set_text(_rankText.Get(), std::to_string(rank));
    for (std::size_t i = 0; i < rankNodes.size(); ++i) {
        // Rank 2 shows node 1, rank 7 shows node 3, and rank 0 matches no node at all.
        const bool shown = rank >= 4 ? i == 3 : static_cast<int>(i) == rank - 1;
        set_active(rankNodes[i].Get(), shown);
    }
    ZarnManager* zarn = Services().Find<ZarnManager>();
    const vexa::GameConfigGroup* tables = zarn ? zarn->GameConfigGroup() : nullptr;
    const auto* rows =
        tables && tables->WeeklyRankRewardConfigList ? &*tables->WeeklyRankRewardConfigList : nullptr;
    int mark = -1;
    if (rows && !rows->empty()) {
        if (rank >= rows->back().Range) {
            // Beyond the last row's first rank: the row keeps what it had (the last row when none)
            // and shows the second mark.
            if (_config_index < 0) _config_index = static_cast<int>(rows->size()) - 1;
            mark = 1;
        } else {
            // Here the reward row and the mark are the same index: with Ranges 1, 4, 11, rank 5
            // gives 1 for both.
            _config_index = weekly_rank::RankRewardRowIndex(*rows, rank);
            mark = _config_index;
        }
    }
    for (std::size_t i = 0; i < rewardNodes.size(); ++i)
        set_active(rewardNodes[i].Get(), static_cast<int>(i) == mark);
    // The reward button is registered on this node, so hiding it for an empty reward list takes
    // the tap away as well.
    const bool has_rewards =
        rows && _config_index >= 0 && !(*rows)[static_cast<size_t>(_config_index)].RewardList.empty();
    set_active(_reward_node.Get(), has_rewards);
}

void WeeklyRankWindow::PortraitUI::SetInfo(const PlayerRankInfo& info) {
    set_text(_score.Get(), std::to_string(info.score()));
    // Names are other players' own texts: shown as they stand, never read as markup.
    if (engine::RichTextLabel* name = _name.Get())
        name->SetPlainText(info.player_name().empty() ? std::string("Name") : info.player_name());
    if (vexa::UIManager* ui = GetUIManager()) {
        if (engine::Image* portrait = _portrait.Get())
            if (auto sprite = ui->GetPortrait(info.avatar_id())) portrait->SetSprite(sprite);
        if (engine::Image* frame = _frame.Get())
            if (auto sprite = ui->GetFrame(info.avatar_frame_id())) frame->SetSprite(sprite);
    }
}

const std::string& WeeklyRankWindow::PortraitUI::ShownName() const { return label_text(_name.Get()); }
const std::string& WeeklyRankWindow::PortraitUI::ShownScore() const { return label_text(_score.Get()); }

int WeeklyRankWindow::PortraitUI::ShownTierMark() const {
    for (std::size_t i = 0; i < rewardNodes.size(); ++i)
        if (const engine::Object* node = rewardNodes[i].Get(); node && node->ActiveSelf())
            return static_cast<int>(i);
    return -1;
}

int WeeklyRankWindow::PortraitUI::ShownRankMark() const {
    for (std::size_t i = 0; i < rankNodes.size(); ++i)
        if (const engine::Object* node = rankNodes[i].Get(); node && node->ActiveSelf())
            return static_cast<int>(i);
    return -1;
}

// _config_index was set by SetRank, and the table is looked up anew here, so the index is checked
// against its present size before use.
void WeeklyRankWindow::PortraitUI::on_reward_clicked() {
    ZarnManager* zarn = Services().Find<ZarnManager>();
    WeeklyRankActivity* rank = FindWeeklyRank(Services());
    const vexa::GameConfigGroup* tables = zarn ? zarn->GameConfigGroup() : nullptr;
    if (!rank || !tables || !tables->WeeklyRankRewardConfigList || _config_index < 0 ||
        _config_index >= static_cast<int>(tables->WeeklyRankRewardConfigList->size()))
        return;
    const vexa::WeeklyRankRewardConfig& row =
        (*tables->WeeklyRankRewardConfigList)[static_cast<size_t>(_config_index)];
    if (row.RewardList.empty()) return;
    vexa::UIManager* ui = GetUIManager();
    auto* tips = ui ? ui->OpenWindow<CommonRewardTipsWindow>(vexa::UILayer::Common) : nullptr;
    const engine::Object* anchor = _tips_node.Get();
    if (tips)
        tips->Init(rank->CreateRewardDataList(row),
                   anchor ? anchor->GetTransform().Position() : engine::Vector3{});
}

// ---- the window ----

WeeklyRankActivity* WeeklyRankWindow::activity() const {
    return FindWeeklyRank(const_cast<WeeklyRankWindow*>(this)->Services());
}

void WeeklyRankWindow::on_create() {
    if (engine::Object* root = GetObject().Find("Root")) {
        Property().CommonAnimationTransform = root;
        Property().CloseWhenClickOutsideWindowRect = root->GetComponent<engine::RectTransform>();
    }
    // Clearing hasRefresh makes the next opening fetch the board again; a close outside this
    // handler leaves the flag set, and Init then uses the list the activity already holds.
    register_button("Root/CloseButton", [this] {
        hasRefresh = false;
        Close();
    });
    register_button("Root/InfoButton", [this] {
        if (vexa::UIManager* ui = GetUIManager()) ui->OpenWindow<WeelyRankHelpWindow>(vexa::UILayer::Common);
    });
    register_button("Root/PlayButton", [this] {
        if (WeeklyRankActivity* rank = activity()) OpenLevelWithIndex(rank->GetRecommendedLevel());
    });
    _portrait_content =
        find_component<engine::RectTransform>("Root/ScrollView/Viewport/Content", nullptr, false);
    _portrait_scroll = find_component<engine::ScrollRect>("Root/ScrollView", nullptr, false);
    if (engine::ScrollRect* scroll = _portrait_scroll.Get()) {
        // The handler stays connected to the scroll view, so it holds a reference and tests it
        // instead of using a bare this.
        engine::Ref<WeeklyRankWindow> self(this);
        scroll->OnValueChanged().Connect([self](engine::Vector2 position) {
            if (WeeklyRankWindow* me = self.Get()) me->on_scroll(position.y);
        });
    }
    _loadingNode = GetObject().Find("Root/Bg/Loading");
    _emptyNode = GetObject().Find("Root/Bg/Empty");
    timeSecond = GetObject().Find("Root/Clock/Second");
    _timer_text = find_component<engine::RichTextLabel>("Root/TimeLabel/Text", nullptr, false);
    if (engine::Object* mine = GetObject().Find("Root/MyWeeklyRankItem"))
        _myPortraitUI = create_ui<PortraitUI>(*mine);
    for (int i = 1; i <= WeeklyRankActivity::kLevelCount; ++i)
        _level_buttons.emplace_back(create_ui<LevelButton>("Root/Level/Button" + std::to_string(i)));
}

// State left by an earlier opening is reset before Init. _isClosed must be false by then, or Init
// returns at once; maxCount = -1 keeps Update idle until rows are laid out, and the raised
// generation drops replies still on their way.
void WeeklyRankWindow::on_open() {
    _isClosed = false;
    ClickedPlay = false;
    ++_load_generation;
    _empty_retries = 0;
    maxCount = -1;
    curIndex = 0;
    finalIndex = 0;
    _animating = false;
    lastTime = engine::Time::TimeSinceStart();
    _lastSecond = -1;
    for (auto& slot : _node_ui_list)
        if (PortraitUI* row = slot.Get()) destroy_ui(row, true, true);
    _node_ui_list.clear();
    set_active(_emptyNode.Get(), false);
    WeeklyRankActivity* rank = activity();
    for (std::size_t i = 0; i < _level_buttons.size(); ++i) {
        LevelButton* button = _level_buttons[i].Get();
        if (!button || !rank) continue;
        const int index = static_cast<int>(i) + 1;
        const auto [state, text] = rank->GetLevelStatus(index);
        button->Init(state, text, index, [this](int clicked) { on_level_clicked(clicked); });
    }
    if (PortraitUI* mine = _myPortraitUI.Get(); mine && rank) {
        // Local data fills the player's own row until the board arrives; UpdatePlayerInfos
        // overwrites it when the activity has an entry for the player.
        PlayerRankInfo own;
        const vexa::CommonStorage* common =
            rank->ActivityManager() ? rank->ActivityManager()->CommonStorage().get() : nullptr;
        own.set_player_name(common && !common->PlayerName().empty() ? common->PlayerName()
                                                                    : std::string("Name"));
        own.set_score(rank->GetTotalScore());
        own.set_avatar_id("1");
        mine->SetInfo(own);
    }
    set_scroll_y(0.f);
    Init();
}

// Both marks matter: _isClosed stops Init and the retry task, and the new generation still differs
// if the window is opened again before a reply comes.
void WeeklyRankWindow::on_close() {
    _isClosed = true;
    ++_load_generation;
}

void WeeklyRankWindow::on_level_clicked(int index) {
    WeeklyRankActivity* rank = activity();
    std::shared_ptr<ZarnWeeklyRankLevel> level = rank ? rank->GetLevel(index) : nullptr;
    if (!level) return;
    if (level->GetState().first != LevelState::Close) {
        OpenLevelWithIndex(index);
        return;
    }
    vexa::UIManager* ui = GetUIManager();
    if (!ui) return;
    vexa::CommonWindow::Data data;
    data.Content = Services().Get<vexa::Translator>().Translate("UI_Level_Close",
                                                                {std::to_string(level->GetOpenRemainDay())});
    data.ShowCancel = false;
    data.ShowClose = true;
    ui->OpenCommonWindow(std::move(data));
}

void WeeklyRankWindow::OpenLevelWithIndex(int index) {
    vexa::UIManager* ui = GetUIManager();
    auto* window = ui ? ui->OpenWindow<WeeklyRankLevelWindowUI>(vexa::UILayer::Common) : nullptr;
    if (window) window->Init(index);
}

// Runs twice when a fetch is needed. The first pass sets hasRefresh, shows the loading node and
// leaves; the reply calls Init again, which finds the flag set and goes on to the list. Setting
// the flag before the request keeps a reply that comes at once from asking again.
void WeeklyRankWindow::Init() {
    if (_isClosed) return;
    WeeklyRankActivity* rank = activity();
    if (!rank) return;
    if (!hasRefresh) {
        hasRefresh = true;
        set_active(_loadingNode.Get(), true);
        engine::Ref<WeeklyRankWindow> self(this);
        const int generation = _load_generation;
        rank->RefreshPlayerInfo([self, generation] {
            WeeklyRankWindow* me = self.Get();
            if (me && me->_load_generation == generation) me->Init();
        });
        return;
    }
    set_active(_loadingNode.Get(), false);
    curIndex = 0;
    _playerRankInfos = rank->InfoList();
    const int n = static_cast<int>(_playerRankInfos.size());
    if (n == 0) {
        retry_empty();
        return;
    }
    set_active(_emptyNode.Get(), false);
    // One empty slot for each entry; build_row refuses an index without a slot and leaves a filled
    // slot alone.
    _node_ui_list.assign(static_cast<size_t>(n), {});
    vexa::CookStorage* cook = rank->ActivityManager() ? rank->ActivityManager()->Storage().get() : nullptr;
    // Zero means no earlier rank is stored. Old 8 and current 5 animate; old 0 or equal ranks go
    // straight to the rows.
    if (cook && cook->OldWeeklyRank() != cook->CurWeeklyRank() && cook->OldWeeklyRank() != 0) {
        _animating = true;
        engine::Ref<WeeklyRankWindow> self(this);
        // The lambda captures nothing and takes the reference as a parameter: parameters are
        // copied into the coroutine's frame, while captures would die with the temporary lambda at
        // the end of this statement.
        GetEngine().StartTask(*this, [](engine::Ref<WeeklyRankWindow> me) -> engine::Task {
            co_await engine::WaitSeconds{0.2f};
            if (WeeklyRankWindow* window = me.Get()) co_await window->rank_change_animation();
        }(self));
        return;
    }
    // The first rank seen becomes the old one, so that the next change has something to be
    // compared with.
    if (cook && cook->OldWeeklyRank() == 0) cook->SetOldWeeklyRank(cook->CurWeeklyRank());
    rank->OnWindowOpen();
    set_content_height(kRowHeight * static_cast<float>(n) + 100.f);
    set_scroll_y(0.f);
    const int count = std::min(n, kShownRows);
    build_rows_spread(0, count, _playerRankInfos);
    // Holds Update back until the delayed rows are in: 6 rows wait 0.6 seconds.
    waitTime = 0.1f * static_cast<float>(count);
    maxCount = n;
    UpdatePlayerInfos(_playerRankInfos);
}

void WeeklyRankWindow::retry_empty() {
    set_active(_loadingNode.Get(), true);
    if (_empty_retries >= kEmptyRetries) {
        // The server keeps answering an empty board: say so instead of asking on.
        set_active(_loadingNode.Get(), false);
        set_active(_emptyNode.Get(), true);
        return;
    }
    ++_empty_retries;
    log("_playerRankInfos 为空，重新拉取");
    GetEngine().StartTask(*this, wait_and_reload(_load_generation));
}

engine::Task WeeklyRankWindow::wait_and_reload(int generation) {
    co_await engine::WaitSeconds{kEmptyRetryDelay};
    // The window may have closed, or closed and opened again, during the wait; the reply below
    // tests the generation once more because the request takes time as well.
    if (_isClosed || generation != _load_generation) co_return;
    WeeklyRankActivity* rank = activity();
    if (!rank) co_return;
    engine::Ref<WeeklyRankWindow> self(this);
    rank->RefreshPlayerInfo([self, generation] {
        WeeklyRankWindow* me = self.Get();
        if (me && me->_load_generation == generation) me->Init();
    });
}

void WeeklyRankWindow::build_rows_spread(int first, int count, const std::vector<PlayerRankInfo>& list) {
    // The first row at once, the others a tenth of a second apart, as they slide in.
    const std::vector<PlayerRankInfo> rows = list;
    for (int i = 0; i < count; ++i) {
        if (i == 0) {
            build_row(first);
            continue;
        }
        engine::Ref<WeeklyRankWindow> self(this);
        // The reference, index and delay travel as parameters so that they live in each task's own
        // frame after the loop has gone on. With first = 0, row 3 is built after 0.3 seconds.
        GetEngine().StartTask(*this,
                              [](engine::Ref<WeeklyRankWindow> me, int index, float delay) -> engine::Task {
                                  co_await engine::WaitSeconds{delay};
                                  if (WeeklyRankWindow* window = me.Get()) window->build_row(index);
                              }(self, first + i, 0.1f * static_cast<float>(i)));
    }
}

// Callers may pass an index outside the board: it is clamped, and a slot that already has a row is
// left as it is, so repeats change nothing. With a limit of 20, -1 becomes 0 and 24 becomes 19.
// The first test keeps the limit at 1 or more, which std::clamp needs for its bounds to be in
// order.
void WeeklyRankWindow::build_row(int index) {
    if (maxCount <= 0 && _node_ui_list.empty()) return;
    const int limit = maxCount > 0 ? maxCount : static_cast<int>(_node_ui_list.size());
    index = std::clamp(index, 0, limit - 1);
    if (index >= static_cast<int>(_node_ui_list.size()) || _node_ui_list[static_cast<size_t>(index)].Get())
        return;
    engine::RectTransform* content = _portrait_content.Get();
    if (!content) return;
    PortraitUI* row = create_ui<PortraitUI>(std::string(ItemPrefabPath), &content->GetObject());
    if (!row) {
        error("no leaderboard row template {0}", ItemPrefabPath);
        return;
    }
    place(*row, 0.f, row_y(index));
    row->SetRank(index + 1);
    // While _animating is on, rows must show the old board, which the animation starts from. An
    // index past the list's end leaves the row with its rank alone.
    const std::vector<PlayerRankInfo>& list =
        _animating && activity() ? activity()->InfoOldList() : _playerRankInfos;
    if (index < static_cast<int>(list.size())) row->SetInfo(list[static_cast<size_t>(index)]);
    _node_ui_list[static_cast<size_t>(index)] = row;
}

// Rows without an entry keep what they show. The player's own row takes its rank from the storage
// and its other data from MyInfo, when there is one.
void WeeklyRankWindow::UpdatePlayerInfos(const std::vector<PlayerRankInfo>& list) {
    for (std::size_t i = 0; i < _node_ui_list.size(); ++i)
        if (PortraitUI* row = _node_ui_list[i].Get(); row && i < list.size()) row->SetInfo(list[i]);
    WeeklyRankActivity* rank = activity();
    PortraitUI* mine = _myPortraitUI.Get();
    if (!mine || !rank) return;
    const vexa::CookStorage* cook =
        rank->ActivityManager() ? rank->ActivityManager()->Storage().get() : nullptr;
    if (cook) mine->SetRank(cook->CurWeeklyRank());
    if (const PlayerRankInfo* own = rank->MyInfo()) mine->SetInfo(*own);
}

void WeeklyRankWindow::set_content_height(float height) {
    if (engine::RectTransform* content = _portrait_content.Get())
        content->SetSizeDelta({content->SizeDelta().x, height});
}

float WeeklyRankWindow::ContentHeight() const {
    const engine::RectTransform* content = _portrait_content.Get();
    return content ? content->SizeDelta().y : 0.f;
}

void WeeklyRankWindow::set_scroll_y(float y) {
    if (engine::RectTransform* content = _portrait_content.Get())
        content->SetAnchoredPosition({content->AnchoredPosition().x, y});
    // Called directly so that finalIndex matches the new position at once, without relying on the
    // scroll view's signal.
    on_scroll(y);
}

float WeeklyRankWindow::ScrollY() const {
    const engine::RectTransform* content = _portrait_content.Get();
    return content ? content->AnchoredPosition().y : 0.f;
}

// Aims two rows above the top of the view: a scroll of 5.5 row heights gives 5 - 2 = 3. At the
// very top the result is -2, which build_row's clamp absorbs.
void WeeklyRankWindow::on_scroll(float y) { finalIndex = static_cast<int>(std::floor(y / kRowHeight)) - 2; }

void WeeklyRankWindow::Update() {
    if (maxCount < 0 || _animating) return;
    waitTime -= engine::Time::DeltaTime();
    if (waitTime >= 0.f || curIndex == finalIndex) return;
    // One row per frame towards where the list was scrolled to.
    const int old = curIndex;
    // Rows are added and never removed here. Going from 3 to 4 builds row 3 + kShownRows, the next
    // one below the span; going from 4 to 3 builds row 3.
    if (finalIndex > curIndex) {
        ++curIndex;
        build_row(old + kShownRows);
    } else {
        --curIndex;
        build_row(old - 1);
    }
}

int WeeklyRankWindow::BuiltRowCount() const {
    return static_cast<int>(
        std::count_if(_node_ui_list.begin(), _node_ui_list.end(),
                      [](const engine::Ref<PortraitUI>& row) { return row.Get() != nullptr; }));
}

WeeklyRankWindow::PortraitUI* WeeklyRankWindow::Row(int index) const {
    if (index < 0 || index >= static_cast<int>(_node_ui_list.size())) return nullptr;
    return _node_ui_list[static_cast<size_t>(index)].Get();
}

WeeklyRankWindow::LevelButton* WeeklyRankWindow::Button(int index) const {
    if (index < 1 || index > static_cast<int>(_level_buttons.size())) return nullptr;
    return _level_buttons[static_cast<size_t>(index - 1)].Get();
}

bool WeeklyRankWindow::IsLoading() const {
    const engine::Object* node = _loadingNode.Get();
    return node && node->ActiveSelf();
}

bool WeeklyRankWindow::IsEmptyShown() const {
    const engine::Object* node = _emptyNode.Get();
    return node && node->ActiveSelf();
}

const std::string& WeeklyRankWindow::TimerText() const { return label_text(_timer_text.Get()); }

void WeeklyRankWindow::on_tick(float) {
    const double now = engine::Time::TimeSinceStart();
    if (now - lastTime >= 1.0) {
        lastTime = now;
        rota -= 90.f;
        if (rota <= -360.f) rota += 360.f;
        if (engine::Object* hand = timeSecond.Get())
            engine::Tweens::RotateZBy(*hand, -90.f, 0.5f)->SetEase(engine::Ease::OutBack);
    }
    WeeklyRankActivity* rank = activity();
    if (!rank) return;
    const std::int64_t seconds = rank->CalculateRemainingSeconds();
    // The text is set only when the second changes, and a negative remainder leaves the last text.
    // The -1 from on_open equals no accepted value, so the first valid reading is written.
    if (seconds >= 0 && seconds != _lastSecond) {
        _lastSecond = seconds;
        set_text(_timer_text.Get(), vexa::Utils::FormatSecondToTimeString(seconds, false));
    }
}

// ---- the rank-change animation ----

engine::Task WeeklyRankWindow::rank_change_animation() {
    WeeklyRankActivity* rank = activity();
    vexa::CookStorage* cook =
        rank && rank->ActivityManager() ? rank->ActivityManager()->Storage().get() : nullptr;
    if (!rank || !cook) {
        _animating = false;
        co_return;
    }
    const int old_rank = cook->OldWeeklyRank();
    const int new_rank = cook->CurWeeklyRank();
    // Saved before the first wait, so that an animation cut short by closing isn't played again at
    // the next opening.
    cook->SetOldWeeklyRank(new_rank);
    const std::vector<PlayerRankInfo> old_list = rank->InfoOldList();
    const int n = static_cast<int>(_playerRankInfos.size());
    const int m = static_cast<int>(old_list.size());
    const int count = std::min(m, kShownRows);
    // Rows of both boards must be reachable: with 10 new and 12 old entries the limit is 12, and
    // the slots, made for 10, grow to match.
    maxCount = std::max(n, m);
    if (static_cast<int>(_node_ui_list.size()) < maxCount)
        _node_ui_list.resize(static_cast<size_t>(maxCount));
    // The list first shows the board as it was, at the player's old place.
    set_content_height(kRowHeight * static_cast<float>(m) + 100.f);
    float y = kRowHeight * static_cast<float>(old_rank);
    const float target = kRowHeight * static_cast<float>(new_rank);
    set_scroll_y(y);
    for (int i = 0; i < count; ++i) {
        if (i > 0) co_await engine::WaitSeconds{0.1f};
        // old_rank is 1-based and the row index 0-based, so rank 8 starts with row 6, just above
        // the player's row 7. For rank 1 the first index is -1 and is clamped to 0.
        build_row(old_rank + i - 2);
    }
    UpdatePlayerInfos(old_list);
    waitTime = 0.1f * static_cast<float>(count);
    maxCount = n;
    co_await engine::WaitSeconds{0.2f};

    // The player's row leaves the list for the window and grows.
    build_row(old_rank - 1);
    PortraitUI* lifted = Row(old_rank - 1);
    engine::Object* content = _portrait_content.Get() ? &_portrait_content.Get()->GetObject() : nullptr;
    // Turns the position inside the scrolled content into one inside the window by adding the
    // scroll offset. With row height H and rank 8, -50 - 7H + 8H leaves H - 50.
    float lifted_y = row_y(old_rank - 1) + y;
    if (lifted) {
        // Under the window the row no longer moves with the content, so the list can scroll while
        // it stays.
        lifted->GetObject().SetParent(&GetObject());
        place(*lifted, 0.f, lifted_y);
        engine::Tweens::ScaleTo(lifted->GetObject(), engine::Vector3{1.2f, 1.2f, 1.f}, 0.3f)
            ->SetEase(engine::Ease::OutBack);
    }
    co_await engine::WaitSeconds{0.3f};

    float speed = 300.f;
    const float mid = (y + target) / 2.f;
    // Speeds up by 600 a second until halfway and slows down after it, but never below 300, so the
    // list keeps moving towards its target.
    const auto step_speed = [&](bool speeding) {
        const float change = 600.f * engine::Time::DeltaTime();
        speed = speeding ? speed + change : std::max(300.f, speed - change);
    };
    if (new_rank < old_rank) {
        // Rising: y shrinks to the target, which std::max keeps it from passing. Below 180 the
        // list stands still and the lifted row climbs 5 each frame instead; y no longer changes
        // there, so the break past 200 is what ends the loop.
        while (y > target) {
            co_await engine::NextFrame{};
            if (y < 180.f) {
                lifted_y += 5.f;
                if (PortraitUI* row = Row(old_rank - 1)) place(*row, 0.f, lifted_y);
                if (lifted_y > 200.f) break;
                continue;
            }
            step_speed(y > mid);
            y = std::max(target, y - speed * engine::Time::DeltaTime());
            set_scroll_y(y);
        }
    } else {
        // Falling mirrors it: beyond this point, 100 short of n row heights, the list stops and
        // the row sinks 5 a frame until it is under 0.
        const float bottom = kRowHeight * static_cast<float>(n) - 100.f;
        while (y < target) {
            co_await engine::NextFrame{};
            if (y > bottom) {
                lifted_y -= 5.f;
                if (PortraitUI* row = Row(old_rank - 1)) place(*row, 0.f, lifted_y);
                if (lifted_y < 0.f) break;
                continue;
            }
            step_speed(y < mid);
            y = std::min(target, y + speed * engine::Time::DeltaTime());
            set_scroll_y(y);
        }
    }

    // Fetched again by index, as the pointer from before the waits may be out of date.
    if (PortraitUI* row = Row(old_rank - 1))
        engine::Tweens::ScaleTo(row->GetObject(), engine::Vector3{1.f, 1.f, 1.f}, 0.3f)
            ->SetEase(engine::Ease::InBack);
    co_await engine::WaitSeconds{0.3f};

    // The row goes back at its new place; every built row takes its entry of the new board.
    if (PortraitUI* row = Row(old_rank - 1); row && content) {
        row->GetObject().SetParent(content);
        place(*row, 0.f, 30.f - kRowHeight * static_cast<float>(new_rank));
    }
    // Cleared before the build_row calls below, so that rows created there read the new board;
    // Update may run again from here on.
    _animating = false;
    set_content_height(kRowHeight * static_cast<float>(n) + 100.f);
    for (int i = 0; i < static_cast<int>(_node_ui_list.size()); ++i) {
        PortraitUI* row = _node_ui_list[static_cast<size_t>(i)].Get();
        if (!row) continue;
        // Slots keep their index: the player's row returns as the row of its old place and shows
        // whoever holds that rank now, while a built row at the new rank takes the player's entry.
        row->SetRank(i + 1);
        if (i < n) row->SetInfo(_playerRankInfos[static_cast<size_t>(i)]);
        place(*row, 0.f, row_y(i));
    }
    // After a shrink from 12 to 10 entries, rows 10 and 11 are destroyed before their slots, which
    // hold the references to them, are dropped.
    if (static_cast<int>(_node_ui_list.size()) > n && n > 0) {
        for (int i = n; i < static_cast<int>(_node_ui_list.size()); ++i)
            if (PortraitUI* extra = _node_ui_list[static_cast<size_t>(i)].Get())
                destroy_ui(extra, true, true);
        _node_ui_list.resize(static_cast<size_t>(n));
    }
    for (int i = finalIndex; i < finalIndex + kShownRows; ++i) build_row(i);
    UpdatePlayerInfos(_playerRankInfos);
    // Init returned before its own call when it started the animation, so the call is made here.
    rank->OnWindowOpen();
}

}  // namespace game
