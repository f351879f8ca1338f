/*
 * Fills a dialog for one tournament level and starts that level on request. Init loads the level
 * for its index and keeps it in _level, from which the labels, target marks and reward cells are
 * filled. Play reads the same _level, so it does nothing until Init has found one. Before
 * entering, Play checks that the map's resources are there and that the level's sublevel exists; a
 * failed check leaves _started unset, so the player can try again. Child nodes looked up in
 * on_create are tested at each use, so a prefab lacking one only loses that part.
 */
#include "game/events/weekly_rank/weekly_rank_level_window_ui.h"

#include <fmt/format.h>

#include <charconv>
#include <string>

#include "engine/object.h"
#include "engine/rect_transform.h"
#include "engine/ui_image.h"
#include "engine/ui_text.h"
#include "framework/gamedata/config_extension.h"
#include "framework/gamedata/cook_storage.h"
#include "framework/gamedata/world_config_group.h"
#include "framework/localize/translator.h"
#include "framework/ui/common_window.h"
#include "framework/ui/ui_manager.h"
#include "game/events/weekly_rank/weekly_rank_activity.h"
#include "game/events/weekly_rank/weekly_rank_reward_cell.h"
#include "game/events/weekly_rank/weekly_rank_window.h"
#include "game/level_start/boost_group_ui.h"
#include "game/level_start/level_target_ui.h"
#include "game/liveops/inner_activity_manager.h"
#include "game/lobby/level_start_param.h"
#include "game/model/level_types.h"
#include "game/model/zarn_manager.h"
#include "game/model/zarn_restaurant.h"
#include "game/model/zarn_sublevel.h"
#include "game/model/zarn_weekly_rank_level.h"
#include "game/model/zarn_world.h"

namespace game {

namespace {
constexpr const char* kMain = "Root/InformationGroup/MainGroup/";

// Compares with the current state first, so a node already in the wanted state gets no SetActive
// call; a null node is ignored.
void set_active(engine::Object* node, bool active) {
    if (node && node->ActiveSelf() != active) node->SetActive(active);
}
}  // namespace

WeeklyRankActivity* WeeklyRankLevelWindowUI::activity() const {
    return FindWeeklyRank(const_cast<WeeklyRankLevelWindowUI*>(this)->Services());
}

void WeeklyRankLevelWindowUI::on_create() {
    if (engine::Object* root = GetObject().Find("Root")) Property().CommonAnimationTransform = root;
    if (engine::Object* bg = GetObject().Find("Root/Bg"))
        Property().CloseWhenClickOutsideWindowRect = bg->GetComponent<engine::RectTransform>();
    const std::string main = kMain;
    _boost_group = create_ui<BoostGroupUI>(main + "PropGroup");
    // No level is known yet at creation, so the boost picker starts from a null sublevel.
    if (BoostGroupUI* boosts = _boost_group.Get()) boosts->RefreshBySublevel(nullptr);
    register_button(main + "PlayButton", [this] { Play(); });
    register_button("Root/CloseButton", [this] { Close(); });
    _title = find_component<engine::RichTextLabel>("Root/Bg/Title", nullptr, false);
    _target1 = create_ui<LevelTargetUI>(main + "GameModeGroup/Targets/Target1");
    _target2 = create_ui<LevelTargetUI>(main + "GameModeGroup/Targets/Target2");
    _mode = create_ui<LevelTargetUI>(main + "GameModeGroup/Mode");
    _rewards = GetObject().Find(main + "Rewards");
    _acceleration = find_component<engine::RichTextLabel>(main + "AccelertationText", nullptr, false);
    _score = find_component<engine::RichTextLabel>("Root/InformationGroup/ScoreGroup/Score/Your/Text",
                                                   nullptr, false);
    _reward_taken = GetObject().Find("Root/InformationGroup/ScoreGroup/Reward/RewardReceiveNode");
}

// References that no longer resolve are skipped and the list is emptied either way, so Init can
// run again without doubling the cells.
void WeeklyRankLevelWindowUI::clear_rewards() {
    for (auto& item : _reward_items)
        if (vexa::BaseUI* cell = item.Get()) destroy_ui(cell, true, true);
    _reward_items.clear();
}

void WeeklyRankLevelWindowUI::Init(int index) {
    log("challenge level is unlocked, just go.");
    _index = index;
    // Lets Play run again for the newly chosen level.
    _started = false;
    WeeklyRankActivity* rank = activity();
    _level = rank ? rank->GetLevel(index) : nullptr;
    // Without a level the old labels stay as they are, and the null _level makes Play return at
    // once.
    if (!_level) {
        error("no tournament level {0}", index);
        return;
    }
    const vexa::WeeklyranklevelConfig& row = _level->GetConfig();
    vexa::Translator& translator = Services().Get<vexa::Translator>();
    if (engine::RichTextLabel* title = _title.Get())
        title->SetText(translator.Translate("&key.UI_weekly_rank_level", {}) + " : " + row.DisplayName);
    if (LevelTargetUI* target = _target1.Get())
        target->RefreshLevelPass(static_cast<LevelPassType>(row.LevelPassType), row.LevelPassValue);
    if (LevelTargetUI* target = _target2.Get())
        target->RefreshLevelFailed(static_cast<LevelFailType>(row.LevelFailType));
    if (LevelTargetUI* target = _mode.Get()) target->RefreshLimit(row.Timeout > 0);

    clear_rewards();
    const vexa::WeeklyRankActivityConfig& activity_row = _level->ActivityConfig();
    for (const RewardData& reward : rank->CreateRewardDataList(activity_row)) {
        if (!reward.Config) continue;
        engine::Object* parent = _rewards.Get();
        auto* item =
            parent ? create_ui<vexa::BaseUI>(std::string(WeeklyRankRewardCellPath), parent) : nullptr;
        // One failed cell ends the loop, as the following ones would use the same template and
        // parent.
        if (!item) {
            error("no reward item template {0}", WeeklyRankRewardCellPath);
            break;
        }
        FillWeeklyRankRewardCell(
            item->GetObject(), *GetUIManager(), *reward.Config,
            vexa::ConfigExtension::ToRewardNumberText(&*reward.Config, reward.Count, "x"));
        _reward_items.emplace_back(item);
    }
    // Accerlation is held in hundredths: 150 gives 1.5 and the text "x 1.5".
    if (engine::RichTextLabel* text = _acceleration.Get())
        text->SetText(fmt::format("x {0:.1f}", static_cast<double>(row.Accerlation) / 100.0));
    if (engine::RichTextLabel* text = _score.Get()) text->SetText(std::to_string(_level->GetScore()));
    // The received mark needs both conditions: the level passed and its activity row claimed.
    set_active(_reward_taken.Get(),
               _level->IsPassed() && rank->GetClaimState(activity_row) == ActivitySubStatus::Claimed);
}

void WeeklyRankLevelWindowUI::Play() {
    if (_started || !_level) return;
    WeeklyRankActivity* rank = activity();
    ZarnManager* zarn = Services().Find<ZarnManager>();
    vexa::UIManager* ui = GetUIManager();
    if (!rank || !zarn || !ui) return;
    int map = 0;
    const std::string& map_text = rank->GetRankMapId();
    // from_chars neither throws nor depends on the locale; a text with no leading number, or one
    // too large for int, ends here.
    if (std::from_chars(map_text.data(), map_text.data() + map_text.size(), map).ec != std::errc()) {
        error("the tournament's map id {0} is not a number", map_text);
        return;
    }
    ZarnRestaurant* restaurant = zarn->GetRestaurant(map);
    if (!restaurant) return;
    vexa::Translator& translator = Services().Get<vexa::Translator>();
    const std::string map_name = translator.Translate(restaurant->Config().MapName, {});
    // The map is not there yet: a message with only its confirm button.
    const auto message = [&](const char* key, const std::string& name_part) {
        vexa::CommonWindow::Data data;
        data.Content = translator.Translate(key, {std::to_string(map), name_part});
        data.Confirm = "&key.UI_button_confirm";
        data.ShowCancel = false;
        data.ShowClose = false;
        return data;
    };
    // A running download is only reported: this message gets no OnConfirm, unlike the one below
    // that starts the download.
    if (restaurant->ResourceState() == RestaurantResourceState::Downloading) {
        ui->OpenCommonWindow(message("&key.UI_weekly_rank_downloading_tip", ":" + map_name + " "));
        return;
    }
    if (restaurant->ResourceState() == RestaurantResourceState::NotReady) {
        vexa::CommonWindow::Data data = message("&key.UI_weekly_rank_download_tip", ":  " + map_name + " ");
        // The message stays open after this call returns, so the callback holds a reference and
        // the map id, and looks the restaurant up again when confirmed.
        data.OnConfirm = [zarn_ref = engine::Ref<ZarnManager>(zarn), map] {
            if (ZarnManager* model = zarn_ref.Get())
                if (ZarnRestaurant* target = model->GetRestaurant(map)) target->StartDownloadResource();
        };
        ui->OpenCommonWindow(std::move(data));
        return;
    }
    const int level_id = _level->GetUnlockLevelId();
    ZarnSublevel* sublevel = nullptr;
    ZarnWorld* first = zarn->GetWorld(1);
    ZarnWorld* second = zarn->GetWorld(2);
    // World 1 is tried before world 2, and a lookup counts only when it also yields a non-null
    // sublevel. Past this test sublevel can be dereferenced.
    if (!(first && first->TryGetSublevel(level_id, sublevel) && sublevel) &&
        !(second && second->TryGetSublevel(level_id, sublevel) && sublevel)) {
        error("no level found for level id = {0}", level_id);
        return;
    }
    // Set only after every check that can turn the player back, so a refused start doesn't leave
    // the storage marked as a tournament run.
    if (vexa::CookStorage* cook = zarn->Storage()) cook->SetIsPlayWeeklyRank(true);
    BoostGroupUI* boosts = _boost_group.Get();
    RestaurantSceneParam param = MakeLevelStartParam(
        Services(), *sublevel, boosts ? boosts->GetActivatedBoostList() : std::vector<BoostType>{});
    param.IsWeeklyRankMode = true;
    param.WeeklyRankLevel = _level;
    // The same hundredths as in Init, here as a factor: 150 becomes 1.5f.
    param.Acceleration = static_cast<float>(_level->GetConfig().Accerlation) / 100.f;
    // Marked before EnterLevel, so a second tap finds _started set and returns; Init clears it.
    _started = true;
    if (auto* main = ui->FindWindow<WeeklyRankWindow>(std::string(WeeklyRankWindow::DefaultPrefabPath)))
        main->ClickedPlay = true;
    zarn->EnterLevel(param);
}

}  // namespace game
