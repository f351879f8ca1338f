#include "game/view/view_components.h"

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/log.h"
#include "engine/object_template.h"
#include "game/view/bm_font_scale.h"
#include "game/view/follow_ui.h"
#include "game/view/grid_point.h"
#include "game/view/link_path.h"
#include "game/view/link_path_executor.h"
#include "game/view/random_time_skeletal_controller.h"
#include "game/view/rotate_convert_animation.h"
#include "game/view/simple_skeletal_controller.h"
#include "game/view/sync_image_pivot.h"

namespace game {

namespace {

// "direction": [x, y, z, w].
engine::Quaternion read_quaternion(const engine::TemplateProperties& p, std::string_view key,
                                   engine::Quaternion fallback) {
    const std::string text = p.GetJson(key);
    if (text.empty()) return fallback;
    try {
        const auto json = nlohmann::json::parse(text);
        if (json.is_array() && json.size() == 4)
            return {json[0].get<float>(), json[1].get<float>(), json[2].get<float>(), json[3].get<float>()};
    } catch (const nlohmann::json::exception&) {
    }
    engine::ReportMessage(engine::LogSeverity::Error,
                          "RotateConvertAnimation: \"" + std::string(key) + "\" is not [x, y, z, w]");
    return fallback;
}

// "sequence": [{"name": "idle", "loop": true, "delay": 0.5}, ...].
std::vector<SimpleSkeletalAnimation> read_sequence(const engine::TemplateProperties& p) {
    std::vector<SimpleSkeletalAnimation> out;
    const std::string text = p.GetJson("sequence");
    if (text.empty()) return out;
    try {
        const auto json = nlohmann::json::parse(text);
        if (!json.is_array()) {
            engine::ReportMessage(engine::LogSeverity::Error,
                                  "SimpleSkeletalController: \"sequence\" is not an array");
            return out;
        }
        for (const auto& entry : json)
            out.push_back(
                {entry.at("name").get<std::string>(), entry.value("loop", false), entry.value("delay", 0.f)});
    } catch (const nlohmann::json::exception& e) {
        engine::ReportMessage(engine::LogSeverity::Error,
                              std::string("SimpleSkeletalController: bad \"sequence\": ") + e.what());
        out.clear();
    }
    return out;
}

}  // namespace

void RegisterViewComponents() {
    using engine::ComponentFactory;
    using engine::TemplateProperties;
    ComponentFactory::Register<GridPoint>("GridPoint", [](GridPoint& grid, const TemplateProperties& p) {
        grid.Size = p.GetVector2("size", grid.Size);
        grid.LeftDown = p.GetObject("left_down");
        grid.RightUp = p.GetObject("right_up");
    });
    ComponentFactory::Register<LinkPath>("LinkPath");
    ComponentFactory::Register<LinkPathExecutor>("LinkPathExecutor");
    ComponentFactory::Register<RotateConvertAnimation>(
        "RotateConvertAnimation", [](RotateConvertAnimation& r, const TemplateProperties& p) {
            r.RotateQuaternionDirection = read_quaternion(p, "direction", r.RotateQuaternionDirection);
            r.RotateProgress = p.GetFloat("progress", r.RotateProgress);
        });
    ComponentFactory::Register<SyncImagePivot>("SyncImagePivot");
    ComponentFactory::Register<RandomTimeSkeletalController>(
        "RandomTimeSkeletalController", [](RandomTimeSkeletalController& c, const TemplateProperties& p) {
            c.MinGapTime = p.GetFloat("min_gap_time", c.MinGapTime);
            c.MaxGapTime = p.GetFloat("max_gap_time", c.MaxGapTime);
            if (p.Has("animations")) c.RandomAnimationNameList = p.GetStringList("animations");
            c.randomPos = p.GetBool("random_pos", c.randomPos);
        });
    ComponentFactory::Register<SimpleSkeletalController>(
        "SimpleSkeletalController", [](SimpleSkeletalController& c, const TemplateProperties& p) {
            c.AnimationSequence = read_sequence(p);
        });

    ComponentFactory::Register<FollowUI>("FollowUI", [](FollowUI& f, const TemplateProperties& p) {
        f.SetFollowDiff(p.GetVector3("follow_diff"));
    });
    ComponentFactory::Register<BMFontScale>("BMFontScale", [](BMFontScale& b, const TemplateProperties& p) {
        b.min_size = p.GetInt("min_size", b.min_size);
        b.max_size = p.GetInt("max_size", b.max_size);
    });
}

}  // namespace game
