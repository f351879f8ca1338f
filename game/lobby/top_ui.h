#pragma once
#include <string>

#include "engine/ref.h"
#include "engine/signal.h"
#include "engine/tween.h"
#include "framework/ui/base_ui.h"
#include "game/model/currency_types.h"

namespace engine {
class Object;
class RichTextLabel;
}  // namespace engine

namespace game {

class GameEventManager;

// The lobby's currency bar: energy (with its refill and unlimited countdowns), coins and diamonds,
// whose counters count up in step with the rewards flying at them.
class TopUI : public vexa::BaseUI {
public:
    static constexpr std::string_view DefaultPrefabPath = "Common/Base/TopUI";
    // The counter stands still while the icons fly, then counts up.
    static constexpr float CountDelaySeconds = 1.2f;
    static constexpr float CountSeconds = 2.4f;

    engine::Object* EnergyTarget() const { return _energy_target.Get(); }
    engine::Object* CoinTarget() const { return _coin_target.Get(); }
    engine::Object* DiamondTarget() const { return _diamond_target.Get(); }

    void Update() override;

protected:
    void on_create() override;
    void on_destroy() override;

private:
    void write_energy_text();
    void on_currency_changed(CurrencyType type, int count, int offset);
    void on_prepare_currency_fly(CurrencyType type, int count);
    void count_to(engine::RichTextLabel* text, int value);
    void on_energy_clicked();
    void on_diamond_clicked();

    engine::Ref<engine::Object> _energy_target;
    engine::Ref<engine::Object> _coin_target;
    engine::Ref<engine::Object> _diamond_target;
    engine::RichTextLabel* _energy_text = nullptr;  // nodes of this piece's own template
    engine::Object* _energy_infinite_rt = nullptr;
    engine::RichTextLabel* _coin_text = nullptr;
    engine::RichTextLabel* _diamond_text = nullptr;
    engine::Object* _subRect = nullptr;
    engine::Object* _subSign = nullptr;
    engine::Ref<GameEventManager> _hub;
    engine::Signal<CurrencyType, int, int>::Id _changed_id = 0;
    engine::Signal<CurrencyType, int>::Id _prepare_id = 0;
    engine::TweenHandle _coin_tween;
    engine::TweenHandle _diamond_tween;
    int _coin_generation = 0;
    int _diamond_generation = 0;
};

}  // namespace game
