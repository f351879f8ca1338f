#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>

#include "engine/engine.h"
#include "engine/object.h"
#include "engine/task.h"
#include "framework/config/config_manager.h"
#include "framework/core/service_registry.h"
#include "framework/gamedata/cook_storage.h"
#include "framework/gamedata/game_data_layout.h"
#include "framework/subsystem_container.h"
#include "game/liveops/inner_activity_manager.h"
#include "game/model/game_event_manager.h"
#include "game/model/zarn_manager.h"
#include "game/testing/service_fakes.h"
#include "game/testing/shipped_tables.h"
#include "platform/analytics.h"

namespace game::testing {

// What the tests of the live-ops engine and of the activities built on it share, over `Base`, a
// fixture that starts the framework with the game's save layout: the analytics events kept in memory,
// the restaurant modes as a test sets them, the shipped tables (any file replaceable through
// `overrides`), and the event hub and the progression manager beside the activity manager.
template <class Base>
class LiveOpsTestBase : public Base {
protected:
    static constexpr std::uint64_t kHour = 3'600'000;
    static constexpr std::uint64_t kDay = 86'400'000;

    LiveOpsTestBase()
        : analytics(platform::DesktopAnalytics::Options{"", true}), analytics_scope(analytics) {}

    // The tables, then the hub and the progression manager, both with the framework's subsystem
    // container as their parent, as the activity manager finds them in the game.
    void StartHubAndProgression() {
        configs = &this->template StartModule<vexa::ConfigManager>(
            vexa::ParamList{}, ShippedTables(overrides), &vexa::GameConfigGroups());
        vexa::SubsystemContainer* container = this->framework->SubsystemContainer();
        hub = &this->root.template AddComponent<GameEventManager>();
        this->engine.StartTask(*hub, hub->Init(container, {}));
        zarn = &this->root.template AddComponent<ZarnManager>(configs);
        this->engine.StartTask(*zarn, zarn->Init(container, {}));
        EXPECT_TRUE(this->RunUntil([&] { return hub->IsEnabled() && zarn->IsEnabled(); }));
    }

    // The activity manager on a node of its own with the kinds `params` hands it (its makers), started
    // over the hub and the progression and then driven by the frames; started again after
    // StopActivityManager, it is a new start of the game over the same save.
    InnerActivityManager& StartActivityManager(vexa::ParamList params = {}) {
        manager_node = &this->root.CreateChild("Activities");
        manager = &manager_node->template AddComponent<InnerActivityManager>(configs);
        this->engine.StartTask(*manager,
                               manager->Init(this->framework->SubsystemContainer(), std::move(params)));
        EXPECT_TRUE(this->RunUntil([&] { return manager->IsEnabled(); }))
            << "the manager's start did not end";
        this->drive(*manager);
        return *manager;
    }
    // The manager's cleanup run to its end and its node gone, as the game ends.
    void StopActivityManager() {
        bool done = false;
        this->engine.StartTask(*manager, [](InnerActivityManager* m, bool* flag) -> engine::Task {
            co_await m->Cleanup();
            *flag = true;
        }(manager, &done));
        EXPECT_TRUE(this->RunUntil([&] { return done; }));
        engine::Destroy(*manager_node);
        this->RunFrames(1);
        manager = nullptr;
        manager_node = nullptr;
    }

    vexa::CookStorage& Cook() { return *this->storage->template Storage<vexa::CookStorage>(); }

    platform::DesktopAnalytics analytics;
    platform::ScopedAnalytics analytics_scope;
    ScriptedModes modes;
    vexa::ServiceRegistry::Installation modes_installation;
    std::map<std::string, std::string> overrides;
    vexa::ConfigManager* configs = nullptr;
    GameEventManager* hub = nullptr;
    ZarnManager* zarn = nullptr;
    engine::Object* manager_node = nullptr;
    InnerActivityManager* manager = nullptr;
};

}  // namespace game::testing
