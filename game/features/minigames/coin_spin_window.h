#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/component_fields.h"
#include "engine/ref.h"
#include "engine/signal.h"
#include "framework/ui/base_ui.h"
#include "framework/ui/window_ui.h"
#include "game/features/minigames/coin_spin_manager.h"
#include "game/model/currency_types.h"

namespace engine {
class Button;
class Image;
class Object;
class RectTransform;
class RichTextLabel;
class SkeletonAnimation;
}  // namespace engine

namespace game {

class GameEventManager;

// The prize wheel: the player's coins, the countdown to the next reset of the price, and the wheel
// panel with its free, video and coin spins. A spin turns the wheel for five seconds onto the drawn
// cell; then the shared reward window shows what the spin granted.
class CoinSpinWindow : public vexa::WindowUI {
public:
    static constexpr std::string_view DefaultPrefabPath = "CoinGames/CoinSpin/CoinSpin";
    static constexpr int CellCount = 10;
    static constexpr float CellAngle = 36.f;

    // The frame around the wheel, with its open and close animations on a skeleton below it. The
    // music is turned down while it exists.
    class CoinSpinMaskUI : public vexa::BaseUI {
    public:
        static constexpr float MusicVolume = 0.15f;
        static constexpr std::string_view OpenAnimation = "open";
        static constexpr std::string_view CloseAnimation = "close";

        void PlayOpen();
        void PlayClose();
        std::function<void()> OnOpenAnimationComplete;
        std::function<void()> OnCloseAnimationComplete;
        static void VisitFields(engine::FieldVisitor<CoinSpinMaskUI> auto&) {}

    protected:
        void on_create() override;
        void on_destroy() override;

    private:
        void play(std::string_view animation, const std::function<void()>& on_complete);

        engine::Ref<engine::SkeletonAnimation> _skeleton;
        engine::Signal<int, const std::string&>::Id _complete_id = 0;
    };

    // One cell of the wheel: its box's picture and, for a single-reward box, the amount.
    class CoinSpinCellUI : public vexa::BaseUI {
    public:
        void Init(const CoinSpinWheelCell& cell);
        const CoinSpinWheelCell* Cell() const { return _cell; }
        static void VisitFields(engine::FieldVisitor<CoinSpinCellUI> auto&) {}

    protected:
        void on_create() override;

    private:
        const CoinSpinWheelCell* _cell = nullptr;  // the manager's, which outlives the window
        engine::Ref<engine::Image> IconImage;
        engine::Ref<engine::RichTextLabel> CountText;
    };

    // The wheel panel: the disc with its cells, the spin buttons, and the spin's animation, which
    // turns the disc with a critically damped spring onto the drawn cell.
    class CoinSpinWheelUI : public vexa::BaseUI {
    public:
        static constexpr float SpinDuration = 5.f;
        static constexpr float RewardDelay = 0.6f;
        // The push that makes the disc overshoot and come back to rest on the target in time.
        static constexpr float InitialSpeed = 2150.f;
        static constexpr float ExtraTurns = 3600.f;

        void Init(CoinSpinWindow& window, CoinSpinWheel& wheel, engine::Object* background,
                  std::function<void()> previous_callback, std::function<void()> next_callback);
        // The button states for the wheel's spin count and the video's readiness.
        void RefreshPrice();

        CoinSpinWheel* Wheel() const { return _wheel; }
        engine::Object* Background() const { return _bg_rt.Get(); }
        bool IsSpinning() const { return _spin_left_time > 0.f; }
        float Rotation() const { return _rotation; }
        float TargetRotation() const { return _target_rotation; }
        const CoinSpinWheelCell* LastCell() const { return _last_cell; }
        static void VisitFields(engine::FieldVisitor<CoinSpinWheelUI> auto&) {}

        void Update() override;

    protected:
        void on_create() override;
        void on_destroy() override;

    private:
        void spin(CoinSpinWheel::SpinType spin_type);
        void start_animation(int index);
        void step(float dt);
        void end_spin();
        void set_rotation(float degrees);
        void show(const engine::Ref<engine::Object>& node, bool shown);

        CoinSpinWheel* _wheel = nullptr;  // the manager's, which outlives the window
        engine::Ref<engine::Object> _bg_rt;
        engine::Ref<engine::Object> _rotation_rt;
        engine::Ref<engine::Object> _reward_mask_rt;
        std::vector<engine::Ref<CoinSpinCellUI>> _cell_list;
        engine::Ref<engine::Object> _button_rt;
        engine::Ref<engine::Object> _spin_button;
        engine::Ref<engine::RichTextLabel> _price_text;
        engine::Ref<engine::Object> _rewarded_video_button;
        engine::Ref<engine::Object> _free_button;
        engine::Ref<engine::Object> _info_button;
        float _spin_left_time = 0.f;
        float _rotation = 0.f;
        float _target_rotation = 0.f;
        float _speed = 0.f;
        int _spin_sound_id = -1;
        const CoinSpinWheelCell* _last_cell = nullptr;
        std::function<void()> _previous_callback;
        std::function<void()> _next_callback;
        engine::Ref<CoinSpinWindow> _window;
    };

    void EnableClose();
    void DisableClose();
    // Refreshes the hint that a video spin is available.
    void OnRefreshPrice();

    // Coin flights aim here while the window is open.
    engine::RectTransform* CoinIconImage() const { return _coin_icon.Get(); }
    CoinSpinWheelUI* ShownWheel() const;
    CoinSpinMaskUI* Mask() const { return _bg_mask.Get(); }
    static void VisitFields(engine::FieldVisitor<CoinSpinWindow> auto&) {}
    // Destroyed from outside (its scene going) the window still leaves the signal it listens to.
    void OnDestroy() override;

protected:
    void on_create() override;
    void on_destroy() override;
    void on_tick(float elapsed) override;

private:
    void show_wheel(int index);
    void switch_wheel(int offset);
    void refresh_coin();
    void refresh_reset_time();
    void on_close_clicked();
    void disconnect();

    std::vector<engine::Ref<CoinSpinWheelUI>> _wheel_ui_list;
    engine::Ref<CoinSpinManager> _coin_spin_manager;
    int _current_wheel_index = 0;
    engine::Ref<engine::RichTextLabel> _coin_text;
    engine::Ref<engine::RectTransform> _coin_icon;
    engine::Ref<engine::RichTextLabel> _reset_time_text;
    engine::Ref<engine::Object> _close_button;
    engine::Ref<CoinSpinMaskUI> _bg_mask;
    engine::Ref<engine::Object> _watchTip;
    engine::Ref<GameEventManager> _hub;
    engine::Signal<CurrencyType, int, int>::Id _currency_id = 0;
};

}  // namespace game
