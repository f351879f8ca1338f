#pragma once
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/file_system.h"
#include "engine/ui_text.h"
#include "framework/config/config_manager.h"
#include "framework/gamedata/common_storage.h"
#include "framework/gamedata/cook_storage.h"
#include "framework/gamedata/game_data_layout.h"
#include "framework/testing/window_test_support.h"
#include "framework/ui/ui_manager.h"
#include "game/liveops/activity_kinds.h"
#include "game/liveops/activity_window.h"
#include "game/liveops/inner_activity_manager.h"
#include "game/model/game_event_manager.h"
#include "game/model/services/live_ops_services.h"
#include "game/model/services/monetisation_services.h"
#include "game/model/zarn_manager.h"
#include "game/testing/live_ops_test_base.h"
#include "platform/analytics.h"
#include "platform/format.h"

namespace game::testing {

// A main window of an activity, from a small test template.
class TestActivityWindow : public ActivityWindow {
public:
    static constexpr std::string_view DefaultPrefabPath = "Test/ActivityMain";
};

// An activity kind with a main window, a scheduler slot and a settable progress, started under the
// manager beside its 22 kinds.
class WindowedActivity : public InnerActivity {
public:
    WindowedActivity() {
        _activity_name = "WindowedActivity";
        ActivityDebugDisplayName = "windowed";
    }
    vexa::UIManager* ui = nullptr;
    float progress = 0.f;
    std::string content_template;
    std::vector<vexa::BaseUI*> contents;

    ActivityWindow* OpenMainWindow() override {
        return ui ? ui->OpenWindow<TestActivityWindow>(vexa::UILayer::Common) : nullptr;
    }
    float SchedulerProgress() override { return progress; }
    bool IsShowScheduler() override { return true; }
    void InitSchedulerUI(const SchedulerUIInit& init) override {
        if (!content_template.empty())
            init(content_template, [this](vexa::BaseUI* panel) { contents.push_back(panel); });
    }
    using InnerActivity::open_activity;
};

// A started framework with the game's save layout, the shipped tables (any file replaceable), the
// event hub, the progression manager and the activity manager with its 22 kinds, a window manager
// over the shipped templates, and the analytics events kept in memory.
class LiveOpsTest : public LiveOpsTestBase<vexa::testing::WindowTest> {
protected:
    LiveOpsTest() {
        install_data_layout = &vexa::InstallGameDataLayout;
        templates["Prefab/UI/Test/ActivityMain"] = R"({"name": "ActivityMain", "components": [
            {"type": "RectTransform", "properties": {"size": [600, 800]}}],
            "children": [{"name": "Content", "components": [{"type": "RectTransform"}]}]})";
        templates["Prefab/UI/Test/SlotContent"] =
            R"({"name": "SlotContent", "components": [{"type": "RectTransform"}]})";
    }
    void SetUp() override {
        StartFramework();
        StartUI();
        modes_installation = services.Install<RestaurantModes>(modes);
        store_installation = services.Install<StoreService>(store);
    }

    // `params` is the manager's start parameter list (the kind makers).
    InnerActivityManager& StartManager(vexa::ParamList params = {}) {
        StartHubAndProgression();
        return StartActivityManager(std::move(params));
    }
    // The windowed kind, started under the manager.
    WindowedActivity& StartWindowed() {
        auto& kind = root.CreateChild("Windowed").AddComponent<WindowedActivity>();
        kind.ui = ui;
        engine.StartTask(kind, kind.Init(manager, {}));
        EXPECT_TRUE(RunUntil([&] { return kind.IsEnabled(); }));
        return kind;
    }

    vexa::CommonStorage& Common() { return *storage->Storage<vexa::CommonStorage>(); }
    std::uint64_t Now() const { return clock.UtcNowMs(); }

    // A rule of `duration_s` seconds with no conditions.
    static InnerActivityConfig Rule(int id, std::uint64_t duration_s, std::uint64_t interval_s = 0,
                                    bool reopen = false) {
        InnerActivityConfig rule;
        rule.Id = id;
        rule.OpenDuration = duration_s;
        rule.OpenInterval = interval_s;
        rule.EnableReopen = reopen;
        return rule;
    }
    // Gives the kind its rules and binds its records again, as its start does.
    static void SetRules(InnerActivity& kind, std::vector<InnerActivityConfig> rules) {
        kind.ConfigList = std::move(rules);
        kind.RefreshStorage();
    }
    static std::shared_ptr<vexa::ActivityDataStorage> Record(const InnerActivity& kind, int id) {
        const auto* found = kind.GroupStorage ? kind.GroupStorage->ActivityDataDict().Find(id) : nullptr;
        return found ? *found : nullptr;
    }
    static int Status(const InnerActivity& kind, int id) {
        const auto record = Record(kind, id);
        return record ? record->Status() : -100;
    }

    // The text of the label at `path` under `node`.
    static std::string Text(const engine::Object& node, const std::string& path) {
        const engine::Object* found = node.Find(path);
        const auto* label = found ? found->GetComponent<engine::RichTextLabel>() : nullptr;
        return label ? label->GetText() : "<none>";
    }
    // "ActivityName event_name [Reason] [auto]" of every activity event so far.
    std::vector<std::string> ActivityEvents() const {
        std::vector<std::string> out;
        for (const auto& event : analytics.Events()) {
            if (event.name != "ActivityEvent") continue;
            std::string line;
            if (const auto* name = event.properties.Get<std::string>("ActivityName")) line = *name;
            if (const auto* bi = event.properties.Get<std::string>("event_name")) line += " " + *bi;
            if (const auto* reason = event.properties.Get<std::string>("Reason")) line += " " + *reason;
            if (const auto* is_auto = event.properties.Get<bool>("IsAuto"); is_auto && *is_auto)
                line += " auto";
            out.push_back(line);
        }
        return out;
    }

    StoreService store;  // its purchase signal is raised by the tests
    vexa::ServiceRegistry::Installation store_installation;
};

}  // namespace game::testing
