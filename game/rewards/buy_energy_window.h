#pragma once
#include <string_view>

#include "engine/component_fields.h"
#include "engine/ref.h"
#include "framework/ui/window_ui.h"

namespace engine {
class Button;
class RichTextLabel;
}  // namespace engine

namespace game {

class ZarnCurrencyManager;

// The window that sells energy for diamonds or for a rewarded video, showing the time to the next
// refill; it closes itself once the energy is full. The membership, the ads and the store it reaches
// through the service registry: until those features are installed, the membership button and the
// video button stay hidden and a short purchase only logs.
class BuyEnergyWindow : public vexa::WindowUI {
public:
    static constexpr std::string_view DefaultPrefabPath = "Common/Base/BuyEnergy";

    // The window finds its parts when it is created: nothing to list.
    static void VisitFields(engine::FieldVisitor<BuyEnergyWindow> auto&) {}

protected:
    void on_create() override;
    void on_tick(float elapsed) override;

private:
    void refresh_time();
    void on_buy();
    void on_watch_ads();
    ZarnCurrencyManager* currency() const;

    engine::Ref<engine::RichTextLabel> _time_text;
    engine::Ref<engine::Button> _button_watch_ads;
    engine::Ref<engine::Button> _button_buy;
    engine::Ref<engine::RichTextLabel> _buy_price_text;
    engine::Ref<engine::RichTextLabel> _current_text;
    engine::Ref<engine::Object> _subscribe_ui;
};

}  // namespace game
