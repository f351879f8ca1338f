#pragma once
// A level played on the shipped tables with its real playfield (the map's template from data/, its
// stations, seats and tap layer) under a UI like the game's, and either the fake guests of the level
// fixture or the real customer manager. Taps go through the engine's input at screen points; the
// clock the double taps read is the fixture's settable one.
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include "engine/animator.h"
#include "engine/canvas.h"
#include "engine/file_system.h"
#include "engine/object_template.h"
#include "engine/rect_transform.h"
#include "engine/resource.h"
#include "engine/resources.h"
#include "engine/testing/temp_folder.h"
#include "engine/ui_components.h"
#include "engine/ui_input.h"
#include "framework/audio/audio_manager.h"
#include "framework/gamedata/game_data_layout.h"
#include "framework/services/object_pool_manager.h"
#include "framework/ui/ui_manager.h"
#include "game/restaurant/customer_manager.h"
#include "game/restaurant/i_restaurant_component.h"
#include "game/restaurant/restaurant_cook_component.h"
#include "game/restaurant/restaurant_food_component.h"
#include "game/restaurant/restaurant_scene_ui.h"
#include "game/restaurant/restaurant_tag.h"
#include "game/restaurant/restaurant_tray_component.h"
#include "game/restaurant/restaurant_ui.h"
#include "game/restaurant/tests/level_fixture.h"
#include "game/rewards/reward_components.h"
#include "game/testing/ui_test_helpers.h"

namespace game::testing {

// A guest of the fake guests that takes food: it records what lands, may refuse it with an exception,
// and shows its order on a node of its own.
class ServedCustomer : public FakeCustomer {
public:
    std::vector<int> provided;
    bool throws = false;
    engine::Object* icon = nullptr;
    void ProvideFood(FoodData& food, bool) override {
        if (throws) throw std::runtime_error("the guest is gone");
        provided.push_back(food.FoodID);
    }
    engine::Object* FindFoodNode(const FoodData&) const override { return icon; }
};

// The fake guests with the look-up the playfield's hand-over asks: the waiting guest with the least
// patience whose order still wants the food.
class KitchenGuests : public FakeGuests {
public:
    ServedCustomer& Order(std::vector<int> foods, float patience = 20.f, engine::Object* icon = nullptr) {
        auto guest = std::make_unique<ServedCustomer>();
        guest->TimelineItem.Foods = foods;
        for (int food : foods) guest->FoodDataList.push_back({food, false});
        guest->PatienceScheduler.Init(patience);
        guest->icon = icon;
        ServedCustomer& ref = *guest;
        shop.push_back(std::move(guest));
        return ref;
    }
    bool FindMatchOrder(int food_id, Customer*& customer, Customer::FoodData*& food) override {
        customer = nullptr;
        food = nullptr;
        for (const auto& guest : shop)
            for (auto& entry : guest->FoodDataList)
                if (entry.FoodID == food_id && !entry.IsProvided &&
                    (!customer || guest->PatienceProcess() < customer->PatienceProcess())) {
                    customer = guest.get();
                    food = &entry;
                    break;
                }
        return customer != nullptr;
    }
};

class KitchenParts : public RestaurantLevelParts {
public:
    engine::Task RegisterCustomerManager(RestaurantScene& scene) override {
        return scene.RegisterPart<KitchenGuests>();
    }
};

// The level's windows as the fake ones record them, but with the real playfield.
class PlayfieldWindows : public FakeWindows {
public:
    bool OpenPlayfield(RestaurantScene& scene) override {
        FakeWindows::OpenPlayfield(scene);
        return RestaurantUI::Open(scene);
    }
};

class KitchenTest : public LevelTest {
protected:
    static constexpr float kFrame = 0.05f;

    KitchenTest() {
        engine::RegisterUiComponents();
        engine::RegisterAnimationComponents();
        vexa::RegisterWindowComponents();
        RegisterRewardComponents();
        RegisterRestaurantComponents();
        ui_tree = vexa::testing::MakeLayeredUI(root.CreateChild("UIRoot"));
        input = ui_tree.input;
        // The third restaurant is downloaded: its bundles are in the package, the tables in data/.
        engine.GetApplication().streaming_assets_path = package.Path().string();
        for (const char* bundle : {"config/mapconfig/map3config.ab", "audio/music/map3.ab",
                                   "prefab/ui/map/map3.ab", "spriteatlas/map/map3.ab"}) {
            const std::filesystem::path file = package.Path() / "Android" / bundle;
            std::filesystem::create_directories(file.parent_path());
            engine::files::WriteAllText(file.string(), "");
        }
        playfield_windows.opened = &opened;
        installs.push_back(services.Install<LevelWindows>(playfield_windows));
        install_data_layout = [this](vexa::FrameworkContext& context) {
            InstallLayeredUiContext(context, ui_tree, root);
            context.AudioContext.SameSoundMaxPlayingCount = 100;
        };
    }
    ~KitchenTest() override { engine::Resources::ClearAtlasRequestHandler(atlas_handler); }

    // The tables, the resources of the UI and the guests: the real customer manager with `real_guests`.
    void StartKitchen(bool real_guests = false) {
        if (real_guests)
            installs.push_back(services.Install<RestaurantLevelParts>(customer_parts));
        else
            installs.push_back(services.Install<RestaurantLevelParts>(kitchen_parts));
        StartGame();
        // After the framework's start, which installs the bundles' handler.
        atlas_handler =
            engine::Resources::SetAtlasRequestHandler([](const std::string& name) { return Atlas(name); });
        vexa::UIManager& ui = *framework->UIManager();
        ui.GetObjectPoolManager()->SetTemplateLoader(
            [this](const std::string& path) { return Template(path); });
        ui.SetAtlasLoader([](const std::string& name) { return Atlas(name); });
        framework->AudioManager()->SetClipLoader([](std::string_view path) {
            return std::make_shared<engine::AudioClip>(std::string(path), 0.001f);
        });
        framework->AudioManager()->AudioPlayCallback.Connect(
            [this](const std::string& path) { sounds.push_back(path.substr(path.find_last_of('/') + 1)); });
    }

    // Starts `level_id` and closes its target window; the playfield must be there.
    RestaurantSceneUI& PlayKitchen(int level_id) {
        StartLevel(Param(level_id));
        CloseKitchenTarget();
        RestaurantSceneUI* view = services.Find<RestaurantSceneUI>();
        EXPECT_NE(view, nullptr) << "the level has no playfield";
        playfield = view;
        return *view;
    }

    void CloseKitchenTarget() {
        ASSERT_TRUE(playfield_windows.close_target) << "no target window is open";
        std::exchange(playfield_windows.close_target, nullptr)();
    }

    // The station on the node of that name.
    template <class T>
    T& Station(const std::string& node) {
        engine::Object* found = playfield->GetObject().Find(node);
        EXPECT_NE(found, nullptr) << node;
        T* station = found ? found->GetComponent<T>() : nullptr;
        EXPECT_NE(station, nullptr) << node << " is no station of that kind";
        return *station;
    }
    RestaurantCookComponent& Cooker(const std::string& node) {
        return Station<RestaurantCookComponent>(node);
    }
    RestaurantFoodComponent& Source(const std::string& node) {
        return Station<RestaurantFoodComponent>(node);
    }
    RestaurantTrayComponent& Tray(const std::string& node) { return Station<RestaurantTrayComponent>(node); }

    // The screen point at the middle of a tap area.
    engine::Vector2 ScreenPointOf(const std::string& area) {
        engine::Object* node = playfield->GetObject().Find("ResponseArea/" + area);
        EXPECT_NE(node, nullptr) << "no tap area " << area;
        if (!node) return {};
        const engine::Vector3 world = node->GetTransform().Position();
        return {world.x, world.y};
    }
    // A tap at that screen point, delivered in the next frame.
    void TapAt(engine::Vector2 point) {
        input->Tap(point);
        Step();
    }
    void TapArea(const std::string& area) { TapAt(ScreenPointOf(area)); }
    // One frame of kFrame seconds, the clock moving with it.
    void Step(int n = 1) {
        for (int i = 0; i < n; ++i) {
            clock.Advance(static_cast<std::uint64_t>(kFrame * 1000.f));
            RunFrames(1, kFrame);
        }
    }
    KitchenGuests& Guests() { return *scene->submodule<KitchenGuests>(); }
    // The tutorial events of that kind heard so far, as "kind param".
    int EventCount(GameGuideEventType type, int param) const {
        const std::string line = platform::Format("{0} {1}", static_cast<int>(type), param);
        return static_cast<int>(std::count(tutorial.events.begin(), tutorial.events.end(), line));
    }
    int SoundCount(const std::string& name) const {
        return static_cast<int>(std::count(sounds.begin(), sounds.end(), name));
    }

    // A template by its resource path: a test's own first, else the authored one in data/.
    std::shared_ptr<const engine::ObjectTemplate> Template(const std::string& path) {
        return ShippedTemplate(path, templates);
    }
    // An authored sprite atlas by its name, from data/SpriteAtlas.
    static std::shared_ptr<const engine::SpriteAtlas> Atlas(const std::string& name) {
        static std::map<std::string, std::shared_ptr<const engine::SpriteAtlas>> cache;
        if (auto it = cache.find(name); it != cache.end()) return it->second;
        std::shared_ptr<const engine::SpriteAtlas> found;
        for (const auto& entry :
             std::filesystem::recursive_directory_iterator(std::string(QB_DATA_DIR) + "/SpriteAtlas"))
            if (entry.path().stem() == name && entry.path().extension() == ".spriteatlas")
                if (auto text = engine::files::ReadAllText(entry.path().string()))
                    found = engine::SpriteAtlas::Parse(*text, name);
        cache[name] = found;
        return found;
    }

    engine::testing::TempFolder package;
    std::map<std::string, std::string> templates;  // resource path -> template JSON
    PlayfieldWindows playfield_windows;
    CustomerLevelParts customer_parts;
    KitchenParts kitchen_parts;
    RestaurantSceneUI* playfield = nullptr;
    engine::UiInput* input = nullptr;
    std::vector<std::string> sounds;
    std::uint64_t atlas_handler = 0;

private:
    vexa::testing::LayeredUI ui_tree;
};

}  // namespace game::testing
