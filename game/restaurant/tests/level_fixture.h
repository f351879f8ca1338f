#pragma once
// A level played headless on the shipped tables, with a small fake kitchen, fake guests and
// recording windows and tutorial in place of the parts built beside the controller. Tests drive it
// frame by frame with a fixed frame time and raise the level events as the guests would.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "engine/file_system.h"
#include "engine/tweens.h"
#include "framework/core/module.h"
#include "game/model/game_event_manager.h"
#include "game/model/restaurant_share_data.h"
#include "game/model/services/win_streak_services.h"
#include "game/model/zarn_currency_manager.h"
#include "game/model/zarn_manager.h"
#include "game/model/zarn_sublevel.h"
#include "game/restaurant/combo_manager.h"
#include "game/restaurant/customer.h"
#include "game/restaurant/level_services.h"
#include "game/restaurant/restaurant_scene.h"
#include "game/testing/editable_tables.h"
#include "game/testing/zarn_manager_fixture.h"
#include "platform/format.h"

namespace game::testing {

// Everything the fakes saw, in order, as short lines ("tick guests", "open HUD", ...).
using Trail = std::vector<std::string>;

// A guest as the level's rules read it; records the combo bursts it is asked to show.
class FakeCustomer : public Customer {
public:
    std::vector<int> combo_effects;
    void AddComboEffect(int combo_count, const vexa::ComboconfigConfig&) override {
        combo_effects.push_back(combo_count);
    }
};

// The customer manager: a queue of the timeline's guests; the test lets them in and serves them.
class FakeGuests : public vexa::Module<RestaurantScene>, public RestaurantCustomers {
public:
    Trail* trail = nullptr;
    int queue = 0;  // guests still to come
    std::vector<std::unique_ptr<FakeCustomer>> shop;
    bool paused = false;
    bool small_food_ok = true;
    bool big_food_ok = true;
    int restarts = 0;
    int patience_resets = 0;
    std::vector<int> added;

    int GetLeftCustomerCount() override { return queue + static_cast<int>(shop.size()); }
    void AddCustomer(int count) override {
        queue += count;
        added.push_back(count);
    }
    void PauseAll() override { paused = true; }
    void ResumeAll() override { paused = false; }
    void Restart() override {
        ++restarts;
        shop.clear();
        queue = static_cast<int>(_main_module->TimelineConfig().Items.size());
    }
    bool TryUseSmallFood() override { return small_food_ok; }
    bool TryUseBigFood() override { return big_food_ok; }
    void ResetCustomerPatience() override { ++patience_resets; }

    // A guest comes in from the queue and orders `foods`; its patience lasts `patience` seconds.
    FakeCustomer& Arrive(std::vector<int> foods, float patience = 20.f) {
        auto guest = std::make_unique<FakeCustomer>();
        guest->TimelineItem.Foods = foods;
        for (int food : foods) guest->FoodDataList.push_back({food, false});
        guest->PatienceScheduler.Init(patience);
        guest->PatienceStage = CustomerPatienceStage::Happy;
        if (queue > 0) --queue;
        FakeCustomer& ref = *guest;
        shop.push_back(std::move(guest));
        _main_module->OnOrder.Emit(&ref);
        return ref;
    }
    // Hands each food to the guest, then ends its order: served in full, or the guest left.
    void Serve(FakeCustomer& guest, const std::vector<int>& foods, bool finished = true) {
        for (int food : foods) _main_module->OnFoodProvided.Emit(&guest, food);
        Leave(guest, foods, finished);
    }
    void Leave(FakeCustomer& guest, const std::vector<int>& served, bool finished) {
        _main_module->OnOrderCompleted.Emit(&guest, served, finished);
        std::erase_if(shop, [&](const auto& g) { return g.get() == &guest; });
    }

protected:
    engine::Task on_init(vexa::ParamList) override {
        _installation = Services().Install<RestaurantCustomers>(*this);
        queue = static_cast<int>(_main_module->TimelineConfig().Items.size());
        return {};
    }
    engine::Task on_cleanup() override {
        _installation.Remove();
        return {};
    }
    void on_tick(float) override {
        if (trail) trail->push_back("tick guests");
    }

private:
    vexa::ServiceRegistry::Installation _installation;
};

// A sub-module that only records its ticks (the auto-player's place in the tick order).
class FakeRobot : public vexa::Module<RestaurantScene>, public RestaurantRobotControl {
public:
    Trail* trail = nullptr;
    bool paused = false;
    void Pause() override { paused = true; }
    void Resume() override { paused = false; }

protected:
    engine::Task on_init(vexa::ParamList) override {
        _installation = Services().Install<RestaurantRobotControl>(*this);
        return {};
    }
    engine::Task on_cleanup() override {
        _installation.Remove();
        return {};
    }
    void on_tick(float) override {
        if (trail) trail->push_back("tick robot");
    }

private:
    vexa::ServiceRegistry::Installation _installation;
};

class FakeParts : public RestaurantLevelParts {
public:
    bool with_guests = true;
    engine::Task RegisterCustomerManager(RestaurantScene& scene) override {
        if (with_guests) return scene.RegisterPart<FakeGuests>();
        return RestaurantLevelParts::RegisterCustomerManager(scene);
    }
    engine::Task RegisterRobot(RestaurantScene& scene) override {
        return scene.RegisterPart<FakeRobot>(/*silence=*/true);
    }
};

// The playfield: records its ticks and the boosts and resets it is told of.
class FakeKitchen : public RestaurantPlayfield {
public:
    Trail* trail = nullptr;
    std::vector<float> ticks;
    bool paused = false;
    int super_cook = 0, instant_cook = 0, burnt_resets = 0, restarts = 0;
    void RealTimeTick(float dt) override {
        ticks.push_back(dt);
        if (trail) trail->push_back("tick kitchen");
    }
    void Pause() override { paused = true; }
    void Resume() override { paused = false; }
    void Restart() override { ++restarts; }
    void ActivateSuperCook() override { ++super_cook; }
    void ActivateInstantCook() override { ++instant_cook; }
    void ResetBurnCookComponent() override { ++burnt_resets; }
    float Ticked() const {
        float sum = 0.f;
        for (float t : ticks) sum += t;
        return sum;
    }
};

class FakeHud : public RestaurantHud {
public:
    Trail* trail = nullptr;
    bool buffs_shown = false;
    int buff_refreshes = 0, button_refreshes = 0, restarts = 0;
    void RealTimeTick(float) override {
        if (trail) trail->push_back("tick HUD");
    }
    void ShowBoostBuffs(bool show) override { buffs_shown = show; }
    void RefreshBuffs() override { ++buff_refreshes; }
    void RefreshBoostButtons() override { ++button_refreshes; }
    void Restart() override { ++restarts; }
};

// Records the windows the level opens; the target window stays open until the test closes it.
class FakeWindows : public LevelWindows {
public:
    Trail* opened = nullptr;
    bool opens = true;  // false: every window fails to open
    std::function<void()> close_target;
    BoostType offered = BoostType::None;
    int flights = 0;
    // What the end windows do when they open (pay, count, send the level's record).
    std::function<void(RestaurantScene&)> on_completed, on_failed;

    bool OpenPlayfield(RestaurantScene&) override { return record("playfield"); }
    bool OpenHud(RestaurantScene&) override { return record("HUD"); }
    bool OpenTargetWindow(RestaurantScene&, std::function<void()> on_closed) override {
        if (!record("target")) return false;
        close_target = std::move(on_closed);
        return true;
    }
    void FlyTarget() override { ++flights; }
    bool OpenCompletedWindow(RestaurantScene& scene) override {
        if (!record("completed")) return false;
        if (on_completed) on_completed(scene);
        return true;
    }
    bool OpenFailedWindow(RestaurantScene& scene) override {
        if (!record("failed")) return false;
        if (on_failed) on_failed(scene);
        return true;
    }
    bool OpenSecondChanceWindow(RestaurantScene&, BoostType boost) override {
        offered = boost;
        return record(platform::Format("second chance {0}", boost));
    }
    bool OpenPauseWindow(RestaurantScene&) override { return record("pause"); }

private:
    bool record(const std::string& what) {
        if (opened) opened->push_back(opens ? what : what + " (not opened)");
        return opens;
    }
};

class FakeTutorial : public LevelTutorial {
public:
    std::vector<std::string> events;
    bool running = false;
    int entered = 0, exited = 0;
    void OnEnterRestaurantScene(RestaurantScene&) override { ++entered; }
    void OnExitRestaurantScene(RestaurantScene&) override { ++exited; }
    void OnGameEvent(GameGuideEvent event) override {
        events.push_back(platform::Format("{0} {1}", static_cast<int>(event.GuideEventType), event.ParamId));
        if (event.EndAction) event.EndAction();
    }
    void ResetSpecialGuide(int level_id) override {
        events.push_back(platform::Format("reset {0}", level_id));
    }
    bool IsRunning() override { return running; }

    // A running guide's hold on the kitchen, by area id: stations that take no taps, the one food a
    // station may hand out, the child foods a tray may take. Nothing is held when they are empty.
    std::set<int> blocked;
    std::map<int, int> hands_out_only;
    std::map<int, std::set<int>> takes_only;
    bool CheckIfCanProvideFood(int area_id, int food_id) const override {
        const auto it = hands_out_only.find(area_id);
        return it == hands_out_only.end() || it->second == food_id;
    }
    bool CheckIfCanAddChildFood(int area_id, int child_food_id) const override {
        const auto it = takes_only.find(area_id);
        return it == takes_only.end() || it->second.count(child_food_id) > 0;
    }
    bool MayRefuseChildFood() const override { return !takes_only.empty(); }
    bool IsAreaIdInBlackList(int area_id) const override { return blocked.count(area_id) > 0; }
};

class FakeStreaks : public WinStreakService {
public:
    bool hat_open = false, puppy_open = false, card_opens = true;
    int hat_progress = 0, puppy_progress = 0;
    std::function<void()> close_card;
    // The last warning's buttons: give up all the same, or go back.
    std::function<void()> warning_exit, warning_continue;
    std::vector<std::string> opened;
    bool IsMagicHatOpen() override { return hat_open; }
    int MagicHatProgress() override { return hat_progress; }
    bool OpenMagicHatWarning(std::function<void()> on_exit, std::function<void()> on_continue) override {
        opened.push_back("magic hat warning");
        warning_exit = std::move(on_exit);
        warning_continue = std::move(on_continue);
        return true;
    }
    bool IsPuppyHouseOpen() override { return puppy_open; }
    int PuppyHouseProgress() override { return puppy_progress; }
    bool OpenPuppyHouseWarning(std::function<void()> on_exit, std::function<void()> on_continue) override {
        opened.push_back("puppy house warning");
        warning_exit = std::move(on_exit);
        warning_continue = std::move(on_continue);
        return true;
    }
    bool OpenMagicHatCard(const std::vector<BoostType>&, int reward_id,
                          std::function<void()> on_close) override {
        opened.push_back(platform::Format("card {0}", reward_id));
        if (!card_opens) return false;
        close_card = std::move(on_close);
        return true;
    }
};

class LevelTest : public ZarnManagerTest {
protected:
    static constexpr float kDt = 0.25f;

    LevelTest() {
        kitchen.trail = &trail;
        hud.trail = &trail;
        windows.opened = &opened;
        installs.push_back(services.Install<RestaurantLevelParts>(parts));
        installs.push_back(services.Install<RestaurantPlayfield>(kitchen));
        installs.push_back(services.Install<RestaurantHud>(hud));
        installs.push_back(services.Install<LevelWindows>(windows));
        installs.push_back(services.Install<LevelTutorial>(tutorial));
        installs.push_back(services.Install<WinStreakService>(streaks));
    }

    // The shipped first restaurant's tables, for a test to change before StartGame.
    nlohmann::json& Map1() { return map1_tables.Tables(); }
    nlohmann::json& LevelRow(int level_id) { return map1_tables.Row("Level", "LevelId", level_id); }
    // Sets a level's target, failure trigger and clock.
    void SetLevel(int level_id, LevelPassType pass, int value, LevelFailType fail, int timeout) {
        nlohmann::json& row = LevelRow(level_id);
        row["LevelPassType"] = static_cast<int>(pass);
        row["LevelPassValue"] = value;
        row["LevelFailType"] = static_cast<int>(fail);
        row["Timeout"] = timeout;
    }

    // The tables, the manager with its wallet, the event hub, and energy and boosts to play with.
    void StartGame() {
        map1_tables.HandOver(overrides);
        hub = &StartZarnWithHub();
    }

    RestaurantSceneParam Param(int level_id) {
        RestaurantSceneParam param;
        param.Sublevel = Sublevel(level_id);
        return param;
    }

    // Starts the level scene with `param`, until its start has ended.
    RestaurantScene& StartLevel(const RestaurantSceneParam& param) {
        engine::Object& object = root.CreateChild("Level");
        scene = &object.AddComponent<RestaurantScene>();
        engine.StartTask(*scene, scene->Init(nullptr, {framework, param}));
        EXPECT_TRUE(RunUntil([&] { return scene->IsEnabled(); })) << "the level's start did not end";
        drive(*scene);
        if (auto* g = guests()) g->trail = &trail;
        if (auto* robot = scene->submodule<FakeRobot>()) robot->trail = &trail;
        return *scene;
    }
    RestaurantScene& Play(int level_id) {
        StartLevel(Param(level_id));
        CloseTarget();
        return *scene;
    }
    void CloseTarget() {
        ASSERT_TRUE(windows.close_target) << "no target window is open";
        std::exchange(windows.close_target, nullptr)();
    }
    void Frames(int n) { RunFrames(n, kDt); }

    FakeGuests* guests() const { return scene ? scene->submodule<FakeGuests>() : nullptr; }
    RestaurantShareData& Data() { return scene->GetRestaurantShareData(); }
    int Energy() { return Wallet().Energy(); }
    void Give(BoostType boost, int count) {
        Wallet().AddBoostCount(boost, vexa::ItemChangeParam(vexa::ItemReason::REASON_DEBUG), count);
    }
    // The properties of the last "LevelInfo" tracked; empty when none was.
    platform::AnalyticsProperties LastLevelInfo() const {
        platform::AnalyticsProperties last;
        for (const auto& event : analytics.Events())
            if (event.name == "LevelInfo") last = event.properties;
        return last;
    }
    int LogCount(std::string_view fragment) const {
        int n = 0;
        for (const auto& line : log.Lines()) n += line.text.find(fragment) != std::string::npos;
        return n;
    }
    int LevelInfoCount() const {
        int n = 0;
        for (const auto& event : analytics.Events()) n += event.name == "LevelInfo";
        return n;
    }

    Trail trail;
    Trail opened;
    FakeParts parts;
    FakeKitchen kitchen;
    FakeHud hud;
    FakeWindows windows;
    FakeTutorial tutorial;
    FakeStreaks streaks;
    std::vector<vexa::ServiceRegistry::Installation> installs;
    EditableTables map1_tables{"Config/MapConfig/Map1Config/mapconfig"};
    GameEventManager* hub = nullptr;
    RestaurantScene* scene = nullptr;
};

}  // namespace game::testing
