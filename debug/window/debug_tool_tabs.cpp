// The test tools (flights, the touch block, reward windows, attribution events), the scene switch and
// the resource update tools.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "debug/window/debug_window.h"
#include "engine/engine.h"
#include "engine/file_system.h"
#include "engine/object.h"
#include "engine/transform.h"
#include "framework/core/environment.h"
#include "framework/gamedata/game_config_group.h"
#include "framework/ui/ui_manager.h"
#include "game/features/minigames/coin_spin_manager.h"
#include "game/lobby/resource_update_manager.h"
#include "game/model/reward_data.h"
#include "game/model/services/scene_router.h"
#include "game/model/zarn_manager.h"
#include "game/model/zarn_world.h"
#include "game/rewards/claim_reward_window.h"
#include "game/rewards/fly_effect_ui_extension.h"
#include "platform/analytics.h"

namespace game {

namespace {

constexpr float kFlightSeconds = 0.8f;
constexpr int kTestRewardCount = 10;
constexpr float kTouchBlockSeconds = 5.f;

engine::Vector3 position_of(const vexa::BaseUI& ui) { return ui.GetObject().GetTransform().Position(); }

}  // namespace

// ---------------------------------------------------------------- the touch block

// Held by the window manager's per-frame callback until the block runs out, so that the touches come
// back on time however long this window lives; the window lifts it at once when it goes.
struct DebugWindow::TouchBlock {
    engine::Ref<vexa::UIManager> ui;
    engine::Signal<float>::Id tick = 0;
    float left = 0.f;
    bool active = false;

    void lift() {
        if (!active) return;
        active = false;
        if (vexa::UIManager* manager = ui.Get()) {
            manager->OnRealTimeTickCallback.Disconnect(tick);
            manager->SetEnableTouch(true);
        }
    }
};

void DebugWindow::BlockTouches(float seconds) {
    vexa::UIManager* ui = GetUIManager();
    if (!ui) return;
    if (!_touch_block) _touch_block = std::make_shared<TouchBlock>();
    TouchBlock& block = *_touch_block;
    block.left = seconds;
    ui->SetEnableTouch(false);
    if (block.active) return;  // the running block starts its time again
    block.ui = engine::Ref<vexa::UIManager>(ui);
    block.active = true;
    block.tick = ui->OnRealTimeTickCallback.Connect([held = _touch_block](float dt) {
        held->left -= dt;
        if (held->left <= 0.f) held->lift();
    });
}

void DebugWindow::lift_touch_block() {
    if (_touch_block) _touch_block->lift();
}

// ---------------------------------------------------------------- 测试工具

DebugTabPanel* DebugWindow::create_test_tools_panel() {
    DebugTabPanel* panel = create_debug_panel("TestToolsPanel");
    vexa::UIManager* ui = GetUIManager();
    ZarnManager* zarn = subsystem<ZarnManager>();
    if (!panel || !ui) return panel;

    // The first reward row of each kind, taken when the tab is built.
    const auto first_row = [zarn](int type) -> std::optional<vexa::RewardsConfig> {
        const vexa::GameConfigGroup* group = zarn ? zarn->GameConfigGroup() : nullptr;
        if (group && group->RewardsConfigList)
            for (const vexa::RewardsConfig& row : *group->RewardsConfigList)
                if (row.Type == type) return row;
        return std::nullopt;
    };
    const std::optional<vexa::RewardsConfig> coins = first_row(2), diamonds = first_row(1),
                                             energy = first_row(3);
    const auto reward = [](const std::optional<vexa::RewardsConfig>& row) {
        return RewardData{row, kTestRewardCount, std::nullopt};
    };

    // Flights only: nothing is granted.
    const auto fly = [panel, ui](const std::string& label, std::optional<vexa::RewardsConfig> row) {
        auto holder = std::make_shared<DebugInputButtonUI*>(nullptr);
        DebugInputButtonUI* entry = panel->AddDebugInputIntButton(
            label, "10", std::function<void(int)>([ui, row, holder](int count) {
                const vexa::RewardsConfig* config = row ? &*row : nullptr;
                FlyEffectUIExtension::FlyReward(*ui, position_of(**holder), config, count, {}, kFlightSeconds,
                                                nullptr);
            }));
        *holder = entry;
        return entry;
    };
    DebugInputButtonUI* fly_coins = fly("飞金币", coins);
    fly("飞钻石", diamonds);
    fly("飞体力", energy);
    auto key_button = std::make_shared<DebugButtonUI*>(nullptr);
    *key_button = panel->AddDebugButton(
        "飞钥匙", std::function<void()>(
                      [this, ui, key_button, target = engine::Ref<engine::Object>(&fly_coins->GetObject())] {
                          engine::Engine::Current().StartTask(
                              *this, FlyEffectUIExtension::FlyKeyCollected(ui, position_of(**key_button),
                                                                           target, nullptr, nullptr));
                      }));
    panel->AddDebugButton("屏蔽触摸(5s)",
                          std::function<void()>([this] { BlockTouches(kTouchBlockSeconds); }));
    const auto claim = [ui](std::vector<RewardData> rewards) {
        return std::function<bool()>([ui, rewards] {
            ClaimRewardWindow* window = ui->OpenWindow<ClaimRewardWindow>(vexa::UILayer::Common);
            if (window) window->Init(rewards, nullptr, nullptr);
            return window != nullptr;
        });
    };
    panel->AddDebugButton("测试领奖[金币]", claim({reward(coins)}));
    panel->AddDebugButton("测试领奖[金币,钻石]", claim({reward(coins), reward(diamonds)}));
    panel->AddDebugButton("测试领奖[金币,钻石,体力]",
                          claim({reward(coins), reward(diamonds), reward(energy)}));
    DebugInputButtonUI* event =
        panel->AddDebugInputButton("发送事件", "TestEvent", [](const std::string& name) {
            platform::CurrentAttribution().LogEvent(name, {});
            return true;
        });
    event->Button->ShowMessage = true;

    // Spins the first wheel for a test: draws without paying, granting or counting, and logs each
    // drawn reward box's share of the spins.
    auto* spins = subsystem<CoinSpinManager>();
    CoinSpinWheel* wheel = spins && !spins->WheelList().empty() ? spins->WheelList().front().get() : nullptr;
    panel->AddDebugInputIntButton(
        "测试金币转盘", "1000", std::function<void(int)>([this, wheel](int n) {
            std::map<int, int> drawn;  // box id -> spins
            for (int i = 0; wheel && i < n; ++i) {
                CoinSpinWheelCell* cell = nullptr;
                if (wheel->Spin(cell, CoinSpinWheel::SpinType::Test) && cell && cell->Config())
                    ++drawn[cell->Config()->Id];
            }
            log("spin[{0}] result: ", n);
            for (const auto& [id, count] : drawn)
                log("[{0}] => [{1}]", id, static_cast<float>(count) / static_cast<float>(n));
        }));
    return panel;
}

// ---------------------------------------------------------------- 切换场景

DebugTabPanel* DebugWindow::create_scene_panel() {
    DebugTabPanel* panel = create_debug_panel("ScenePanel");
    if (!panel) return panel;
    // The scene change closes this window with every other one not kept across scenes.
    panel->AddDebugButton("登录场景", std::function<void()>([this] {
                              Services().Get<SceneRouter>().EnterLoginBehindLoading();
                          }));
    panel->AddDebugButton("大厅场景",
                          std::function<void()>([this] { Services().Get<SceneRouter>().EnterLobby(false); }));
    return panel;
}

// ---------------------------------------------------------------- 资源热更

DebugTabPanel* DebugWindow::create_resource_update_panel() {
    DebugTabPanel* panel = create_debug_panel("ResourceUpdatePanel");
    if (!panel) return panel;
    const auto second_world = [this]() -> ZarnWorld* {
        ZarnManager* zarn = subsystem<ZarnManager>();
        return zarn ? zarn->GetWorld(2) : nullptr;
    };
    panel->AddDebugButton("检测世界地图资源热更", std::function<void()>([this, second_world] {
                              auto* updater = subsystem<ResourceUpdateManager>();
                              if (ZarnWorld* world = second_world(); updater && world)
                                  updater->CheckUpdateWorldResource(*world);
                          }));
    panel->AddDebugButton("删除本地下载文件", std::function<void()>([this] {
                              if (auto* updater = subsystem<ResourceUpdateManager>())
                                  updater->DeleteDownloadFile();
                          }));
    // The downloaded bundles of the world the check above fetches, so that the check can be run
    // again from nothing; the packaged ones stay.
    panel->AddDebugButton("清除特定下载文件", std::function<bool()>([second_world] {
                              ZarnWorld* world = second_world();
                              if (!world) return false;
                              for (const std::string& name : world->AllAssetBundle())
                                  if (const std::optional<std::string> path = engine::files::SafeJoin(
                                          vexa::Environment::PersistentDataDirectory(), name))
                                      engine::files::Delete(*path);
                              world->CheckResState();
                              return true;
                          }));
    return panel;
}

}  // namespace game
