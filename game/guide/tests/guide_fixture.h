#pragma once
// The tutorial subsystem started on a UI with its nine layers, over the shipped tables with guide
// tables of the test's own, and a level scene played on them without a kitchen, guests or windows:
// the test raises the level's events itself and touches the overlays at screen points.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/canvas.h"
#include "engine/file_system.h"
#include "engine/object_template.h"
#include "engine/rect_transform.h"
#include "engine/ui_components.h"
#include "engine/ui_input.h"
#include "framework/gamedata/game_data_layout.h"
#include "framework/localize/localize_text_label.h"
#include "framework/services/object_pool_manager.h"
#include "framework/testing/window_test_support.h"
#include "framework/ui/ui_manager.h"
#include "game/guide/game_guide_manager.h"
#include "game/guide/guide_manager.h"
#include "game/guide/registration.h"
#include "game/model/game_event_manager.h"
#include "game/model/restaurant_share_data.h"
#include "game/model/zarn_sublevel.h"
#include "game/restaurant/restaurant_scene.h"
#include "game/testing/editable_tables.h"
#include "game/testing/ui_test_helpers.h"
#include "game/testing/zarn_manager_fixture.h"

namespace game::testing {

// Rows of the guide tables, every column given, as the shipped file writes them.
inline nlohmann::json GuideGroup(int id, GameGuideEventType trigger, std::vector<std::string> value,
                                 std::function<void(nlohmann::json&)> more = {}) {
    nlohmann::json row = {{"AreaList", nlohmann::json::array()}, {"BlackAreaList", nlohmann::json::array()},
                          {"FailedType", 0},         {"FoodList", nlohmann::json::array()},
                          {"Id", id},                {"IsNeedResetTime", false},
                          {"PassType", 0},           {"SupportBoostList", nlohmann::json::array()},
                          {"TriggerType", static_cast<int>(trigger)}, {"TriggerValue", value}};
    if (more) more(row);
    return row;
}
inline nlohmann::json GuideStep(int group, int step, GameGuideEventType finish,
                                std::function<void(nlohmann::json&)> more = {}) {
    nlohmann::json row = {{"ActionParm1", ""},      {"ActionType", 0},          {"AllowDoubleClick", false},
                          {"DelayEndTime", 0},      {"DialogKey", ""},          {"DialogPos", nlohmann::json::array()},
                          {"FinishParm1", ""},      {"FinishType", static_cast<int>(finish)},
                          {"FixedDuration", 0},     {"FreeClick", false},       {"GroupId", group},
                          {"HasArrow", false},      {"HasMask", false},         {"HoleBindType", 0},
                          {"HoleBindValue", 0},     {"HoleGradient", 20},       {"HoleMarginPos", nlohmann::json::array()},
                          {"HoleRadius", 0},        {"IsTransparentMask", false}, {"StartBIEvent", ""},
                          {"StepId", step}};
    if (more) more(row);
    return row;
}
inline void Action(nlohmann::json& row, GameGuideStepActionType action, std::string parm = "") {
    row["ActionType"] = static_cast<int>(action);
    row["ActionParm1"] = std::move(parm);
}
// A dimming mask with a hole of `radius` at a canvas point (the screen's middle is 0, 0).
inline void Hole(nlohmann::json& row, int x, int y, int radius) {
    row["HasMask"] = true;
    row["HoleMarginPos"] = {x, y};
    row["HoleRadius"] = radius;
}

class GuideTest : public ZarnManagerTest {
public:
    // A change to a level row of the first restaurant, before StartGuides.
    nlohmann::json& LevelRow(int level_id) { return map1_tables.Row("Level", "LevelId", level_id); }
    void MarkDone(int guide_id) { Cook().GameGuideData().Set(std::to_string(guide_id), true); }

protected:
    static constexpr float kFrame = 0.05f;

    GuideTest() {
        engine::RegisterUiComponents();
        vexa::RegisterWindowComponents();
        vexa::RegisterLocalizeTextLabelComponent();
        RegisterGuideComponents();
        ui_tree = vexa::testing::MakeLayeredUI(root.CreateChild("UIRoot"));
        input = ui_tree.input;
        install_data_layout = [this](vexa::FrameworkContext& context) {
            InstallLayeredUiContext(context, ui_tree, root);
        };
    }

    // The tables with `groups` and `steps` as the guide tables, the progression, and the tutorial.
    void StartGuides(nlohmann::json groups, nlohmann::json steps) {
        overrides["Config/Common/gameguide"] =
            nlohmann::json{{"GameGuideGroup", std::move(groups)}, {"GameGuideStep", std::move(steps)}}.dump();
        map1_tables.HandOver(overrides);
        hub = &StartZarnWithHub();
        framework->UIManager()->GetObjectPoolManager()->SetTemplateLoader([](const std::string& path) {
            std::string error;
            auto text = engine::files::ReadAllText(std::string(QB_DATA_DIR) + "/" + path + ".prefab");
            auto parsed = text ? engine::ObjectTemplate::Parse(*text, path, &error) : nullptr;
            EXPECT_TRUE(parsed) << path << ": " << error;
            return parsed;
        });
        vexa::SubsystemContainer* container = framework->SubsystemContainer();
        engine.StartTask(*container, container->RegisterSubsystem<GuideManager>());
        ASSERT_TRUE(RunUntil([&] { return Guides() && Guides()->IsEnabled(); }))
            << "the tutorial's start did not end";
    }

    GuideManager* Guides() const { return framework->SubsystemContainer()->Subsystem<GuideManager>(); }
    GameGuideManager& Guide() const { return *Guides()->GameGuide(); }

    // Starts the level scene; without a target window its play (and LevelStart) begins at once.
    RestaurantScene& StartLevel(int level_id, std::function<void(RestaurantSceneParam&)> change = {}) {
        RestaurantSceneParam param;
        param.Sublevel = Sublevel(level_id);
        if (change) change(param);
        engine::Object& object = root.CreateChild("Level");
        scene = &object.AddComponent<RestaurantScene>();
        engine.StartTask(*scene, scene->Init(nullptr, {framework, param}));
        EXPECT_TRUE(RunUntil([&] { return scene->IsEnabled(); })) << "the level's start did not end";
        drive(*scene);
        return *scene;
    }
    // Leaves the level as a scene change does.
    void LeaveLevel() {
        const engine::Ref<engine::Object> object(&scene->GetObject());
        bool done = false;
        engine.StartTask(*scene, [](RestaurantScene* s, bool* d) -> engine::Task {
            co_await s->Cleanup();
            *d = true;
        }(scene, &done));
        ASSERT_TRUE(RunUntil([&] { return done; }));
        if (engine::Object* left = object.Get()) engine.Destroy(*left);
        RunFrames(1, kFrame);
        scene = nullptr;
    }
    RestaurantShareData& Data() { return scene->GetRestaurantShareData(); }

    void Frames(int n) { RunFrames(n, kFrame); }
    // A touch at a point of the canvas (the screen's middle is 0, 0), delivered in the next frame.
    void TouchCanvas(float x, float y) {
        input->Tap({540.f + x, 960.f + y});
        Frames(1);
    }
    // "event_name GuideID StepID" of every "GameGuideEvent" so far.
    std::vector<std::string> GuideEvents() const {
        std::vector<std::string> out;
        for (const auto& event : analytics.Events()) {
            if (event.name != "GameGuideEvent") continue;
            const auto* name = event.properties.Get<std::string>("event_name");
            const auto* id = event.properties.Get<std::int32_t>("GuideID");
            const auto* step = event.properties.Get<std::int32_t>("StepID");
            out.push_back((name ? *name : "?") + " " + std::to_string(id ? *id : 0) + " " +
                          std::to_string(step ? *step : 0));
        }
        return out;
    }
    // The saved done flag of a guide; none without an entry.
    std::optional<bool> DoneFlag(int id) {
        const bool* flag = Cook().GameGuideData().Find(std::to_string(id));
        return flag ? std::optional<bool>(*flag) : std::nullopt;
    }
    int LogCount(std::string_view fragment) const {
        int n = 0;
        for (const auto& line : log.Lines()) n += line.text.find(fragment) != std::string::npos;
        return n;
    }

    engine::UiInput* input = nullptr;
    EditableTables map1_tables{"Config/MapConfig/Map1Config/mapconfig"};
    GameEventManager* hub = nullptr;
    RestaurantScene* scene = nullptr;

private:
    vexa::testing::LayeredUI ui_tree;
};

}  // namespace game::testing
