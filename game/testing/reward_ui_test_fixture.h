/*
 * Sets up a headless stage for tests of rewards that fly to counters, and records what happens on
 * it as plain text. The counters a test puts up land in one map, and a board answers three
 * fly-target services from that map, so code that asks a service reaches what the test placed.
 * Currency announcements from the hub become lines in one vector and sound paths entries in
 * another, both in the order they occur. The fixture's constructor builds the parts in dependency
 * order: component types, pool, window manager, audio, configuration, hub, wallet, then the
 * services. Templates come from the shipped data, while sprites, clips and configuration rows are
 * made up here.
 */
#pragma once
#include <gtest/gtest.h>
#include <algorithm>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/animator.h"
#include "engine/canvas.h"
#include "engine/object.h"
#include "engine/object_template.h"
#include "engine/rect_transform.h"
#include "engine/resource.h"
#include "engine/ui_components.h"
#include "framework/audio/audio_manager.h"
#include "framework/gamedata/cook_storage.h"
#include "framework/gamedata/game_config_group.h"
#include "framework/services/object_pool_manager.h"
#include "framework/testing/headless_test.h"
#include "framework/ui/ui_context.h"
#include "framework/ui/ui_manager.h"
#include "game/model/game_event_manager.h"
#include "game/model/services/fly_targets.h"
#include "game/model/zarn_currency_manager.h"
#include "game/rewards/fly_effect_ui_extension.h"
#include "game/rewards/reward_components.h"
#include "game/testing/game_window_ui.h"
#include "game/view/view_components.h"
#include "platform/analytics.h"
#include "platform/format.h"

namespace game::testing {

// The flying rewards' counters as the features that own them would answer: whatever a test put up.
class FlyTargetBoard : public CoinSpinFlyTargets, public StoreFlyTargets, public LobbyFlyTargets {
public:
    // Keeps a reference, not a copy, so the map must outlive the board, and a target added or
    // erased later shows in the next answer.
    explicit FlyTargetBoard(const std::map<FlyTarget, engine::Ref<engine::RectTransform>>& targets)
        : _targets(targets) {}
    // The window manager passed in is ignored here and in the overrides below; the answer depends
    // on the map alone.
    engine::RectTransform* CoinIcon(vexa::UIManager&) override { return find(FlyTarget::CoinSpinCoin); }
    engine::RectTransform* DiamondIcon(vexa::UIManager&) override { return find(FlyTarget::StoreDiamond); }
    engine::RectTransform* CoinCounter(vexa::UIManager&) override { return find(FlyTarget::LobbyCoin); }
    engine::RectTransform* DiamondCounter(vexa::UIManager&) override { return find(FlyTarget::LobbyDiamond); }
    engine::RectTransform* EnergyCounter(vexa::UIManager&) override { return find(FlyTarget::LobbyEnergy); }
    engine::RectTransform* StoreButton(vexa::UIManager&) override {
        return find(FlyTarget::LobbyStoreButton);
    }
    engine::RectTransform* SmallFoodCounter(vexa::UIManager&) override { return find(FlyTarget::SmallFood); }

private:
    // Null for a kind that was never put up or has been erased, which lets a test play the case of
    // a missing counter.
    engine::RectTransform* find(FlyTarget kind) const {
        const auto it = _targets.find(kind);
        return it == _targets.end() ? nullptr : it->second.Get();
    }
    const std::map<FlyTarget, engine::Ref<engine::RectTransform>>& _targets;
};

// A window manager over the shipped UI templates, a wallet on a fresh save, an event hub whose
// counter events are recorded, and counter targets that tests put up or take down. The wallet and the
// hub install themselves in the fixture's registry as they start; the board answers for the counters.
class RewardUiTest : public vexa::testing::HeadlessTest {
protected:
    // The setup runs in the constructor, not in SetUp, so a derived fixture's constructor already
    // finds the modules started.
    RewardUiTest() : analytics(platform::DesktopAnalytics::Options{"", true}), analytics_scope(analytics) {
        engine::RegisterUiComponents();
        engine::RegisterAnimationComponents();
        RegisterViewComponents();
        RegisterRewardComponents();

        pool = &StartModule<vexa::ObjectPoolManager>();
        pool->SetTemplateLoader([](const std::string& path) { return LoadShippedTemplate(path); });

        engine::Object& ui_root = root.CreateChild("UIRoot");
        auto& canvas = ui_root.AddComponent<engine::Canvas>();
        ui_root.AddComponent<engine::RectTransform>().SetSizeDelta({1080.f, 1920.f});
        vexa::UIContext context;
        context.UIRoot = &canvas;
        // The cast relies on the layer values running from 0 to UILayerCount - 1 without gaps.
        for (int i = 0; i < vexa::UILayerCount; ++i) {
            const auto layer = static_cast<vexa::UILayer>(i);
            engine::Object& node = ui_root.CreateChild(vexa::ToString(layer));
            node.AddComponent<engine::RectTransform>();
            context.WindowUILayerDict[layer] = &node;
        }
        context.PrefabRootPath = "Prefab/UI";
        ui = &StartModule<vexa::UIManager>({}, context);
        ui->SetObjectPoolManager(pool);
        // Sounds play through an audio manager whose clips are made up and heard in `played`.
        vexa::AudioContext audio_context;
        audio_context.SoundResourceRootPath = "Audio/Sound";
        audio_context.MusicResourceRootPath = "Audio/Music";
        audio_context.DefaultAudioNode = &root.CreateChild("Audio");
        audio_context.SameSoundMaxPlayingCount = 100;
        audio = &StartModule<vexa::AudioManager>(vexa::ParamList{}, audio_context);
        audio->SetClipLoader([](std::string_view path) -> std::shared_ptr<const engine::AudioClip> {
            return std::make_shared<engine::AudioClip>(std::string(path), 0.001f);
        });
        audio->AudioPlayCallback.Connect([this](const std::string& path) { played.push_back(path); });
        ui->SetAudioManager(audio);
        ui->SetAtlasLoader([this](const std::string& name) { return Atlas(name); });

        config = MakeConfig();
        // The hub starts before the wallet and gets a frame to run its Init task, because the
        // wallet is handed the hub below.
        hub = &root.AddComponent<GameEventManager>();
        engine.StartTask(*hub, hub->Init(nullptr, {}));
        RunFrames(1);
        wallet = &StartModule<ZarnCurrencyManager>();
        wallet->SetGameConfigGroup(&config);
        wallet->SetEventHub(hub);
        wallet->RefreshStorage(&storage);
        // Connected only after the wallet has its storage, so announcements made during its setup
        // are not in `events`. A line holds the kind of announcement, the type and the numbers: a
        // change callback with now 150 and change 50 ends in "150 50".
        hub->OnPrepareFlyCurrency.Connect([this](CurrencyType type, int shown) {
            events.push_back(platform::Format("prepare {0} {1}", type, shown));
        });
        hub->OnCurrencyChanged.Connect([this](CurrencyType type, int now, int change) {
            events.push_back(platform::Format("changed {0} {1} {2}", type, now, change));
        });

        // The same board is installed once per interface, since each service is looked up by its
        // own type.
        board_installations.push_back(services.Install<CoinSpinFlyTargets>(board));
        board_installations.push_back(services.Install<StoreFlyTargets>(board));
        board_installations.push_back(services.Install<LobbyFlyTargets>(board));
    }

    static std::shared_ptr<const engine::ObjectTemplate> LoadShippedTemplate(const std::string& path) {
        return ShippedTemplate(path, {});
    }

    // Answers any atlas name with the same seven sprites, so a lookup never fails for want of a
    // shipped list. The images named in MakeConfig are all among them; a new image there needs its
    // sprite here too.
    std::shared_ptr<const engine::SpriteAtlas> Atlas(const std::string& name) {
        std::string sprites;
        for (const char* sprite : {"reward_icon_coin1", "reward_icon_diamond", "reward_icon_energy",
                                   "reward_icon_boost", "reward_icon_candy", "task_icon_fire_1", "gift"}) {
            if (!sprites.empty()) sprites += ",";
            // Doubled braces come out as single ones and {0} takes the name, giving for the last
            // sprite {"Name": "gift", "Rect": [0, 0, 64, 48]}.
            sprites += platform::Format(R"({{"Name": "{0}", "Rect": [0, 0, 64, 48]}})", sprite);
        }
        return engine::SpriteAtlas::Parse("{\"Sprites\": [" + sprites + "]}", name);
    }

    // A counter at a world position in the common layer.
    engine::RectTransform& PutTarget(FlyTarget kind, engine::Vector3 at,
                                     engine::Vector2 size = {60.f, 60.f}) {
        engine::Object& node = ui->LayerRoot(vexa::UILayer::Common)
                                   ->CreateChild(platform::Format("Target{0}", static_cast<int>(kind)));
        auto& rect = node.AddComponent<engine::RectTransform>();
        rect.SetSizeDelta(size);
        node.GetTransform().SetPosition(at);
        // A second call for the same kind points the map at the new node; the earlier node stays
        // in the layer but is no longer answered.
        targets[kind] = &rect;
        return rect;
    }

    static vexa::GameConfigGroup MakeConfig() {
        vexa::GameConfigGroup group;
        vexa::GlobalConfig global;
        global.MaxUserEnergy = 5;
        global.MaxUserEnergyInSubscribe = 8;
        global.EnergyRefillTime = 600;
        global.EnergyRefillAmount = 1;
        global.EnergyGemPrice = 30;
        group.GlobalConfigList = std::vector<vexa::GlobalConfig>{global};
        // Some rows overlap on purpose of lookup by Id: 3 and 4 share an image but not a type,
        // while 5 and 6 share type 5 and differ in boost id, 2 against 6.
        group.RewardsConfigList = std::vector<vexa::RewardsConfig>{
            Row(1, 1, "reward_icon_diamond"),  Row(2, 2, "reward_icon_coin1"),
            Row(3, 3, "reward_icon_energy"),   Row(4, 4, "reward_icon_energy"),
            Row(5, 5, "reward_icon_boost", 2), Row(6, 5, "reward_icon_candy", 6),
            Row(7, 7, "reward_icon_boost")};
        return group;
    }
    static vexa::RewardsConfig Row(int id, int type, std::string image, int boost_id = 0) {
        vexa::RewardsConfig row;
        row.Id = id;
        row.Type = type;
        row.Image = std::move(image);
        row.BoostId = boost_id;
        return row;
    }
    // The pointer leads into `config` itself, so replacing or resizing the list invalidates it.
    // Reward(6) gives the candy row, Reward(8) null.
    const vexa::RewardsConfig* Reward(int id) const {
        for (const auto& row : *config.RewardsConfigList)
            if (row.Id == id) return &row;
        return nullptr;
    }

    // Matches by dynamic_cast, so pieces of a class derived from T count too; the window manager's
    // order is kept.
    template <class T>
    std::vector<T*> RootUIs() const {
        std::vector<T*> out;
        for (vexa::BaseUI* ui_piece : ui->AllRootUI())
            if (auto* hit = dynamic_cast<T*>(ui_piece)) out.push_back(hit);
        return out;
    }

    platform::DesktopAnalytics analytics;
    platform::ScopedAnalytics analytics_scope;
    vexa::ObjectPoolManager* pool = nullptr;
    vexa::UIManager* ui = nullptr;
    vexa::AudioManager* audio = nullptr;
    std::vector<std::string> played;  // sound paths, in play order
    // Takes the name without its folder and compares whole paths: "sfx_panel_in" counts only
    // entries equal to "Audio/Sound/sfx_panel_in".
    int Plays(const std::string& sound) const {
        return static_cast<int>(std::count(played.begin(), played.end(), "Audio/Sound/" + sound));
    }
    vexa::GameConfigGroup config;
    vexa::CookStorage storage;
    GameEventManager* hub = nullptr;
    ZarnCurrencyManager* wallet = nullptr;
    std::vector<std::string> events;
    std::map<FlyTarget, engine::Ref<engine::RectTransform>> targets;
    // Must stay below `targets`, which it refers to, and above the installations: members are
    // destroyed in reverse order, so the installations go first, then the board, then the map.
    FlyTargetBoard board{targets};
    std::vector<vexa::ServiceRegistry::Installation> board_installations;
};

}  // namespace game::testing
