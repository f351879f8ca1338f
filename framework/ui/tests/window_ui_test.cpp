/*
 * Runs the window manager frame by frame on test templates and checks how windows open, stack,
 * tick, take clicks and close. Small window classes write their hooks to a journal and differ in a
 * few properties set on creation, so one template serves them all. A test starts the UI first,
 * opens windows through the manager, then runs frames until animations or delayed calls have moved
 * the window's state on. The last two tests make seeded random changes and compare kept look-ups
 * with fresh ones after each change.
 */
#include "framework/ui/window_ui.h"

#include <gtest/gtest.h>

#include <functional>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "engine/canvas.h"
#include "engine/engine.h"
#include "engine/particle_effect.h"
#include "engine/rect_transform.h"
#include "engine/ui_button.h"
#include "framework/framework.h"
#include "framework/testing/window_test_support.h"
#include "framework/ui/base_effect_ui.h"
#include "framework/ui/kept_window.h"
#include "framework/ui/ui_manager.h"

namespace vexa::testing {
namespace {

// A window as game windows are written: a button bound in on_create, hooks that leave a journal.
class JournalWindow : public WindowUI {
public:
    // Opening by class without a path uses this one. It leaves out the "Prefab/UI/" that the
    // template keys in the fixture begin with.
    static constexpr std::string_view DefaultPrefabPath = "Test/Journal";
    // Shared, so a test can read it after the window is gone.
    std::shared_ptr<std::vector<std::string>> journal = std::make_shared<std::vector<std::string>>();
    // Holds the elapsed time handed to each tick, so a test can check both how many ticks came and
    // how long they covered.
    std::vector<float> ticks;
    int ok_clicks = 0;
    int other_clicks = 0;
    bool animate = true;

protected:
    void on_create() override {
        journal->push_back("create");
        register_button("Content/Ok", [this] { ++ok_clicks; });
        register_button("Content/Other", [this] { ++other_clicks; });
    }
    void on_open() override { journal->push_back("open"); }
    void on_close() override { journal->push_back("close"); }
    void on_tick(float elapsed) override { ticks.push_back(elapsed); }
};

// The same template without the common animation: it opens and closes through delayed calls.
class PlainWindow : public JournalWindow {
public:
    static constexpr std::string_view DefaultPrefabPath = "Test/Plain";

protected:
    // The base call comes first so that the buttons are bound and "create" is in the journal. The
    // property is read after this hook, so setting it here is early enough to change how this very
    // opening runs.
    void on_create() override {
        JournalWindow::on_create();
        Property().UseCommonAnimation = false;
    }
};

// Stays open through a scene cleanup, where a PlainWindow is closed. It opens without animation
// like its base, so it settles within a few frames.
class SurvivingWindow : public PlainWindow {
public:
    static constexpr std::string_view DefaultPrefabPath = "Test/Surviving";

protected:
    void on_create() override {
        PlainWindow::on_create();
        Property().DontCloseWhenCleanupScene = true;
    }
};

// Closes when a tap lands outside its Content node. It keeps the common animation, which gives the
// tests time to tap while it is still opening.
class OutsideWindow : public JournalWindow {
public:
    static constexpr std::string_view DefaultPrefabPath = "Test/Outside";

protected:
    void on_create() override {
        JournalWindow::on_create();
        Property().CloseWhenClickOutsideWindowRect = find_component<engine::RectTransform>("Content");
    }
};

// A window class without a template path of its own.
class NamelessWindow : public WindowUI {};

// A plain piece of UI rather than a window. Its delayed call captures this, so the call has to be
// cancelled when the panel is destroyed.
class Panel : public BaseUI {
public:
    int fired = 0;
    void Later(float seconds) {
        delay_call([this] { ++fired; }, seconds);
    }
};

class Effect : public BaseEffectUI {};

// The root stretches over its parent and its EmptyGraphic takes the touches that miss Content,
// which is 400 by 300. The two buttons are 100 wide with centres 200 apart, so a tap on one cannot
// hit the other. Glow starts with a sorting order of 3, the offset that the renderer test follows.
constexpr const char* kWindow = R"({"name": "W", "components": [
    {"type": "RectTransform", "properties": {"anchor_min": [0, 0], "anchor_max": [1, 1], "size": [0, 0]}},
    {"type": "EmptyGraphic"}],
  "children": [{"name": "Content", "components": [
      {"type": "RectTransform", "properties": {"size": [400, 300]}}, {"type": "Image"}],
    "children": [
      {"name": "Ok", "components": [{"type": "RectTransform", "properties": {"size": [100, 60],
        "anchored_position": [-100, -100]}}, {"type": "Image"}, {"type": "Button"}]},
      {"name": "Other", "components": [{"type": "RectTransform", "properties": {"size": [100, 60],
        "anchored_position": [100, -100]}}, {"type": "Image"}, {"type": "Button"}]},
      {"name": "Glow", "components": [{"type": "ParticleEffect", "properties": {"sorting_order": 3}}]}]}]})";

class WindowUITest : public WindowTest {
protected:
    WindowUITest() {
        // One template under five paths: the windows differ by class and path alone. "Test/Other"
        // is no class's default and is opened by naming it.
        for (const char* path : {"Prefab/UI/Test/Journal", "Prefab/UI/Test/Plain", "Prefab/UI/Test/Surviving",
                                 "Prefab/UI/Test/Outside", "Prefab/UI/Test/Other"})
            templates[path] = kWindow;
        templates["Prefab/UI/Test/Panel"] = R"({"name": "Panel", "children": [{"name": "Inner"}]})";
    }
    template <class T>
    T* OpenAndSettle(UILayer layer = UILayer::Common) {
        // Waits for at most 200 frames, about 2 s at 0.01 s a frame, while the common animation
        // needs 0.51 s. If the window does not open in time the test is marked as failed, but the
        // pointer is still returned.
        T* window = ui->OpenWindow<T>(layer);
        EXPECT_TRUE(RunUntil([&] { return window->State() == WindowUI::WindowState::Opened; }, 200, kFrame));
        return window;
    }
    bool Registered(const WindowUI* window) const {
        // Only addresses are compared and the window itself is not read, so this may be asked
        // after the window has been destroyed.
        auto all = ui->AllWindow();
        return std::find(all.begin(), all.end(), window) != all.end();
    }

    // The changes kept look-ups are driven through: `pick` chooses the window a close or a destroy
    // takes, and the removed path and the frames run are drawn from `random`.
    enum class Change {
        OpenPlain,
        OpenJournal,
        OpenNamelessAtPlain,
        Close,
        Destroy,
        RemovePath,
        RunFrames,
        None
    };
    void Apply(Change change, std::mt19937& random, const std::function<WindowUI*()>& pick) {
        switch (change) {
            case Change::OpenPlain:
                ui->OpenWindow<PlainWindow>(UILayer::Common);
                break;
            case Change::OpenJournal:
                ui->OpenWindow<JournalWindow>(UILayer::Common);
                break;
            case Change::OpenNamelessAtPlain:
                ui->OpenWindowWithPath<NamelessWindow>("Test/Plain", UILayer::Common);
                break;
            case Change::Close:
                // The pick answers null when no window is there, and the step then changes
                // nothing.
                if (WindowUI* window = pick()) window->Close();
                break;
            case Change::Destroy:
                // Destroys the node directly instead of closing the window, so a kept look-up has
                // to notice a window that vanished without a close.
                if (WindowUI* window = pick()) engine.Destroy(window->GetObject());
                break;
            case Change::RemovePath:
                // An odd draw removes the plain path, an even one the journal path. The path may
                // have no window at that moment.
                ui->RemoveWindow(random() % 2 ? "Test/Plain" : "Test/Journal");
                break;
            case Change::RunFrames:
                // Draws 0 to 29 frames, at most 0.29 s. That can finish a close of 0.2 s or leave
                // it halfway, while an animated opening of 0.51 s needs more than one such step.
                RunFrames(static_cast<int>(random() % 30), kFrame);
                break;
            case Change::None:
                break;
        }
    }
};

TEST_F(WindowUITest, OpensByClassOnItsLayerAndReusesTheOpenWindow) {
    StartUI();
    BIManager& bi = StartAnalytics();
    auto* window = ui->OpenWindow<JournalWindow>(UILayer::Common);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->GetObject().Parent(), &Layer(UILayer::Common));
    EXPECT_EQ(window->WindowPath(), "Test/Journal");
    EXPECT_EQ(window->State(), WindowUI::WindowState::OpenAnimation);
    EXPECT_EQ(ui->FindWindow<JournalWindow>("Test/Journal"), window);
    EXPECT_EQ(ui->FindWindow<JournalWindow>(""), window);
    // A look-up has to match the class as well as the path: the window here is a JournalWindow but
    // not a PlainWindow.
    EXPECT_EQ(ui->FindWindow<PlainWindow>("Test/Journal"), nullptr);
    RunUntil([&] { return window->State() == WindowUI::WindowState::Opened; }, 200, kFrame);
    EXPECT_EQ(Plays("sfx_panel_in"), 1);
    // Taken once the first opening is over, so that a record added by the second call would show.
    const size_t records = bi.RecordCount();

    EXPECT_EQ(ui->OpenWindow<JournalWindow>(UILayer::Common), window);
    RunFrames(5, kFrame);
    EXPECT_EQ(*window->journal, (std::vector<std::string>{"create", "open"}));
    EXPECT_EQ(Plays("sfx_panel_in"), 1) << "a second open of an open window plays nothing";
    EXPECT_EQ(bi.RecordCount(), records) << "and records nothing";
    auto packed = bi.PackBI();
    ASSERT_FALSE(packed.empty());
    EXPECT_EQ(packed.back().EventType, "WindowOpened");
    EXPECT_EQ(packed.back().Target, "Common/W") << "the window's node under its parent";
}

TEST_F(WindowUITest, SortingOrderRisesInStepsOf100PerLayer) {
    StartUI();
    const int L = LayerOrder(UILayer::Common);
    auto* a = ui->OpenWindowWithPath<PlainWindow>("Test/Plain", UILayer::Common);
    auto* b = ui->OpenWindowWithPath<JournalWindow>("Test/Journal", UILayer::Common);
    auto* notice = ui->OpenWindowWithPath<PlainWindow>("Test/Other", UILayer::Notice);
    EXPECT_EQ(a->SortingOrder, L + 100);
    // A new window goes 100 above the highest one that counts in its layer: the first gets L + 100
    // and this one L + 200.
    EXPECT_EQ(b->SortingOrder, L + 200);
    EXPECT_EQ(notice->SortingOrder, LayerOrder(UILayer::Notice) + 100) << "each layer counts on its own";
    EXPECT_EQ(a->GetObject().GetComponent<engine::Canvas>()->SortingOrder(), L + 100);
    EXPECT_TRUE(a->GetObject().GetComponent<engine::Canvas>()->OverrideSorting());
    EXPECT_EQ(ui->GetWindowMaxSortingOrder(UILayer::Common), L + 200);

    // At 0.6 s both windows are open, the animated one after 0.51 s, so the close below starts
    // from an open window and plays its animation.
    RunFrames(60, kFrame);
    b->Close();
    EXPECT_EQ(ui->GetWindowMaxSortingOrder(UILayer::Common), L + 100) << "a closing window no longer counts";
    ASSERT_TRUE(RunUntil([&] { return !Registered(b); }, 200, kFrame));
    auto* c = ui->OpenWindowWithPath<SurvivingWindow>("Test/Surviving", UILayer::Common);
    // With b gone the highest order left is L + 100, so its old place at L + 200 is given out
    // again.
    EXPECT_EQ(c->SortingOrder, L + 200);

    // Opening again lifts a window above its own earlier order.
    RunFrames(5, kFrame);
    // Hidden first, because opening a window that is already open changes nothing. The highest
    // order is then L + 200, held by c, which puts a at L + 300.
    a->Hide();
    ui->OpenWindowWithPath<PlainWindow>("Test/Plain", UILayer::Common);
    EXPECT_EQ(a->SortingOrder, L + 300);
}

TEST_F(WindowUITest, RenderersKeepTheirOffsetAndEffectsDrawAboveLayers) {
    StartUI();
    auto* window = ui->OpenWindowWithPath<PlainWindow>("Test/Plain", UILayer::Common);
    auto* glow = window->GetObject().Find("Content/Glow")->GetComponent<engine::ParticleEffect>();
    EXPECT_EQ(glow->SortingOrder(), 3 + LayerOrder(UILayer::Common) + 100);
    RunFrames(5, kFrame);
    window->Hide();
    ui->OpenWindowWithPath<PlainWindow>("Test/Plain", UILayer::Common);
    RunFrames(5, kFrame);
    // A hidden window's own earlier order still counts, so the three openings give 100, 200 and
    // 300 above the layer.
    window->Hide();
    ui->OpenWindowWithPath<PlainWindow>("Test/Plain", UILayer::Common);
    EXPECT_EQ(window->SortingOrder, LayerOrder(UILayer::Common) + 300);
    // The offset of 3 is added to the window's current order, not to the renderer's last one.
    // Adding up the three orders would give 603 above the layer instead of 303.
    EXPECT_EQ(glow->SortingOrder(), 3 + LayerOrder(UILayer::Common) + 300);

    auto* effect = ui->CreateUI<Effect>(std::string("Test/Panel"), &Layer(UILayer::Common), nullptr);
    // This canvas is added after the effect was created, so the calls below have to reach canvases
    // that were not there at creation.
    auto& inner_canvas = effect->GetObject().Find("Inner")->AddComponent<engine::Canvas>();
    effect->AboveLayer(UILayer::Block);
    EXPECT_EQ(inner_canvas.SortingOrder(), BaseEffectUI::TopSortingOrder);
    effect->AboveLayer(UILayer::Common);
    // Above the Common layer means the order of the CommonUIEffect layer, while the Block layer
    // above led to the fixed top order.
    EXPECT_EQ(inner_canvas.SortingOrder(), LayerOrder(UILayer::CommonUIEffect));
    effect->BindWindow(*window);
    // Binding takes over the window's own order without adding a step.
    EXPECT_EQ(inner_canvas.SortingOrder(), window->SortingOrder);
}

TEST_F(WindowUITest, OnePathServesOneWindow) {
    StartUI();
    auto* first = OpenAndSettle<PlainWindow>();
    EXPECT_EQ(ui->OpenWindowWithPath<PlainWindow>("Test/Plain", UILayer::Common), first);
    // Another class under the same path replaces the entry; the old window's close leaves it alone.
    auto* other = ui->OpenWindowWithPath<NamelessWindow>("Test/Plain", UILayer::Common);
    ASSERT_NE(other, nullptr);
    // The two classes are siblings, so the pointers can be compared only after both are turned
    // into their common base.
    EXPECT_NE(static_cast<WindowUI*>(other), static_cast<WindowUI*>(first));
    EXPECT_EQ(ui->FindWindow<NamelessWindow>("Test/Plain"), other);
    EXPECT_EQ(ui->FindWindow<PlainWindow>("Test/Plain"), nullptr);
    // The path now belongs to the other window. Removing the entry by path alone would take that
    // one away, and a failed removal would log the warning counted below.
    first->Close();
    RunFrames(5, kFrame);
    EXPECT_EQ(ui->FindWindow<NamelessWindow>("Test/Plain"), other);
    EXPECT_EQ(LogCount("not found window"), 0);
}

TEST_F(WindowUITest, EmptyPathWithoutAnOpenWindowIsAnError) {
    StartUI();
    // The class declares no default path, so opening it by class has no template to load. It
    // answers null, logs an error and leaves no entry behind.
    EXPECT_EQ(ui->OpenWindow<NamelessWindow>(UILayer::Common), nullptr);
    EXPECT_EQ(LogCount("Failed, window_path was null."), 1);
    EXPECT_TRUE(ui->AllWindow().empty());
    ui->RemoveWindow("Nowhere");
    EXPECT_EQ(LogCount("UIManager.RemoveWindow Warning: not found window [Nowhere]"), 1);
}

TEST_F(WindowUITest, WithoutLayerRootsOpeningAnswersNull) {
    StartUI(/*with_ui=*/false);
    EXPECT_EQ(ui->OpenWindow<JournalWindow>(UILayer::Common), nullptr);
    EXPECT_GE(LogCount("OpenWindow[Test/Journal] Failed"), 1);
    // The special windows and the cleanup have to get through without layer roots too, and so do
    // the frames that follow.
    EXPECT_EQ(ui->OpenCommonWindow(CommonWindow::Data{}), nullptr);
    EXPECT_EQ(ui->OpenWaitingWindow(0.f), nullptr);
    ui->CloseWaitingWindow();
    ui->OnCleanupScene();
    RunFrames(3, kFrame);
}

TEST_F(WindowUITest, MissingLayersFallBackToTheRootWithAWarning) {
    auto& canvas = *ui_root.GetComponent<engine::Canvas>();
    StartModule<ObjectPoolManager>();
    UIContext context;
    context.UIRoot = &canvas;
    // Only the Common layer gets a node of its own. The others fall back to the root, with one
    // warning for each, 8 in all, the one for Block among them.
    context.WindowUILayerDict[UILayer::Common] = layers[UILayer::Common];
    auto& manager = StartModule<UIManager>(ParamList{}, std::optional<UIContext>(context));
    EXPECT_EQ(manager.LayerRoot(UILayer::Common), layers[UILayer::Common]);
    EXPECT_EQ(manager.LayerRoot(UILayer::Block), &ui_root);
    EXPECT_EQ(
        LogCount("UIManager.Context.WindowUILayerDict: not found WindowLayer[Block], auto convert to UIRoot"),
        1);
    EXPECT_EQ(LogCount("auto convert to UIRoot"), 8);
}

TEST_F(WindowUITest, FrameworkStartsWithoutAUI) {
    // The manager exists even with no UI context. Opening then answers null, and its per-frame
    // work has to run without layers.
    StartFramework();
    ASSERT_NE(framework->UIManager(), nullptr);
    EXPECT_EQ(framework->UIManager()->OpenWindow<JournalWindow>(UILayer::Common), nullptr);
    RunFrames(3, kFrame);
}

TEST_F(WindowUITest, OpenWindowsTickEveryFifthOfASecondWithTheWholeElapsedTime) {
    StartUI();
    auto* window = OpenAndSettle<PlainWindow>();
    int ui_ticks = 0;
    ui->OnUITickCallback.Connect([&](float) { ++ui_ticks; });
    // Drops the ticks from the time before the callback was connected, so that both counts start
    // from zero together.
    window->ticks.clear();
    RunFrames(100, 0.01f);  // one second
    // Ticks 0.2 s apart fit five times into the second. If rounding makes a tick wait for a 21st
    // frame, four of them take 84 frames and a fifth would need 105, so four is accepted as well.
    EXPECT_GE(window->ticks.size(), 4u);
    EXPECT_LE(window->ticks.size(), 5u);
    for (float t : window->ticks) EXPECT_GE(t, 0.2f - 1e-4f);
    EXPECT_EQ(static_cast<size_t>(ui_ticks), window->ticks.size());

    window->ticks.clear();
    RunFrames(1, 0.5f);
    ASSERT_EQ(window->ticks.size(), 1u) << "a long frame gives one tick, not two";
    EXPECT_NEAR(window->ticks[0], 0.5f, 0.02f);
    window->Hide();
    window->ticks.clear();
    // Half a second is long enough for two ticks if the hidden window were still counted.
    RunFrames(50, 0.01f);
    EXPECT_TRUE(window->ticks.empty()) << "only open windows tick";
}

TEST_F(WindowUITest, SceneCleanupClosesWhatDoesNotSurvive) {
    StartUI();
    auto* plain = OpenAndSettle<PlainWindow>();
    auto* surviving = OpenAndSettle<SurvivingWindow>();
    // The third argument says whether the UI outlives a scene cleanup, and the last is added to
    // the layer's order, here 5. Both are made from the same path, so a root UI is not limited to
    // one for each path as windows are.
    auto* hud = ui->CreateRootUI<Panel>("Test/Panel", UILayer::SceneUI, false, 5);
    auto* kept = ui->CreateRootUI<Panel>("Test/Panel", UILayer::SceneUI, true, 0);
    ASSERT_NE(hud, nullptr);
    EXPECT_EQ(hud->GetObject().GetComponent<engine::Canvas>()->SortingOrder(),
              LayerOrder(UILayer::SceneUI) + 5);
    EXPECT_EQ(ui->AllRootUI().size(), 2u);
    // The Ref turns false when its target is destroyed, which the bare pointer could not tell. The
    // journal is shared for the same reason: it is read after the window has gone.
    engine::Ref<Panel> hud_ref(hud);
    auto plain_journal = plain->journal;

    ui->OnCleanupScene();
    EXPECT_EQ(plain->State(), WindowUI::WindowState::CloseAnimation);
    EXPECT_TRUE(Registered(plain)) << "closing is not immediate";
    // A window without animation closes on the second frame, so five are enough. The surviving one
    // must still be open after them.
    RunFrames(5, kFrame);
    EXPECT_FALSE(Registered(plain));
    EXPECT_EQ(plain_journal->back(), "close");
    EXPECT_TRUE(Registered(surviving));
    EXPECT_EQ(surviving->State(), WindowUI::WindowState::Opened);
    EXPECT_FALSE(hud_ref);
    EXPECT_EQ(ui->AllRootUI(), (std::vector<BaseUI*>{kept}));
}

TEST_F(WindowUITest, CommonAnimationOpensAfterItsStepsAndClosesAfterTheScale) {
    StartUI();
    auto* window = ui->OpenWindow<JournalWindow>(UILayer::Common);
    engine::Object* content = window->GetObject().Find("Content");
    // No code here sets this property, so it was filled in from the node named Content.
    ASSERT_EQ(window->Property().CommonAnimationTransform.Get(), content);
    EXPECT_TRUE(window->GetObject().ActiveSelf()) << "an animated window shows at once";
    // The window is active from the start but cannot be seen yet: its content has scale 0 and its
    // group alpha 0.
    EXPECT_FLOAT_EQ(content->GetTransform().LocalScale().x, 0.f);
    auto* group = window->GetObject().GetComponent<engine::CanvasGroup>();
    ASSERT_NE(group, nullptr);
    EXPECT_FLOAT_EQ(group->Alpha(), 0.f);
    // 0.13 + 0.17 + 0.13 + 0.08 s: still opening at 0.50 s, open by 0.52 s.
    RunFrames(50, kFrame);
    EXPECT_EQ(window->State(), WindowUI::WindowState::OpenAnimation);
    EXPECT_EQ(*window->journal, (std::vector<std::string>{"create"}));
    // The three scale steps end at 0.43 s, and the hold of 0.08 s puts the open state at 0.51 s.
    // At 0.50 s the scale is therefore final while the state still says opening.
    EXPECT_NEAR(content->GetTransform().LocalScale().x, 1.f, 1e-3f) << "the hold at the final scale";
    RunFrames(2, kFrame);
    EXPECT_EQ(window->State(), WindowUI::WindowState::Opened);
    EXPECT_EQ(*window->journal, (std::vector<std::string>{"create", "open"}));
    EXPECT_FLOAT_EQ(group->Alpha(), 1.f);

    auto journal = window->journal;
    window->Close();
    EXPECT_EQ(Plays("sfx_panel_out"), 1);
    // The close scale takes 0.2 s: 19 frames reach 0.19 s with the window still registered, and
    // two more reach 0.21 s.
    RunFrames(19, kFrame);
    EXPECT_EQ(window->State(), WindowUI::WindowState::CloseAnimation);
    EXPECT_TRUE(Registered(window));
    RunFrames(2, kFrame);
    EXPECT_FALSE(Registered(window)) << "removed when the 0.2 s scale ends";
    EXPECT_EQ(journal->back(), "close");
}

TEST_F(WindowUITest, PlainWindowOpensAndClosesOnTheSecondDelayedCallPass) {
    StartUI();
    auto* window = ui->OpenWindow<PlainWindow>(UILayer::Common);
    // Without the animation the node stays inactive until the window is open, so it does not show
    // half ready.
    EXPECT_FALSE(window->GetObject().ActiveSelf());
    // One pass over the delayed calls is not enough: the state changes on the second, for opening
    // and closing alike.
    RunFrames(1, kFrame);
    EXPECT_EQ(window->State(), WindowUI::WindowState::OpenAnimation);
    RunFrames(1, kFrame);
    EXPECT_EQ(window->State(), WindowUI::WindowState::Opened);
    EXPECT_TRUE(window->GetObject().ActiveSelf());
    EXPECT_NE(window->GetObject().GetComponent<engine::GraphicRaycaster>(), nullptr);
    window->Close();
    RunFrames(1, kFrame);
    EXPECT_TRUE(Registered(window));
    RunFrames(1, kFrame);
    EXPECT_FALSE(Registered(window));
}

TEST_F(WindowUITest, ClosingWhileOpeningSkipsTheOpenAndTheCloseSound) {
    StartUI();
    for (bool animated : {true, false}) {
        SCOPED_TRACE(animated ? "animated" : "plain");
        played.clear();
        JournalWindow* window = animated ? ui->OpenWindow<JournalWindow>(UILayer::Common)
                                         : ui->OpenWindow<PlainWindow>(UILayer::Common);
        auto journal = window->journal;
        // One frame leaves both kinds still opening, as the plain window opens on the second.
        RunFrames(1, kFrame);
        window->Close();
        EXPECT_EQ(Plays("sfx_panel_out"), 0) << "sounds are held while a window opens";
        // Three frames are 0.03 s, far less than the 0.2 s of a close animation, so the window can
        // be gone in time only if that animation is skipped.
        ASSERT_TRUE(RunUntil([&] { return !Registered(window); }, 3, kFrame)) << "no close animation runs";
        EXPECT_EQ(*journal, (std::vector<std::string>{"create", "close"}));
        // These 0.6 s outlast a whole opening, so the first case has run out before the next one
        // begins.
        RunFrames(60, kFrame);
    }
}

TEST_F(WindowUITest, ReopeningDuringTheCloseAnimationEndsAtTheScaleItHadThen) {
    StartUI();
    auto* window = OpenAndSettle<JournalWindow>();
    engine::Object* content = window->GetObject().Find("Content");
    window->Close();
    RunFrames(18, kFrame);  // past the back ease's first overshoot
    // The close is at 0.18 s of its 0.2 s here. This scale is kept because the reopening takes it
    // as its goal.
    const float scale_at_reopen = content->GetTransform().LocalScale().x;
    EXPECT_LT(scale_at_reopen, 1.f);
    // A closing window is still registered under its path, so opening it gives back the same
    // object and no new one is created.
    EXPECT_EQ(ui->OpenWindow<JournalWindow>(UILayer::Common), window);
    EXPECT_EQ(window->State(), WindowUI::WindowState::OpenAnimation);
    // Long enough for both the 0.51 s opening and the 0.02 s that were left of the close. A close
    // that was still pending would have removed the window by now.
    RunFrames(80, kFrame);
    EXPECT_EQ(window->State(), WindowUI::WindowState::Opened);
    EXPECT_TRUE(Registered(window)) << "the pending close did nothing";
    // The scale animation returns to the scale found when it is loaded, and that was the shrinking
    // one rather than 1.
    EXPECT_NEAR(content->GetTransform().LocalScale().x, scale_at_reopen, 1e-4f);
    // There is no second "create", since the object was reused, and no "close", since the close
    // was overtaken.
    EXPECT_EQ(*window->journal, (std::vector<std::string>{"create", "open", "open"}));
}

TEST_F(WindowUITest, DoubleClickWithinAFifthOfASecondCountsOnce) {
    StartUI();
    auto* window = OpenAndSettle<PlainWindow>();
    const std::string ok = PathOf(*window->GetObject().Find("Content/Ok"));
    const std::string other = PathOf(*window->GetObject().Find("Content/Other"));
    struct Case {
        std::uint64_t gap_ms;
        int expected;
    };
    // The limit is 200 ms and a gap of exactly that length counts: 199 ms gives one click, 200 ms
    // gives two.
    for (const Case& c : {Case{150, 1}, Case{199, 1}, Case{200, 2}, Case{250, 2}}) {
        SCOPED_TRACE(c.gap_ms);
        window->ok_clicks = 0;
        // A full second parts this case from the last tap of the one before, which would otherwise
        // swallow the first tap here.
        clock.Advance(1000);
        Tap(ok);
        clock.Advance(c.gap_ms);
        Tap(ok);
        EXPECT_EQ(window->ok_clicks, c.expected);
    }
    // Separate buttons have separate timers.
    clock.Advance(1000);
    window->ok_clicks = window->other_clicks = 0;
    RunFrames(3, kFrame);  // earlier click sounds are over, so each new one is heard as a start
    played.clear();
    Tap(ok);
    // With the three frames below this stays well under 200 ms, so a timer shared by both buttons
    // would swallow the second tap.
    clock.Advance(50);
    RunFrames(3, kFrame);
    Tap(other);
    EXPECT_EQ(window->ok_clicks, 1);
    EXPECT_EQ(window->other_clicks, 1);
    EXPECT_EQ(Plays("sfx_button_s"), 2);
}

TEST_F(WindowUITest, ClickWhileOpeningRunsTheCallbackWithoutSound) {
    StartUI();
    auto* window = ui->OpenWindow<JournalWindow>(UILayer::Common);
    // At 0.3 s the opening, which takes 0.51 s, is still running.
    RunFrames(30, kFrame);
    ASSERT_EQ(window->State(), WindowUI::WindowState::OpenAnimation);
    // Presses the button component itself, so the result does not depend on what a touch could
    // reach during the animation.
    window->GetObject().Find("Content/Ok")->GetComponent<engine::Button>()->Press();
    EXPECT_EQ(window->ok_clicks, 1);
    EXPECT_EQ(Plays("sfx_button_s"), 0);
}

TEST_F(WindowUITest, ClickUnderAHigherCanvasIsNotDelivered) {
    StartUI();
    auto* below = OpenAndSettle<PlainWindow>(UILayer::Common);
    const std::string ok = PathOf(*below->GetObject().Find("Content/Ok"));
    auto* cover = OpenAndSettle<SurvivingWindow>(UILayer::Notice);  // full-screen, higher layer
    // Both windows use the same template, so the cover's own Ok button lies at the tapped point
    // and counts the click instead.
    Tap(ok);
    EXPECT_EQ(below->ok_clicks, 0);
    EXPECT_EQ(cover->ok_clicks, 1) << "the top window took the touch";
    cover->Close();
    RunFrames(5, kFrame);
    clock.Advance(1000);
    Tap(ok);
    EXPECT_EQ(below->ok_clicks, 1);
}

TEST_F(WindowUITest, ClickOutsideTheRectClosesOnlyAnOpenWindow) {
    StartUI();
    auto* window = ui->OpenWindow<OutsideWindow>(UILayer::Common);
    const engine::Rect screen = window->GetObject().GetComponent<engine::RectTransform>()->WorldRect();
    // The template's root fills the screen, so a point 20 in from its corner is on the window but
    // far from the centred Content.
    const engine::Vector2 outside{screen.x + 20.f, screen.y + 20.f};  // on the window's blocker only
    input->Tap(outside);
    RunFrames(1, kFrame);
    EXPECT_EQ(window->State(), WindowUI::WindowState::OpenAnimation) << "ignored while opening";
    ASSERT_TRUE(RunUntil([&] { return window->State() == WindowUI::WindowState::Opened; }, 200, kFrame));
    input->Tap(screen.Center());
    RunFrames(1, kFrame);
    EXPECT_EQ(window->State(), WindowUI::WindowState::Opened);
    bool allow = false;
    // The callback can veto the close by answering false. It captures the flag by reference, so
    // changing the flag below is enough.
    window->Property().ClickOutsideWindowRectCallback = [&] { return allow; };
    input->Tap(outside);
    RunFrames(1, kFrame);
    EXPECT_EQ(window->State(), WindowUI::WindowState::Opened) << "the callback kept it";
    allow = true;
    input->Tap(outside);
    RunFrames(1, kFrame);
    EXPECT_EQ(window->State(), WindowUI::WindowState::CloseAnimation);
}

TEST_F(WindowUITest, DestroyingAPanelCancelsItsDelayedCalls) {
    StartUI();
    auto* window = OpenAndSettle<PlainWindow>();
    auto* panel = ui->CreateUI<Panel>(std::string("Test/Panel"), &window->GetObject(), window);
    // The call with no delay runs within the next three frames, while the one at 0.5 s is still
    // waiting when the panel is destroyed.
    panel->Later(0.f);
    panel->Later(0.5f);
    EXPECT_EQ(panel->PendingDelayCallCount(), 2);
    RunFrames(3, kFrame);
    EXPECT_EQ(panel->fired, 1);
    EXPECT_EQ(panel->PendingDelayCallCount(), 1) << "a call that ran leaves the set";
    // The manager's count can hold calls of other UI too, so the test looks for a drop of one
    // instead of zero.
    const int pending = ui->PendingDelayCallCount();
    BaseUI::Destroy(panel, false);
    EXPECT_EQ(ui->PendingDelayCallCount(), pending - 1);
    RunFrames(80, kFrame);
    EXPECT_EQ(panel->fired, 1);
}

TEST_F(WindowUITest, ChildrenOnExistingNodesKeepTheirObjects) {
    StartUI();
    struct Parent : BaseUI {
        Panel* on_node = nullptr;
        Panel* from_template = nullptr;
        void on_create() override {
            // With one argument the panel goes onto a child node that is already there. With a
            // template path and a parent, as in the next call, a new node is made, which the panel
            // then owns.
            on_node = create_ui<Panel>("Inner");
            from_template = create_ui<Panel>(std::string("Test/Panel"), &GetObject());
        }
    };
    auto* parent = ui->CreateUI<Parent>(std::string("Test/Panel"), &Layer(UILayer::Common), nullptr);
    ASSERT_NE(parent->on_node, nullptr);
    ASSERT_NE(parent->from_template, nullptr);
    EXPECT_EQ(parent->on_node->RootUI(), parent);
    // These watch the nodes, so they can be asked after the destroy: the node that was there
    // before stays, the one made from the template goes.
    engine::Ref<engine::Object> kept(&parent->on_node->GetObject());
    engine::Ref<engine::Object> lost(&parent->from_template->GetObject());
    BaseUI::Destroy(parent, false);
    RunFrames(1, kFrame);
    EXPECT_TRUE(kept);
    EXPECT_FALSE(lost);
}

TEST_F(WindowUITest, SimplePathNamesTheWindowOnceMore) {
    StartUI();
    engine::Object& shop = root.CreateChild("Shop");
    // The component is added by hand and not opened by the manager: the path functions need only a
    // window above the button.
    shop.AddComponent<PlainWindow>();
    engine::Object& ok = shop.CreateChild("Content").CreateChild("Bottom").CreateChild("Ok");
    auto& button = ok.AddComponent<engine::Button>();
    // The full path runs through Content, which the short form leaves out.
    EXPECT_EQ(BaseUI::simple_path(&button), "Shop/Bottom/Ok");
    EXPECT_EQ(BaseUI::relative_path(&button), "Shop/Content/Bottom/Ok");
    EXPECT_EQ(BaseUI::simple_path(nullptr), "");
}

TEST_F(WindowUITest, PortraitsFallBackToTheDefaultSprite) {
    StartUI();
    auto atlas = engine::SpriteAtlas::Parse(
        R"({"Sprites": [{"Name": "portrait_1", "Rect": [0, 0, 8, 8]}, {"Name": "portrait_frame_1", "Rect": [8, 0, 8, 8]},
                        {"Name": "chef", "Rect": [16, 0, 8, 8]}]})",
        "PortraitAtlas");
    ASSERT_TRUE(atlas);
    // Any other atlas name gives null, which the look-ups for "Missing" below rely on.
    ui->SetAtlasLoader([&](const std::string& name) { return name == "PortraitAtlas" ? atlas : nullptr; });
    EXPECT_EQ(ui->GetPortrait("chef")->Name, "chef");
    EXPECT_EQ(ui->GetPortrait("nobody")->Name, "portrait_1");
    EXPECT_EQ(ui->GetFrame("nobody")->Name, "portrait_frame_1");
    // The unknown name was missed twice, once as a portrait and once as a frame. Both misses are
    // logged although a default sprite is returned.
    EXPECT_EQ(LogCount("UIManager.FindSprite Error: not found Sprite: nobody in PortraitAtlas"), 2);
    EXPECT_EQ(ui->FindSprite("Missing", "x", false), nullptr);
    EXPECT_EQ(ui->FindSprite("Missing", "x", true), nullptr);
    // Both calls answer null, but they leave one error between them.
    EXPECT_EQ(LogCount("UIManager.FindSprite Error: not found SpriteAtlas: Missing for x"), 1);
}

// A kept look-up answers what a fresh one does through seeded opens, closes, replacements of a path by
// another class, removals of paths and destroyed windows.
TEST_F(WindowUITest, AKeptWindowAnswersWhatAFreshLookUpDoesThroughSeededChanges) {
    StartUI();
    // These live through the whole loop, so what they keep from one step has to be right, or be
    // dropped, after the changes of the next.
    KeptWindow<PlainWindow> plain;
    KeptWindow<NamelessWindow> nameless_at_plain("Test/Plain");
    KeptWindow<JournalWindow> journal;
    // The path is given here because this class would otherwise look under its own default,
    // "Test/Journal".
    KeptWindow<JournalWindow> plain_as_journal("Test/Plain");  // a PlainWindow is a JournalWindow
    const auto check = [&] {
        EXPECT_EQ(plain.Find(ui), ui->FindWindow<PlainWindow>("Test/Plain"));
        EXPECT_EQ(nameless_at_plain.Find(ui), ui->FindWindow<NamelessWindow>("Test/Plain"));
        EXPECT_EQ(journal.Find(ui), ui->FindWindow<JournalWindow>("Test/Journal"));
        EXPECT_EQ(plain_as_journal.Find(ui), ui->FindWindow<JournalWindow>("Test/Plain"));
    };
    const auto any_window = [&]() -> WindowUI* {
        const std::vector<WindowUI*> all = ui->AllWindow();
        return all.empty() ? nullptr : all.front();
    };
    // A fixed seed gives the same draws on each run, so a failing step can be run again.
    std::mt19937 random(59);
    int found = 0;
    using enum Change;
    constexpr Change kChanges[] = {OpenPlain, OpenJournal, OpenNamelessAtPlain, Close,
                                   Destroy,   RemovePath,  RunFrames,           None};
    for (int step = 0; step < 200; ++step) {
        SCOPED_TRACE(step);
        const Change change = kChanges[random() % std::size(kChanges)];
        Apply(change, random, any_window);
        if (change == None) check();  // asked twice between changes: the second answer is the kept one
        check();
        found += plain.Find(ui) != nullptr;
    }
    // Without these bounds the comparison could pass on 200 steps that gave the same answer
    // throughout.
    EXPECT_GT(found, 20) << "the plain window was found along the way";
    EXPECT_LT(found, 180) << "and it was gone along the way";
}

// Whether a few windows are all absent answers what fresh look-ups do through seeded opens, closes,
// replacements of a path by another class, removals of paths and destroyed windows, asked once or
// more between changes.
TEST_F(WindowUITest, AKeptAbsenceAnswersWhatFreshLookUpsDoThroughSeededChanges) {
    StartUI();
    KeptWindow<PlainWindow> plain;
    KeptWindow<JournalWindow> journal;
    KeptWindow<NamelessWindow> nameless_at_plain("Test/Plain");
    KeptAbsence absence;
    // The reference answer asks the manager anew for the same three windows that the kept absence
    // is given.
    const auto fresh = [&] {
        return !ui->FindWindow<PlainWindow>("Test/Plain") && !ui->FindWindow<JournalWindow>("Test/Journal") &&
               !ui->FindWindow<NamelessWindow>("Test/Plain");
    };
    std::mt19937 random(71);
    const auto any_window = [&]() -> WindowUI* {
        const std::vector<WindowUI*> all = ui->AllWindow();
        // Draws from the shared generator only when a window is there, so the later draws depend
        // on what was open.
        return all.empty() ? nullptr : all[random() % all.size()];
    };
    EXPECT_TRUE(absence.AllAbsent(nullptr, plain, journal, nameless_at_plain)) << "no window manager";
    using enum Change;
    // Destroy stands in the list twice and is drawn in 2 of 9 cases on average. That clears
    // windows more often, so that all three are absent at times.
    constexpr Change kChanges[] = {OpenPlain, OpenJournal, OpenNamelessAtPlain, Close, Destroy,
                                   Destroy,   RemovePath,  RunFrames,           None};
    int absent = 0;
    for (int step = 0; step < 300; ++step) {
        SCOPED_TRACE(step);
        Apply(kChanges[random() % std::size(kChanges)], random, any_window);
        // One to three asks in a row, so both the first answer after a change and the repeated
        // ones are compared.
        const int asks = 1 + static_cast<int>(random() % 3);
        for (int ask = 0; ask < asks; ++ask)
            ASSERT_EQ(absence.AllAbsent(ui, plain, journal, nameless_at_plain), fresh()) << "ask " << ask;
        absent += fresh();
    }
    // Both outcomes have to turn up in more than 30 of the 300 steps, or the comparison would show
    // little.
    EXPECT_GT(absent, 30) << "they were all absent along the way";
    EXPECT_LT(absent, 270) << "and some were there along the way";
}

}  // namespace
}  // namespace vexa::testing
