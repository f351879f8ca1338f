#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/component_fields.h"
#include "engine/math.h"
#include "engine/ref.h"
#include "engine/signal.h"
#include "framework/core/service_registry.h"
#include "framework/ui/window_ui.h"
#include "game/model/currency_types.h"
#include "game/model/level_types.h"
#include "game/restaurant/level_services.h"

namespace engine {
class Animator;
class Button;
class RectTransform;
class RichTextLabel;
class Slider;
}  // namespace engine
namespace vexa {
class NativeManager;
}

namespace game {

class Customer;
class FoodRushGameUI;
class GameEventManager;
class RestaurantScene;
class WeeklyRankGameUI;

// The heads-up window over a running level: the target and its progress, the clock or the guests
// left, the failure trigger's icon, the combo bar, the in-play boost buttons with their counts, the
// pause button and the icons of the start boosts in effect. Its nodes are where the level's flights
// land. While it is open it is the level's RestaurantHud.
class RestaurantControllerUI : public vexa::WindowUI, public RestaurantHud {
public:
    static constexpr std::string_view DefaultPrefabPath = "Common/GameUI/GameUI";

    // The icon of one start boost.
    class BuffUI : public vexa::BaseUI {
    public:
        void Refresh(bool active, bool unlimited);
        static void VisitFields(engine::FieldVisitor<BuffUI> auto&) {}

    protected:
        void on_create() override;

    private:
        engine::Ref<engine::Object> _unlimited_sign;
    };

    // The goal bar.
    class TopUISlider : public vexa::BaseUI {
    public:
        // Shows value / pass_value and "value/pass_value"; with progress the bar moves there in 0.5 s
        // and the label follows at the end.
        void SetValue(int value, int pass_value, bool with_progress);
        engine::Slider* Slider() const { return _slider.Get(); }
        static void VisitFields(engine::FieldVisitor<TopUISlider> auto&) {}

    protected:
        void on_create() override;

    private:
        void set_label(int value, int pass_value);
        engine::Ref<engine::Slider> _slider;
        engine::Ref<engine::RichTextLabel> _label;
    };

    // One of the five combo bars.
    class ComboUI : public vexa::BaseUI {
    public:
        // Chosen when the bar is made and never after: the top bar keeps it while no life ends.
        engine::Slider* ProgressSlider() const { return _progress_slider.Get(); }
        engine::Ref<engine::RichTextLabel> ComboCountText;
        static void VisitFields(engine::FieldVisitor<ComboUI> auto&) {}

    protected:
        void on_create() override;

    private:
        engine::Ref<engine::Slider> _progress_slider;
    };

    // The top bar: target, clock or guests, failure trigger, combo bar and the event counters.
    class InGameTopUI : public vexa::BaseUI {
    public:
        void Init(RestaurantScene& scene);
        void Refresh();
        void RealTimeTick(float dt);
        void PlayGoalScaleAnim();
        void Restart();
        static std::string LevelPassTypeToImageName(LevelPassType type);

        engine::RectTransform* GoalRT() const { return _goal_rt.Get(); }
        engine::RectTransform* SecondGoalRT() const { return nullptr; }
        engine::RectTransform* LimitRT() const { return _limit_rt.Get(); }
        engine::RectTransform* LevelTypeRT() const { return _level_type_rt.Get(); }
        engine::RectTransform* TimeIconRT() const { return _time_icon_rt.Get(); }
        engine::RectTransform* CustomerIcon() const { return _customer_icon_rt.Get(); }
        std::vector<ComboUI*> ComboUIList() const;
        TopUISlider* Slider() const { return _slider.Get(); }
        FoodRushGameUI* FoodRushCounter() const { return _food_rush_game_ui.Get(); }
        WeeklyRankGameUI* WeeklyRankCounter() const { return _weeky_rank_game_ui.Get(); }
        int WeeklyRankScore() const { return _weeklyRankScore; }

        static void VisitFields(engine::FieldVisitor<InGameTopUI> auto&) {}

    protected:
        void on_create() override;
        void on_destroy() override;

    private:
        void on_food_provided(Customer* customer, int food_id);
        void on_order_completed(Customer* customer, const std::vector<int>& food_ids, bool is_finished);
        void on_combo(Customer* customer, int count);
        void on_combo_progress(float progress);
        void keep_bars();
        void try_fly_weekly_rank_reward(Customer* customer);
        void goal_landed(bool with_sound);
        void refresh_close_animation(bool warn, bool timed);
        void show_count(engine::RichTextLabel& label, int count);
        void disconnect();

        engine::Ref<RestaurantScene> _scene;
        engine::Ref<engine::Animator> _time_up;
        engine::Ref<engine::RichTextLabel> _time_up_text;
        engine::Ref<engine::RichTextLabel> _count_text;
        engine::Ref<engine::RichTextLabel> _acceleration_text;
        engine::Ref<TopUISlider> _slider;
        engine::Ref<engine::RectTransform> _goal_rt;
        engine::Ref<engine::RectTransform> _limit_rt;
        engine::Ref<engine::RectTransform> _level_type_rt;
        engine::Ref<engine::RectTransform> _time_icon_rt;
        engine::Ref<engine::RectTransform> _customer_icon_rt;
        engine::Ref<engine::Animator> _combo_animator;
        engine::Ref<engine::Object> _coin_star;
        std::array<engine::Ref<ComboUI>, 5> _combo_list;
        // Each bar's slider as found while no life has ended since `_bars_lives`; null for a bar or
        // a slider gone by then, which stays gone.
        std::array<engine::Slider*, 5> _bars{};
        // No count of ended lives is ever this: the bars are found at the first progress.
        static constexpr std::uint64_t kBarsNotKept = ~std::uint64_t{0};
        std::uint64_t _bars_lives = kBarsNotKept;
        engine::Ref<FoodRushGameUI> _food_rush_game_ui;
        engine::Ref<WeeklyRankGameUI> _weeky_rank_game_ui;
        int _weeklyRankScore = 0;
        // The count last written and its text, which stand for each other.
        int _shown_count = 0;
        std::string _shown_count_text = "0";
        vexa::KeptService<RestaurantCustomers> _customers;  // asked every frame in a guest-count level
        engine::Vector3 _originRTScale{1.f, 1.f, 1.f};
        std::vector<std::uint64_t> _event_ids;
    };

    // Binds the HUD to the level and becomes its RestaurantHud.
    void Init(RestaurantScene& scene);

    // ---- RestaurantHud ----
    void RealTimeTick(float dt) override;
    void ShowBoostBuffs(bool show) override { show ? ShowBuffUI() : HideBuffUI(); }
    void RefreshBuffs() override { RefreshBuffUI(); }
    void RefreshBoostButtons() override { RefreshBoostUI(); }
    void Restart() override;
    const vexa::WindowUI* Window() override { return this; }
    engine::RectTransform* SmallFoodRT() override { return _small_food_rt.Get(); }
    engine::RectTransform* BigFoodRT() override { return _big_food_rt.Get(); }
    engine::RectTransform* GoalRT() override;
    engine::RectTransform* SecondGoalRT() override { return nullptr; }
    engine::RectTransform* TimeIconRT() override;
    engine::RectTransform* CustomerIconRT() override;
    engine::RectTransform* LevelTypeTargetRT() override;
    bool CheckClickEvent(engine::Vector2 screen_point) override;

    void RefreshBoostUI();
    void ShowBuffUI();
    void HideBuffUI();
    void RefreshBuffUI();
    BuffUI* FindBuffUI(BoostType boost) const;
#if QB_DEBUG_TOOLS
    // The debug window's: hides the debug button again.
    void DisableDebugButton();
#endif
    InGameTopUI* InGameTop() const { return _inGameTopUI.Get(); }
    RestaurantScene* Scene() const { return _scene.Get(); }

    static void VisitFields(engine::FieldVisitor<RestaurantControllerUI> auto&) {}

protected:
    void on_create() override;
    void on_open() override;
    void on_destroy() override;

private:
    // One phone and one tablet form of a button; the live one follows the screen's shape.
    struct ButtonPair {
        engine::Ref<engine::RectTransform> phone;
        engine::Ref<engine::RectTransform> pad;
        engine::RectTransform* Live() const;
    };
    void refresh();
    void refresh_adapt(bool init);
    void fit_safe_area();
    void on_small_food();
    void on_big_food();
    void on_pause();
#if QB_DEBUG_TOOLS
    void on_debug();
#endif
    static bool inside(const engine::RectTransform* button, engine::Vector2 screen_point);

    engine::Ref<InGameTopUI> _inGameTopUI;
    ButtonPair _small_food, _big_food, _pause;
    engine::Ref<engine::RectTransform> _small_food_rt, _big_food_rt;
    engine::Ref<engine::RichTextLabel> _small_food_count_text, _big_food_count_text;
    engine::Ref<engine::Object> _debug_button;
    std::array<engine::Ref<BuffUI>, 4> _buffs;
    engine::Ref<RestaurantScene> _scene;
    engine::Ref<GameEventManager> _hub;
    std::uint64_t _use_boost_id = 0;
    engine::Ref<vexa::NativeManager> _native;
    std::uint64_t _screen_id = 0;
    vexa::ServiceRegistry::Installation _hud_installation;
};

}  // namespace game
