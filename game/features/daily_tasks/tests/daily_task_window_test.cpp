/*
 * Drives the daily task window against the running DailyTaskManager: a test starts the manager,
 * opens the window through the HUD, changes task or chest state, then reads the widgets back by
 * their node paths. StartTasks must run before Open or Slot are of use, since it sets the shared
 * tasks pointer. Two kinds of time are in play: clock.Advance jumps the clock, while Frames and
 * RunUntil step frames so that the windows can notice the jump and play their animations. The last
 * test needs no window and feeds the progress card through the manager's queue.
 */
#include "game/features/daily_tasks/daily_task_window.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/animator.h"
#include "engine/skeleton_animation.h"
#include "engine/ui_button.h"
#include "engine/ui_toggle.h"
#include "framework/gamedata/cook_storage.h"
#include "framework/ui/common_window.h"
#include "game/features/daily_tasks/daily_task_manager.h"
#include "game/features/daily_tasks/daily_task_mini_ui.h"
#include "game/rewards/claim_reward_window.h"
#include "game/rewards/common_reward_tips_window.h"
#include "game/testing/daily_features_fixture.h"

namespace game::testing {
namespace {

using NodeState = DailyTaskActivationNode::State;

class DailyTaskWindowTest : public DailyFeaturesTest {
protected:
    void SetUp() override {
        DailyFeaturesTest::SetUp();
        RegisterDailyTaskComponents();
    }
    // The shipped tasks and chests.
    void StartTasks() {
        StartGame();
        tasks = &StartSubsystem<DailyTaskManager>();
    }
    // The cast gives null if the HUD opened nothing or a window of another type. EXPECT_TRUE does
    // not end the test, so callers follow with ASSERT_NE before they dereference the result.
    DailyTaskWindow* Open() {
        auto* window = dynamic_cast<DailyTaskWindow*>(hud.OpenWindow(LobbyFeature::DailyTask));
        EXPECT_TRUE(WaitOpened(window));
        return window;
    }
    // An index names a position in the list, not a task: after a replacement the same index yields
    // another ID, so call this again instead of remembering the task. The index is not checked.
    DailyTask& Slot(int i) { return *tasks->DailyTaskList()[static_cast<size_t>(i)]; }
    DailyTaskWindow::DailyTaskUI& Row(DailyTaskWindow& window, int i) {
        return *window.TaskRows()[static_cast<size_t>(i)].Get();
    }
    DailyTaskWindow::ActivationNodeUI& Chest(DailyTaskWindow& window, int i) {
        return *window.ChestWidgets()[static_cast<size_t>(i)].Get();
    }
    std::string ChestCell(DailyTaskWindow& window, int i) {
        return Chest(window, i).GetObject().GetComponent<engine::Animator>()->CurrentState();
    }
    // Folds clip and looping into one string: "bx1_idle" is that clip played once, "bx1_idle loop"
    // the same clip repeating. An empty track 0 gives an empty string.
    std::string ChestPlays(DailyTaskWindow& window, int i) {
        auto* skeleton = Chest(window, i)
                             .GetObject()
                             .Find("Root/BoxGroup/Image")
                             ->GetComponent<engine::SkeletonAnimation>();
        const auto* track = skeleton->Track(0);
        return track ? track->animation + (track->loop ? " loop" : "") : "";
    }
    // Compares whole strings, so the ID belongs in the argument: an event ending in 12 is not
    // counted for one ending in 123.
    int Count(const std::string& event) {
        const std::vector<std::string> events = Tracked("GameEvent");
        return static_cast<int>(std::count(events.begin(), events.end(), event));
    }

    // Borrowed from the fixture and null until StartTasks has run; Slot dereferences it unchecked.
    DailyTaskManager* tasks = nullptr;
};

TEST_F(DailyTaskWindowTest, TheRowsShowTheirTasksAndTheProgressPastTheTarget) {
    StartTasks();
    DailyTaskWindow* window = Open();
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(window->TaskRows().size(), 3u);
    DailyTask& task = Slot(0);
    // Expected texts are built from the task's own config row, so the test does not depend on
    // which task sits in the slot.
    const vexa::TaskConfig row = *task.Config();
    // Two past the target: with a Count of 5 the label reads "7/5", while the slider stays full at
    // 1.
    task.SetProgress(row.Count + 2);
    const auto& ui = Row(*window, 0);
    // The label lacks the first five characters of the configured string, which is the length of
    // the "&key." prefix seen on the replacement notice. substr throws if the string is shorter
    // than that.
    EXPECT_EQ(Text(ui, "Name"), row.Name.substr(5));
    EXPECT_EQ(Text(ui, "Desc"), row.Desc.substr(5) + "(" + std::to_string(row.Count) + ")");
    EXPECT_EQ(Text(ui, "RewardPreviewGroup/ActiveLevelGroup/QuantityText"), std::to_string(row.Point));
    EXPECT_EQ(Text(ui, "RewardPreviewGroup/DiamondGroup/QuantityText"), std::to_string(row.Diamond));
    EXPECT_EQ(Text(ui, "Slider/Fill Area/Number"),
              std::to_string(row.Count + 2) + "/" + std::to_string(row.Count));
    EXPECT_FLOAT_EQ(ui.GetObject().Find("Slider")->GetComponent<engine::Slider>()->Value(), 1.f);
    EXPECT_FALSE(Shown(ui, "BottomGroup/UndoneState"));
    EXPECT_TRUE(Shown(ui, "BottomGroup/GetRewardButton"));
    EXPECT_FALSE(Shown(ui, "BottomGroup/TaskClear"));
    // Row 1 has had no progress and serves as the contrast: undone shown, claim button hidden.
    EXPECT_TRUE(Shown(Row(*window, 1), "BottomGroup/UndoneState"));
    EXPECT_FALSE(Shown(Row(*window, 1), "BottomGroup/GetRewardButton"));
}

TEST_F(DailyTaskWindowTest, AClaimPaysOnceSendsItsEventTwiceAndFliesThePointsToTheBar) {
    StartTasks();
    DailyTaskWindow* window = Open();
    ASSERT_NE(window, nullptr);
    DailyTask& task = Slot(0);
    const vexa::TaskConfig row = *task.Config();
    task.SetProgress(row.Count);
    const int diamonds = Wallet().Diamond();
    TapAt(Row(*window, 0), "BottomGroup/GetRewardButton");
    EXPECT_EQ(Wallet().Diamond(), diamonds + row.Diamond);
    // The manager's total rises at the tap, while the label checked below still reads 0, so the
    // two must not be compared at the same moment.
    EXPECT_EQ(tasks->CurrentActivation(), row.Point);
    EXPECT_EQ(Count("GameEvent GAME_EVENT_DAILYTASK_CLAIM_SINGLETASK " + std::to_string(row.Id)), 2)
        << "the window's event and the claim's";
    EXPECT_TRUE(Shown(Row(*window, 0), "BottomGroup/TaskClear"));
    EXPECT_FALSE(Shown(Row(*window, 0), "BottomGroup/GetRewardButton"));
    const std::string points = "DailyTask/ProgressGroup/__ProgressBar/ActiveLevel/__LevelText";
    EXPECT_EQ(Text(*window, points), "0") << "the bar follows once the points have flown to it";
    EXPECT_TRUE(RunUntil([&] { return Text(*window, points) == std::to_string(row.Point); }, 600, kFrame));
}

TEST_F(DailyTaskWindowTest, ARefusedClaimSendsOnlyTheWindowsEvent) {
    StartTasks();
    DailyTaskWindow* window = Open();
    ASSERT_NE(window, nullptr);
    DailyTask& task = Slot(1);
    task.SetProgress(task.Target());
    ASSERT_TRUE(tasks->TryClaimDailyTaskReward(task));
    // Undoes the claim in the storage, because a task already claimed would offer no button to
    // tap.
    task.Storage()->SetState(0);
    task.Storage()->SetProgress(0);
    task.SetProgress(task.Target());
    // Draws the row while the task counts as claimable, so the button is there when the state
    // flips underneath it.
    Row(*window, 1).Refresh();
    task.Storage()->SetState(1);  // claimed meanwhile, the row not yet redrawn
    const int diamonds = Wallet().Diamond();
    TapAt(Row(*window, 1), "BottomGroup/GetRewardButton");
    EXPECT_EQ(Wallet().Diamond(), diamonds);
    // The direct claim goes past the window and sends one event, the tap adds the window's own. A
    // refused claim that still sent its event would make three.
    EXPECT_EQ(Count("GameEvent GAME_EVENT_DAILYTASK_CLAIM_SINGLETASK " + std::to_string(task.ID())), 2)
        << "one from the first claim, one from the refused tap";
}

TEST_F(DailyTaskWindowTest, AReplacementAsksThenNeedsTheVideoWatched) {
    StartTasks();
    DailyTaskWindow* window = Open();
    ASSERT_NE(window, nullptr);
    const int before = Slot(0).ID();
    ads.reward = false;
    TapAt(Row(*window, 0), "BottomGroup/UndoneState/RefreshButton");
    auto* notice = ui->FindWindow<vexa::CommonWindow>(std::string());
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->GetData().Content, "&key.UI_dailytask_refresh_tip");
    ASSERT_TRUE(notice->GetData().OnConfirm);
    // The callback is run directly, here and again below, so the notice has to stay alive between
    // the two calls.
    notice->GetData().OnConfirm();
    EXPECT_EQ(ads.shown,
              std::vector<LogicRewardedVideoPlacement>{LogicRewardedVideoPlacement::RefreshDailyTask});
    EXPECT_EQ(Slot(0).ID(), before) << "a video not watched replaces nothing";
    ads.reward = true;
    notice->GetData().OnConfirm();
    EXPECT_NE(Slot(0).ID(), before);
    // The event carries the ID of the task that went away. A count of one over the whole test also
    // shows that the unwatched video sent none.
    EXPECT_EQ(Count("GameEvent GAME_EVENT_DAILYTASK_REFRESH_SINGLETASK " + std::to_string(before)), 1);
    EXPECT_EQ(Text(Row(*window, 0), "Name"), Slot(0).Config()->Name.substr(5)) << "the row redrawn";
}

TEST_F(DailyTaskWindowTest, GoSendsItsEventAndClosesTheWindow) {
    StartTasks();
    DailyTaskWindow* window = Open();
    ASSERT_NE(window, nullptr);
    // The slot is left without progress, since the go button sits under the undone state. The ID
    // is taken before the tap.
    const int id = Slot(2).ID();
    TapAt(Row(*window, 2), "BottomGroup/UndoneState/GotoViewButton");
    EXPECT_EQ(Count("GameEvent GAME_EVENT_DAILYTASK_GOTO " + std::to_string(id)), 1);
    EXPECT_TRUE(WaitClosed<DailyTaskWindow>());
}

TEST_F(DailyTaskWindowTest, AChestShowsItsRewardsUntilReachedThenClaimsWithTouchesHeldForASecond) {
    StartTasks();
    DailyTaskWindow* window = Open();
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(window->ChestWidgets().size(), tasks->ActivationNodeList().size());
    EXPECT_EQ(ChestCell(*window, 0), "GiftCell1_normal");
    EXPECT_EQ(ChestPlays(*window, 0), "bx1_idle");
    TapNode(Chest(*window, 0).GetObject());
    EXPECT_NE(Window<CommonRewardTipsWindow>(), nullptr);
    EXPECT_EQ(ChestCell(*window, 0), "GiftCell1_click");
    Window<CommonRewardTipsWindow>()->Close();
    ASSERT_TRUE(WaitClosed<CommonRewardTipsWindow>());

    // Exactly the first chest's requirement, as reaching it is enough: if it asks for 20, a total
    // of 20 makes it claimable.
    tasks->AddActivation(tasks->ActivationNodeList()[0]->Config().RequirePoint);
    window->RefreshActivation();
    EXPECT_EQ(ChestCell(*window, 0), "GiftCell1_Complete");
    // The same clip as before the chest was reached, but now repeating; only the loop flag tells
    // the two apart.
    EXPECT_EQ(ChestPlays(*window, 0), "bx1_idle loop");
    const int diamonds = Wallet().Diamond();
    TapNode(Chest(*window, 0).GetObject());
    EXPECT_EQ(tasks->ActivationNodeList()[0]->GetState(), NodeState::Complete);
    EXPECT_GT(Wallet().Diamond() + Wallet().Coin(), diamonds) << "granted at the tap";
    EXPECT_EQ(ChestPlays(*window, 0), "bx1 loop");
    EXPECT_EQ(Window<ClaimRewardWindow>(), nullptr) << "not before the second has passed";
    // A second with 100 ms to spare. The chest is Complete from the tap on; only the reward window
    // and the opened look wait for this.
    clock.Advance(1100);
    ASSERT_NE(WaitOpen<ClaimRewardWindow>(), nullptr);
    EXPECT_EQ(ChestCell(*window, 0), "GiftCell1_Opened");
    EXPECT_EQ(ChestPlays(*window, 0), "bx1_open");
}

TEST_F(DailyTaskWindowTest, WhileOpenTheTasksRenewWithinASecondOfTheirTime) {
    StartTasks();
    // Marks the current tasks, so that a fall back to 0 proves the renewal.
    Slot(0).SetProgress(1);
    DailyTaskWindow* window = Open();
    ASSERT_NE(window, nullptr);
    clock.Advance(DailyTaskManager::TaskPeriodMs - 5000);
    // Ninety frames are a second and a half at sixty a second, so something checked once a second
    // gets its turn at least once.
    Frames(90);
    EXPECT_EQ(Text(*window, "DailyTask/BottomGroup/__DailyTaskTimerText"), "00:00:05");
    EXPECT_EQ(Slot(0).Progress(), 1);
    clock.Advance(5000);
    Frames(90);
    EXPECT_EQ(Slot(0).Progress(), 0) << "renewed";
    // The countdown starts over with a full period, as the renewal falls exactly on the end of the
    // old one.
    EXPECT_EQ(Text(*window, "DailyTask/BottomGroup/__DailyTaskTimerText"), "24:00:00");
    EXPECT_EQ(Text(Row(*window, 0), "Slider/Fill Area/Number"), "0/" + std::to_string(Slot(0).Target()));
}

TEST_F(DailyTaskWindowTest, TheHelpWindowClosesOnATapOnlyOnceItsOpeningHasPlayed) {
    StartTasks();
    DailyTaskWindow* window = Open();
    ASSERT_NE(window, nullptr);
    TapAt(*window, "DailyTask/ProgressGroup/InformationButton");
    auto* help = Window<DailyTaskHelpWindow>();
    ASSERT_NE(help, nullptr);
    EXPECT_FALSE(help->AnimationFinished());
    help->GetObject().GetComponent<engine::Button>()->OnClick().Emit();
    // Gives a wrongly accepted click two frames to take effect before the window is looked for.
    Frames(2);
    EXPECT_NE(Window<DailyTaskHelpWindow>(), nullptr) << "too early";
    ASSERT_TRUE(RunUntil([&] { return help->AnimationFinished(); }, 120, kFrame));
    clock.Advance(1000);  // past the button's debounce
    help->GetObject().GetComponent<engine::Button>()->OnClick().Emit();
    EXPECT_TRUE(WaitClosed<DailyTaskHelpWindow>());
}

TEST_F(DailyTaskWindowTest, QueuedProgressPlaysOneNodeAfterAnotherAndTheCardHidesAfterTheLast) {
    // A card of the HUD's layout.
    template_overrides["Prefab/UI/Test/TaskCard"] = R"({"name": "DailyTaskMiniUI", "components": [
        {"type": "RectTransform", "properties": {"size": [340, 120]}}], "children": [
        {"name": "Image1", "components": [{"type": "RectTransform"}, {"type": "Image"}]},
        {"name": "Text1", "components": [{"type": "RectTransform"}, {"type": "RichTextLabel"}]},
        {"name": "Text2", "components": [{"type": "RectTransform"}, {"type": "RichTextLabel"}]},
        {"name": "Slider", "components": [{"type": "RectTransform"}, {"type": "Slider"}], "children": [
            {"name": "Fill Area", "components": [{"type": "RectTransform"}], "children": [
                {"name": "Number", "components": [{"type": "RectTransform"}, {"type": "RichTextLabel"}]}]}]}]})";
    StartTasks();
    // Drops whatever starting the tasks may have queued, so that only the three nodes below play.
    tasks->ProgressNodeQueue().clear();
    vexa::TaskConfig row = *Slot(0).Config();
    row.Count = 10;
    tasks->ProgressNodeQueue().push_back({row, 0, 4});
    tasks->ProgressNodeQueue().push_back({row, 4, 6});
    // Starts at 3 although the node before ended at 6, and ends past the target of 10, to show
    // that a node plays its own range and that text and slider stop at the target.
    tasks->ProgressNodeQueue().push_back({row, 3, 12});
    auto* card = vexa::BaseUI::Create<DailyTaskMiniUI>("Test/TaskCard", layers[3], *ui, nullptr);
    ASSERT_NE(card, nullptr);
    EXPECT_TRUE(card->GetObject().ActiveSelf());
    EXPECT_EQ(Text(*card, "Text1"), row.Name.substr(5));
    EXPECT_EQ(Text(*card, "Slider/Fill Area/Number"), "0/10");
    // Creating the card takes the first of the three nodes at once.
    EXPECT_EQ(tasks->ProgressNodeQueue().size(), 2u);
    Frames(61);  // just past one of the two seconds of filling
    // The fill is linear: from 0 to 4 over two seconds gives 2 after one.
    EXPECT_NEAR(card->DrawnValue(), 2.f, 0.1f) << "half way";
    EXPECT_EQ(Text(*card, "Slider/Fill Area/Number"), "2/10");
    // 61 + 114 = 175 frames. Two seconds of filling and one of holding make 180, so the hold is
    // five frames short of its end; the ten frames further down carry it to 185.
    Frames(60 + 60 - 6);  // filled and held, but not quite for the second
    EXPECT_EQ(tasks->ProgressNodeQueue().size(), 2u) << "the first node still holds";
    EXPECT_EQ(Text(*card, "Slider/Fill Area/Number"), "4/10");
    Frames(10);
    EXPECT_EQ(tasks->ProgressNodeQueue().size(), 1u) << "the second node follows at once";
    // The queue empties when the last node is taken, not when it has played, hence the separate
    // wait for the drawn value.
    ASSERT_TRUE(RunUntil([&] { return tasks->ProgressNodeQueue().empty(); }, 4 * 60, kFrame));
    ASSERT_TRUE(RunUntil([&] { return card->DrawnValue() >= 12.f; }, 3 * 60, kFrame));
    EXPECT_EQ(Text(*card, "Slider/Fill Area/Number"), "10/10") << "the text stops at the target";
    EXPECT_FLOAT_EQ(card->GetObject().Find("Slider")->GetComponent<engine::Slider>()->Value(), 1.f);
    // Still busy although the queue is empty and the bar full: the last node has its hold to
    // finish before the card hides.
    EXPECT_TRUE(card->Busy());
    ASSERT_TRUE(RunUntil([&] { return !card->Busy(); }, 2 * 60, kFrame));
    EXPECT_FALSE(card->GetObject().ActiveSelf()) << "nothing left to play";
}

}  // namespace
}  // namespace game::testing
