/*
 * Shows the rewards of a final rank and claims them when OK is pressed. Init stores the rank and
 * the caller's callback and fills one cell per reward; TakeReward closes the window, looks the row
 * up again by the stored rank and claims it. The callback tells the caller to go on: it runs
 * directly when there is nothing to claim or the claim fails, and otherwise passes to the claim
 * window.
 */
#include "game/events/weekly_rank/weekly_rank_notice_window.h"

#include <string>
#include <utility>

#include "engine/object.h"
#include "engine/rect_transform.h"
#include "engine/ui_image.h"
#include "engine/ui_text.h"
#include "framework/gamedata/config_extension.h"
#include "framework/gamedata/game_config_group.h"
#include "framework/localize/translator.h"
#include "framework/ui/ui_manager.h"
#include "game/events/weekly_rank/weekly_rank_activity.h"
#include "game/events/weekly_rank/weekly_rank_reward_cell.h"
#include "game/events/weekly_rank/weekly_rank_rules.h"
#include "game/liveops/inner_activity_manager.h"
#include "game/model/zarn_manager.h"
#include "game/rewards/claim_reward_window.h"

namespace game {

WeeklyRankActivity* WeeklyRankNoticeWindow::activity() const {
    return FindWeeklyRank(const_cast<WeeklyRankNoticeWindow*>(this)->Services());
}

void WeeklyRankNoticeWindow::on_create() {
    if (engine::Object* root = GetObject().Find("Root")) {
        Property().CommonAnimationTransform = root;
        Property().CloseWhenClickOutsideWindowRect = root->GetComponent<engine::RectTransform>();
    }
    register_button("Root/CloseButton", [this] { Close(); });
    register_button("Root/OkButton", [this] { TakeReward(); });
    _title = find_component<engine::RichTextLabel>("Root/BG/Title", nullptr, false);
    _content = GetObject().Find("Root/ScrollView/Viewport/Content");
}

void WeeklyRankNoticeWindow::clear_items() {
    for (auto& item : _items)
        if (vexa::BaseUI* cell = item.Get()) destroy_ui(cell, true, true);
    _items.clear();
}

// Returns this on both paths, so calls can be chained. Cells of an earlier Init are destroyed
// first.
WeeklyRankNoticeWindow* WeeklyRankNoticeWindow::Init(int rank, std::function<void()> rewardClaimedCallback) {
    _rank = rank;
    _callback = std::move(rewardClaimedCallback);
    clear_items();
    WeeklyRankActivity* tournament = activity();
    const vexa::WeeklyRankRewardConfig* row = tournament ? tournament->RankRewardRow(rank) : nullptr;
    ZarnManager* zarn = Services().Find<ZarnManager>();
    const vexa::GameConfigGroup* tables = zarn ? zarn->GameConfigGroup() : nullptr;
    // The index is worked out from the table itself and is -1 when the table is absent or empty.
    _row_index = tables && tables->WeeklyRankRewardConfigList
                     ? weekly_rank::RankRewardRowIndex(*tables->WeeklyRankRewardConfigList, rank)
                     : -1;
    vexa::Translator& translator = Services().Get<vexa::Translator>();
    // No row, or a row without rewards, changes the title alone; the callback stays stored, so OK
    // still lets the caller go on.
    if (!row || row->RewardList.empty()) {
        if (engine::RichTextLabel* title = _title.Get())
            title->SetText(translator.Translate("&key.UI_Weekly_rank_no_rewards_title", {}));
        return this;
    }
    if (engine::RichTextLabel* title = _title.Get())
        title->SetText(translator.Translate("&key.UI_Weekly_rank_get_rewards_title", {std::to_string(rank)}));
    for (const RewardData& reward : tournament->CreateRewardDataList(*row)) {
        if (!reward.Config) continue;
        auto* item = _content.Get()
                         ? create_ui<vexa::BaseUI>(std::string(WeeklyRankRewardCellPath), _content.Get())
                         : nullptr;
        // The rest would ask for the same template, so the loop stops here.
        if (!item) {
            error("no reward item template {0}", WeeklyRankRewardCellPath);
            break;
        }
        FillWeeklyRankRewardCell(item->GetObject(), *GetUIManager(), *reward.Config,
                                 std::string("x").append(vexa::ConfigExtension::ToRewardNumberText(
                                     &*reward.Config, reward.Count, "")));
        _items.emplace_back(item);
    }
    return this;
}

void WeeklyRankNoticeWindow::TakeReward() {
    // Taken out first: a second tap while the window closes finds nothing to run.
    std::function<void()> callback = std::exchange(_callback, nullptr);
    // Closing comes before the claim, so every return below leaves through a closed window.
    Close();
    WeeklyRankActivity* tournament = activity();
    const vexa::WeeklyRankRewardConfig* row = tournament ? tournament->RankRewardRow(_rank) : nullptr;
    if (!row || row->RewardList.empty()) {
        if (callback) callback();
        return;
    }
    std::vector<RewardData> granted;
    vexa::UIManager* ui = GetUIManager();
    // The claim runs before the UI check, as || goes left to right: with no UI manager a
    // successful claim stands, no claim window appears and the callback runs at once.
    if (!tournament->TryClaimReward(*row, granted) || !ui) {
        if (callback) callback();
        return;
    }
    auto* shown = ui->OpenWindow<ClaimRewardWindow>(vexa::UILayer::Common);
    if (!shown) {
        if (callback) callback();
        return;
    }
    // The callback is handed over with the granted rewards and not run here, so this method uses
    // it once on each path.
    shown->Init(std::move(granted), nullptr, std::move(callback));
}

}  // namespace game
