/*
 * Shows the fund as a strip of cells plus a separate big-reward cell, and scrolls the strip to
 * where the player stands. The window builds the cells and gives them two handlers; a claim goes
 * from the cell through its handler to the window, on to the activity, and back as a refresh of
 * that cell. Each cell caches its status and the scrolling reads those cached values, so a cell
 * must be refreshed before the strip is focused again.
 */
#include "game/events/mini/junior_fund_windows.h"

#include <algorithm>
#include <string>
#include <utility>

#include "engine/object.h"
#include "engine/rect_transform.h"
#include "engine/ui_text.h"
#include "framework/gamedata/inneractivity_config_group.h"
#include "framework/localize/localize_manager.h"
#include "framework/localize/localize_text_label.h"
#include "framework/ui/ui_manager.h"
#include "game/events/mini/junior_fund_activity.h"
#include "game/events/mini/mini_event_common.h"
#include "game/liveops/inner_activity_manager.h"
#include "game/model/services/monetisation_services.h"
#include "game/model/services/progression_windows.h"
#include "game/model/zarn_manager.h"
#include "game/rewards/claim_reward_window.h"
#include "game/rewards/common_reward_item_ui.h"

namespace game {

namespace {

constexpr const char* kVideoGroup = "UnClaimed/ClaimButtonGroup/RewardedVideoGroup";
constexpr const char* kNoVideoGroup = "UnClaimed/ClaimButtonGroup/NoRewardedVideoGroup";

}  // namespace

JuniorFundActivity* JuniorFundWindow::Activity() const {
    auto* manager = const_cast<JuniorFundWindow*>(this)->Services().Find<InnerActivityManager>();
    return manager ? manager->GetActivity<JuniorFundActivity>() : nullptr;
}

void JuniorFundWindow::on_create() {
    mini_events::BindRoot(*this);
    ZarnManager* zarn = Services().Find<ZarnManager>();
    vexa::LocalizeManager* localize = _localize_manager();
    if (auto* label = find_component<vexa::LocalizeTextLabel>("Root/LevelLabel/Text"); label && localize)
    // The level's number follows the translated text: the two joined as one key would show untranslated.
    {
        const platform::FormatArg values[] = {
            platform::FormatArg(zarn ? zarn->GetDisplayID(zarn->MaxLevel()) : std::string())};
        label->SetLocalizeTextWithFormats("&key.UI_notice_unlock_level", *localize, {}, values);
    }
    _timer = find_component<engine::RichTextLabel>("Root/TimeLabel/Text");
    _viewport = find_component<engine::RectTransform>("Root/ScrollView/Viewport");
    _content = find_component<engine::RectTransform>("Root/ScrollView/Viewport/Content");
    JuniorFundActivity* fund = Activity();
    // The handlers live on inside the cells and may run after a video, so they hold a Ref and do
    // nothing when the window is gone.
    const engine::Ref<JuniorFundWindow> self(this);
    auto claim = [self](JuniorFundItemUI& cell) {
        if (JuniorFundWindow* w = self.Get()) w->claim(cell, false);
    };
    auto double_claim = [self](JuniorFundItemUI& cell) {
        if (JuniorFundWindow* w = self.Get()) w->claim(cell, true);
    };
    if (fund && !fund->Rows().empty()) {
        const std::vector<vexa::JuniorFundActivityConfig>& rows = fund->Rows();
        engine::Object* content = _content.Get() ? &_content->GetObject() : nullptr;
        // Stops one short of the end: with 6 rows this builds cells 0 to 4, and row 5 goes to the
        // big cell, which is added last so that _cells keeps the table's order.
        for (std::size_t i = 0; i + 1 < rows.size(); ++i)
            if (auto* cell =
                    content ? create_ui<JuniorFundItemUI>(std::string(CellPrefabPath), content) : nullptr) {
                cell->Init(*fund, rows[i], false, claim, double_claim);
                _cells.emplace_back(cell);
            }
        if (auto* big = create_ui<JuniorFundItemUI>("Root/BigRewardCell")) {
            big->Init(*fund, rows.back(), true, claim, double_claim);
            _cells.emplace_back(big);
        }
    }
    register_button("Root/GoToButton", [this] {
        ClickedPlay = true;
        mini_events::OpenLevelWindow(Services());
        Close();
    });
    register_button("Root/InfoButton", [this] {
        if (vexa::UIManager* ui = GetUIManager()) ui->OpenWindow<JuniorFundHelpWindow>(vexa::UILayer::Common);
    });
    register_button("Root/CloseButton", [this] { Close(); });
    if (engine::RichTextLabel* timer = _timer.Get())
        timer->SetText(mini_events::TimerText(fund ? fund->CalculateRemainingSeconds() : 0));
    // The scroll limits must be set before FocusNewest clamps with them; both start at 0, which
    // would pin the strip at x = 0. A viewport of 800 and content of 1500 give a range from -700
    // to 0.
    delay_call(
        [this] {
            _max_x = 0.f;
            _min_x =
                (_viewport.Get() ? _viewport->Width() : 0.f) - (_content.Get() ? _content->Width() : 0.f);
            log("minx = {0}, maxx = {1}", _min_x, _max_x);
            FocusNewest();
        },
        0.f);
}

void JuniorFundWindow::on_tick(float) {
    JuniorFundActivity* fund = Activity();
    const std::int32_t seconds = fund ? fund->CalculateRemainingSeconds() : 0;
    if (seconds > 0) {
        if (engine::RichTextLabel* timer = _timer.Get()) timer->SetText(mini_events::TimerText(seconds));
        return;
    }
    // A missing fund counts as no time left. Close is called only from the Opened state; in any
    // other state this tick does nothing and a later one tries again.
    if (State() == WindowState::Opened) Close();
}

JuniorFundWindow::JuniorFundItemUI* JuniorFundWindow::NewestCell() const {
    // Scans _cells in table order. With `last` false it stops at the first match; with it true it
    // runs on, so a later match replaces an earlier one. Cells whose Ref is empty are skipped.
    auto first_with = [this](ActivitySubStatus status, bool last) -> JuniorFundItemUI* {
        JuniorFundItemUI* found = nullptr;
        for (const auto& ref : _cells)
            if (JuniorFundItemUI* cell = ref.Get(); cell && cell->Status() == status) {
                found = cell;
                if (!last) return found;
            }
        return found;
    };
    if (JuniorFundItemUI* waiting = first_with(ActivitySubStatus::WaitClaim, false)) return waiting;
    if (JuniorFundItemUI* claimed = first_with(ActivitySubStatus::Claimed, true)) return claimed;
    return first_with(ActivitySubStatus::None, false);
}

void JuniorFundWindow::FocusNewest() {
    JuniorFundItemUI* newest = NewestCell();
    engine::RectTransform* content = _content.Get();
    if (!newest || !content) return;
    const auto found =
        std::find_if(_cells.begin(), _cells.end(), [newest](const auto& c) { return c.Get() == newest; });
    const int i = static_cast<int>(found - _cells.begin());
    // The scroll target is the cell before the newest: index 3 gives 2, and index 0 stays 0. For
    // the big cell, at index 5 of 6, it gives 4, the last cell inside the scrolled content.
    const int j = std::max(std::min(i, static_cast<int>(_cells.size()) - 1) - 1, 0);
    JuniorFundItemUI* reference = _cells[static_cast<std::size_t>(j)].Get();
    auto* rect = reference ? reference->GetObject().GetComponent<engine::RectTransform>() : nullptr;
    if (!rect) return;
    // The content moves opposite to the cell's position: width 200 at x = 500 gives -100 - 500 =
    // -600, inside a range of -700 to 0. At x = 900 the result would be -1000 and is held at -700.
    const float x = std::clamp(-(rect->Width() * 0.5f) - rect->AnchoredPosition().x, _min_x, _max_x);
    content->SetAnchoredPosition({x, content->AnchoredPosition().y});
}

void JuniorFundWindow::claim(JuniorFundItemUI& cell, bool doubled) {
    JuniorFundActivity* fund = Activity();
    std::vector<RewardData> rewards;
    // Granting and marking happen inside TryClaimReward; the window opened next only displays the
    // rewards, so failing to open it loses nothing. A false result leaves the cell and the strip
    // as they were.
    if (!fund || !cell.Config() || !fund->TryClaimReward(*cell.Config(), rewards, doubled)) return;
    if (vexa::UIManager* ui = GetUIManager())
        if (auto* window = ui->OpenWindow<ClaimRewardWindow>(vexa::UILayer::Common))
            window->Init(std::move(rewards), nullptr, nullptr);
    // Only this cell's row was claimed, so the others keep their cached status. The refresh comes
    // first because NewestCell reads that status and could otherwise still pick this cell as
    // waiting.
    cell.RefreshStatus();
    FocusNewest();
}

// ---- a cell ----

void JuniorFundWindow::JuniorFundItemUI::Init(JuniorFundActivity& activity,
                                              const vexa::JuniorFundActivityConfig& row, bool big_reward,
                                              Handler claim, Handler double_claim) {
    _activity = &activity;
    // Kept as a plain pointer into the activity's table, so that table has to stay in place while
    // the cell exists. The activity itself is held by Ref and is checked for null before use.
    _row = &row;
    _big = big_reward;
    _claim = std::move(claim);
    _double_claim = std::move(double_claim);
    for (const char* path : {"UnClaimed/ClaimButtonGroup/RewardedVideoGroup/DoubleClaimButton",
                             "UnClaimed/ClaimButtonGroup/RewardedVideoGroup/DoubleClaimButtonBiggerTsp"})
        register_button(
            path, [this] { on_double_clicked(); }, false);
    for (const char* path :
         {"UnClaimed/ClaimButtonGroup/RewardedVideoGroup/ClaimButton",
          "UnClaimed/ClaimButtonGroup/RewardedVideoGroup/ClaimButtonBiggerTsp",
          "UnClaimed/ClaimButtonGroup/NoRewardedVideoGroup/ClaimButton", "BigReward/BoxUnClaimed"})
        register_button(
            path, [this] { on_claim_clicked(); }, false);
    if (!_big && GetObject().Find("Reward"))
        if (auto* cell = create_ui<CommonRewardItemUI>("Reward")) _reward = cell->Init("Icon", "Count");
    // Whether a video is ready is asked once, here; RefreshStatus does not change the choice of
    // button group.
    const bool video =
        Services().Get<AdsService>().IsPlacementReady(LogicRewardedVideoPlacement::BeginnerAid);
    show(kVideoGroup, video);
    show(kNoVideoGroup, !video);
    RefreshStatus();
}

void JuniorFundWindow::JuniorFundItemUI::show(std::string_view path, bool shown) {
    if (engine::Object* node = GetObject().Find(path)) node->SetActive(shown);
}

void JuniorFundWindow::JuniorFundItemUI::RefreshStatus() {
    JuniorFundActivity* fund = _activity.Get();
    // GetStatus may itself store a waiting state. Without an activity or a row the cell falls back
    // to None and looks locked.
    _status = fund && _row ? fund->GetStatus(*_row) : ActivitySubStatus::None;
    show("BigReward", _big);
    if (_big) {
        show("UnClaimed", false);
        show("Claimed", false);
        show("Reward", false);
        // None and WaitClaim both show the unclaimed box, so a locked big reward can still be
        // tapped and then answers with the level notice.
        show("BigReward/BoxUnClaimed", _status != ActivitySubStatus::Claimed);
        show("BigReward/BoxClaimed", _status == ActivitySubStatus::Claimed);
        return;
    }
    show("UnClaimed", _status != ActivitySubStatus::Claimed);
    show("Claimed", _status == ActivitySubStatus::Claimed);
    show("UnClaimed/ClaimButtonGroup", _status == ActivitySubStatus::WaitClaim);
    show("UnClaimed/DescText", _status == ActivitySubStatus::None);
    if (_status == ActivitySubStatus::None && _row)
        if (auto* desc = find_component<engine::RichTextLabel>("UnClaimed/DescText", nullptr, false))
            if (ZarnManager* zarn = Services().Find<ZarnManager>())
                desc->SetText(zarn->GetDisplayID(_row->UnlockLevel));
    show("Reward", true);
    if (CommonRewardItemUI* cell = _reward.Get(); cell && fund && _row) {
        // The cell displays one reward, so only the first of the list is shown, undoubled; a claim
        // still pays the full list.
        const std::vector<RewardData> rewards = fund->CreateRewardDataList(*_row, false);
        if (!rewards.empty()) cell->Refresh(rewards.front());
    }
}

void JuniorFundWindow::JuniorFundItemUI::notice_level() {
    if (_row) Services().Get<LevelNoticeWindow>().Open(_row->UnlockLevel);
}

void JuniorFundWindow::JuniorFundItemUI::on_claim_clicked() {
    if (_status != ActivitySubStatus::WaitClaim) {
        notice_level();
        return;
    }
    if (_claim) _claim(*this);
}

void JuniorFundWindow::JuniorFundItemUI::on_double_clicked() {
    const engine::Ref<JuniorFundItemUI> self(this);
    Services().Get<AdsService>().QuickShowRewardedVideo(LogicRewardedVideoPlacement::BeginnerAid, [self] {
        // By the time this callback runs the cell may be gone or its status changed, so both are
        // checked here and not taken from the moment of the tap.
        JuniorFundItemUI* cell = self.Get();
        if (!cell) return;
        if (cell->_status != ActivitySubStatus::WaitClaim) {
            cell->notice_level();
            return;
        }
        if (cell->_double_claim) cell->_double_claim(*cell);
    });
}

}  // namespace game
