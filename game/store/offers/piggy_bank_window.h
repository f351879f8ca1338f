#pragma once
#include <string_view>

#include "game/store/offers/offer_window.h"

namespace game {

class PiggyBankActivity;

// The piggy bank's window: the bank's content against its capacity, the figure, the countdown, the
// price and discount, and the buy button, which only a full bank shows (a bank not yet full shows a
// disabled one that points out the diamonds missing). Leaving a full bank asks first. It does not
// listen to purchases: the store's pay-out window closes it once the bank is bought.
class PiggyBankWindow final : public OfferWindow {
public:
    static constexpr std::string_view DefaultPrefabPath = "Activity/PiggyBank/PiggyBankWindow";

    // Shows the bank's current run; the opener calls it right after opening.
    void Refresh();
    // The progress slider's value: the content over the capacity, 1 for a full bank.
    float SliderValue() const { return _slider_value; }
    void OnPointerClick(const engine::PointerEventData& click) override;

protected:
    void on_create() override;
    void on_tick(float dt) override;

private:
    PiggyBankActivity* bank();
    // The close button and a tap outside: a bank not full closes, a full one asks first.
    void close_or_ask();
    void show_missing_diamonds();
    std::int32_t remaining_seconds();

    float _slider_value = 0.f;
};

}  // namespace game
