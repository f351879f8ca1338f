#pragma once
// The world-map tutorial started with the tutorial subsystem on a UI with its nine layers: a test
// places elements on the screen, asks for steps over them and touches the screen at canvas points
// (the screen's middle is 0, 0).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/rect_transform.h"
#include "engine/ui_button.h"
#include "framework/gamedata/cook_storage.h"
#include "game/guide/tests/guide_fixture.h"
#include "game/guide/world_guide_manager.h"

namespace game::testing {

class WorldGuideTest : public GuideTest {
protected:
    void SetUp() override {
        GuideTest::SetUp();
        StartGuides(nlohmann::json::array(), nlohmann::json::array());
        world = Guides()->WorldGuide();
        ASSERT_NE(world, nullptr);
    }

    // A 100 x 100 element centred at a canvas point, with a button.
    engine::RectTransform& Element(const std::string& name, float x = 0.f, float y = 0.f,
                                   engine::Object* parent = nullptr) {
        engine::Object& node = parent ? parent->CreateChild(name) : root.CreateChild(name);
        auto& rect = node.AddComponent<engine::RectTransform>();
        rect.SetSizeDelta({100.f, 100.f});
        rect.SetPivot({0.5f, 0.5f});
        node.GetTransform().SetPosition({540.f + x, 960.f + y, 0.f});
        node.AddComponent<engine::Button>();
        return rect;
    }
    // A step over `target` whose callbacks write to `trail`.
    WorldGuideData Step(WorldGuideStepType step, engine::RectTransform* target) {
        WorldGuideData data;
        data.step = step;
        data.target = target;
        data.callbackInside = [this] { trail.push_back("inside"); };
        data.callbackInsideWithPos = [this](engine::Vector2) { trail.push_back("inside at"); };
        data.callbackOutside = [this] { trail.push_back("outside"); };
        data.postCallback = [this] { trail.push_back("post"); };
        data.timeoutCallback = [this] { trail.push_back("timeout"); };
        return data;
    }
    std::vector<int> Saved() {
        std::vector<int> out;
        const auto& list = Cook().GuiderStepArray();
        for (int i = 0; i < list.Count(); ++i) out.push_back(list[i]);
        return out;
    }
    // "event_name step substep" (a sub-step 0 is not sent) of every "WorldGuideEvent" so far.
    std::vector<std::string> WorldEvents() const {
        std::vector<std::string> out;
        for (const auto& event : analytics.Events()) {
            if (event.name != "WorldGuideEvent") continue;
            const auto* name = event.properties.Get<std::string>("event_name");
            const auto* step = event.properties.Get<std::string>("Step");
            const auto* sub = event.properties.Get<std::int32_t>("SubStep");
            const std::string line = (name ? *name : "?") + " " + (step ? *step : "?") + " " +
                                     std::to_string(sub ? *sub : 0);
            out.push_back(line);
        }
        return out;
    }

    WorldGuideManager* world = nullptr;
    std::vector<std::string> trail;
};

}  // namespace game::testing
