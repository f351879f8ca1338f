#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/component_fields.h"
#include "engine/math.h"
#include "engine/ref.h"
#include "engine/resource.h"
#include "framework/ui/base_effect_ui.h"

namespace engine {
class RichTextLabel;
}

namespace game {

class FlyEffectUIExtension;
class GameRandom;

// The burst-and-fly effect of a reward: a number of icons burst around the start, then fly to the
// destination one after another, with an amount label rising over the start. It removes itself when
// the last icon has arrived.
class EarnCurrencyUI : public vexa::BaseEffectUI {
public:
    static constexpr std::string_view DefaultPrefabPath = "Common/EarnCurrency/EarnCurrencyViewController";
    static constexpr std::string_view SpritePrefabPath = "Common/EarnCurrency/EarnCurrencySprite";
    static constexpr std::string_view AmountLabelPath = "AmountLabel";

    // The values the effect template may set; the defaults hold where it sets none.
    struct Tuning {
        float CountMultiple = 1.f;  // amount divisor giving the number of icons
        int MaxCount = 20;          // most icons made; each then stands for a larger share
        float SpeedFactor = 1.f;    // scales every duration and the stagger
        float FirstAnimationDelay = 0.f;
        float FirstAnimationDuration = 0.8f;
        float SecondAnimationDelay = 0.f;
        float SecondAnimationDuration = 0.8f;
        engine::Vector2 PartialDestinationOffset;
    };

    void Init(std::string sprite_template_path, std::shared_ptr<const engine::Sprite> icon,
              engine::Vector2 sprite_size, int sprite_count, int amount, engine::Vector3 start,
              engine::Vector3 destination, bool label_shown, engine::Vector3 label_offset);
    // Draws beside the game's sequence from `draws` (its burst, its angles, its arrival sounds); without
    // it they come from the game's random source. Before StartAnimation.
    void DrawFrom(std::shared_ptr<GameRandom> draws) { _draws = std::move(draws); }
    GameRandom& Random();
    void StartAnimation();
    void PlaySound(const std::string& name);
    void SetupArriveDestinationCallback(std::function<void(bool)> callback) {
        _arriveDestinationCallback = std::move(callback);
    }

    const Tuning& GetTuning() const { return _tuning; }
    void SetTuning(const Tuning& tuning) { _tuning = tuning; }
    // Burst radius; drawn at random in [0.3, 1] when the effect starts.
    float SpawnDistribution() const { return _spawnDistribution; }
    void SetSpawnDistribution(float radius) { _spawnDistribution = radius; }

    // What a caller can see of a running effect.
    int SpriteCount() const { return static_cast<int>(_sprites.size()); }
    float Step() const { return _step; }
    int ArrivedCount() const { return _arrived; }
    std::string LabelText() const;
    bool LabelShown() const;

    static void VisitFields(engine::FieldVisitor<EarnCurrencyUI> auto& v) {
        using E = EarnCurrencyUI;
        v.Field("count_multiple", &E::_tuning, &Tuning::CountMultiple);
        v.Field("max_count", &E::_tuning, &Tuning::MaxCount);
        v.Field("speed_factor", &E::_tuning, &Tuning::SpeedFactor);
        v.Field("first_animation_delay", &E::_tuning, &Tuning::FirstAnimationDelay);
        v.Field("first_animation_duration", &E::_tuning, &Tuning::FirstAnimationDuration);
        v.Field("second_animation_delay", &E::_tuning, &Tuning::SecondAnimationDelay);
        v.Field("second_animation_duration", &E::_tuning, &Tuning::SecondAnimationDuration);
        v.Field("partial_destination_offset", &E::_tuning, &Tuning::PartialDestinationOffset);
    }

protected:
    void on_create() override;

private:
    friend class FlyEffectUIExtension;
    void start_label();
    void on_arrive();

    Tuning _tuning;
    engine::Ref<engine::Object> _amountLabel;
    std::string _currencyPrefabPath;
    int _flyamount = 0;
    int _amount = 0;
    engine::Vector3 _src_position;
    engine::Vector3 _dst_position;
    bool _labelDisplay = false;
    float _step = 0.f;
    float _accumulator = 0.f;
    int _arrived = 0;
    bool _finished = false;
    std::function<void(bool)> _arriveDestinationCallback;
    std::shared_ptr<const engine::Sprite> _currencySprite;
    engine::Vector2 _flySpriteSize;
    float _spawnDistribution = 0.65f;
    engine::Vector3 _labelOffset;
    std::vector<engine::Ref<engine::Object>> _sprites;
    std::shared_ptr<GameRandom> _draws;
};

}  // namespace game
