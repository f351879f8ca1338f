/*
 * Plays the effect of currency sprites bursting from one point and flying to another, with a label
 * showing the amount. Init only stores the request; StartAnimation builds a tween sequence per
 * sprite, and each sequence ends in on_arrive. That method adds up the sprites' shares, tells the
 * listener about each arrival and removes the effect after the last. A sprite that cannot be made
 * still reports an arrival, so the total is reached.
 */
#include "game/rewards/earn_currency_ui.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/rect_transform.h"
#include "engine/tweens.h"
#include "engine/ui_image.h"
#include "engine/ui_text.h"
#include "framework/core/service_registry.h"
#include "framework/ui/ui_manager.h"
#include "game/model/services/game_random.h"
#include "game/rewards/huge_number_formatter.h"

namespace game {

void EarnCurrencyUI::on_create() {
    _amountLabel = GetObject().Find(AmountLabelPath);
    if (!_amountLabel) warning("{0}: no amount label \"{1}\"", GetObject().Name(), AmountLabelPath);
}

void EarnCurrencyUI::Init(std::string sprite_template_path, std::shared_ptr<const engine::Sprite> icon,
                          engine::Vector2 sprite_size, int sprite_count, int amount, engine::Vector3 start,
                          engine::Vector3 destination, bool label_shown, engine::Vector3 label_offset) {
    _currencyPrefabPath = std::move(sprite_template_path);
    _currencySprite = std::move(icon);
    _flySpriteSize = sprite_size;
    // This count drives the sprites and the arrival total, while the amount below feeds only the
    // label; the two need not agree.
    _flyamount = sprite_count;
    _amount = amount;
    _src_position = start;
    _dst_position = destination;
    _labelDisplay = label_shown;
    _labelOffset = label_offset;
}

void EarnCurrencyUI::PlaySound(const std::string& name) { play_sound(name); }

// Draws from the effect's own source when one is set, otherwise from the shared game random.
GameRandom& EarnCurrencyUI::Random() { return _draws ? *_draws : Services().Get<GameRandom>(); }

void EarnCurrencyUI::StartAnimation() {
    GameRandom& random = Random();
    // Drawn once per animation, so the sprites burst onto a circle of one radius; only the angle
    // differs between them.
    _spawnDistribution = random.Range(0.3f, 1.f);
    // One sprite stands for up to this many units, rounded up and then capped by MaxCount: 20
    // units at a multiple of 3 want 7 sprites. A multiple of zero or less counts as 1, which keeps
    // the division below valid.
    const float multiple = _tuning.CountMultiple > 0.f ? _tuning.CountMultiple : 1.f;
    const int wanted = static_cast<int>(std::ceil(static_cast<float>(_flyamount) / multiple));
    const int n = std::clamp(wanted, 0, std::max(0, _tuning.MaxCount));
    if (n == 0) {
        // Nothing will ever arrive: report the end now instead of staying on screen for good.
        _finished = true;
        if (auto callback = std::exchange(_arriveDestinationCallback, nullptr)) callback(true);
        DestroySelf();
        return;
    }
    // Each sprite carries an equal share of the units, whether or not the cap applied: 20 units on
    // 7 sprites give about 2.86 each.
    _step = static_cast<float>(_flyamount) / static_cast<float>(n);
    _accumulator = 0.f;
    const float speed = _tuning.SpeedFactor;
    vexa::UIManager* ui = GetUIManager();
    for (int i = 0; i < n; ++i) {
        engine::Object* sprite = ui ? ui->LoadUIObject(_currencyPrefabPath, &GetObject()) : nullptr;
        if (!sprite) {
            error("{0}: cannot make the flying sprite \"{1}\"", GetObject().Name(), _currencyPrefabPath);
            // Count it as arrived so the effect still ends.
            engine::Tweens::DelayedCall(
                0.f, [this] { on_arrive(); }, &GetObject());
            continue;
        }
        _sprites.emplace_back(sprite);
        sprite->GetTransform().SetPosition(_src_position);
        if (auto* rect = sprite->GetComponent<engine::RectTransform>()) rect->SetSizeDelta(_flySpriteSize);
        auto* image = sprite->GetComponent<engine::Image>();
        if (image) {
            image->SetSprite(_currencySprite);
            // Invisible until its own burst begins, since the sprites wait their turn at the start
            // point.
            image->SetAlpha(0.f);
        }
        const float angle = random.Range(0.f, 2.f * std::numbers::pi_v<float>);
        const engine::Vector3 burst{
            _src_position.x + _spawnDistribution * std::cos(angle) + _tuning.PartialDestinationOffset.x,
            _src_position.y + _spawnDistribution * std::sin(angle) + _tuning.PartialDestinationOffset.y,
            _src_position.z};

        auto sequence = engine::Tweens::NewSequence();
        // Starts are spread evenly over the speed factor: with a factor of 1 and 4 sprites they
        // wait 0, 0.25, 0.5 and 0.75 seconds, plus the common delay.
        sequence->AppendInterval(speed * static_cast<float>(i) / static_cast<float>(n) +
                                 _tuning.FirstAnimationDelay);
        auto burst_move = engine::Tweens::MoveTo(*sprite, burst, _tuning.FirstAnimationDuration * speed);
        burst_move->SetEase(engine::Ease::OutQuart);
        sequence->Append(burst_move);
        if (image) {
            auto fade = engine::Tweens::Fade(*image, 1.f, 0.5f * speed);
            fade->SetEase(engine::Ease::OutQuart);
            sequence->Join(fade);
        }
        sequence->AppendInterval(_tuning.SecondAnimationDelay);
        auto flight = engine::Tweens::MoveTo(*sprite, _dst_position, _tuning.SecondAnimationDuration * speed);
        flight->SetEase(engine::Ease::InOutQuad);
        sequence->Append(flight);
        sequence->AppendCallback([this] { on_arrive(); });
    }
    start_label();
}

void EarnCurrencyUI::start_label() {
    engine::Object* label = _amountLabel.Get();
    if (!label) return;
    label->SetActive(_labelDisplay);
    if (!_labelDisplay) return;
    if (auto* text = label->GetComponent<engine::RichTextLabel>())
        text->SetText("+ " + HugeNumberFormatter::FormatterHugeNumber(_amount));
    // Last among the children: drawn above the sprites.
    label->SetParent(nullptr);
    label->SetParent(&GetObject());
    const engine::Vector3 at{_src_position.x + _labelOffset.x, _src_position.y + _labelOffset.y, 0.f};
    label->GetTransform().SetPosition(at);
    label->GetTransform().SetLocalScale({0.1f, 0.1f, 0.1f});

    // After the common delay the label keeps fixed times, without the speed factor: 0.3 seconds to
    // rise and grow, 0.5 to rest, and 0.5 to leave while fading. on_arrive does not wait for it.
    auto sequence = engine::Tweens::NewSequence();
    sequence->AppendInterval(_tuning.FirstAnimationDelay);
    auto rise = engine::Tweens::MoveY(*label, at.y + 0.5f, 0.3f);
    rise->SetEase(engine::Ease::OutExpo);
    sequence->Append(rise);
    auto grow = engine::Tweens::ScaleTo(*label, 1.f, 0.3f);
    grow->SetEase(engine::Ease::OutExpo);
    sequence->Join(grow);
    sequence->AppendInterval(0.5f);
    auto leave = engine::Tweens::MoveY(*label, at.y + 1.f, 0.5f);
    leave->SetEase(engine::Ease::InQuad);
    sequence->Append(leave);
    if (auto* graphic = label->GetComponent<engine::RichTextLabel>()) {
        auto fade = engine::Tweens::Fade(*graphic, 0.f, 0.5f);
        fade->SetEase(engine::Ease::InQuad);
        sequence->Join(fade);
    }
}

void EarnCurrencyUI::on_arrive() {
    // Arrivals after the end has been reported are ignored.
    if (_finished) return;
    ++_arrived;
    _accumulator += _step;
    // The shares can be fractions, so their sum may miss the total by a rounding error and is
    // compared with a tolerance. For 20 units on 7 sprites, the sixth arrival leaves about 2.86
    // and the effect goes on; the seventh leaves almost 0 and ends it.
    const bool all = std::fabs(static_cast<float>(_flyamount) - _accumulator) < 1.f;
    if (all) _finished = true;  // before the call: the listener may look at us
    if (_arriveDestinationCallback) {
        auto callback = _arriveDestinationCallback;  // a copy: it may replace itself
        callback(all);
    }
    if (all) DestroySelf();
}

std::string EarnCurrencyUI::LabelText() const {
    engine::Object* label = _amountLabel.Get();
    auto* text = label ? label->GetComponent<engine::RichTextLabel>() : nullptr;
    // Empty when the label or its text component is missing.
    return text ? text->GetText() : std::string();
}

bool EarnCurrencyUI::LabelShown() const {
    engine::Object* label = _amountLabel.Get();
    return label && label->ActiveSelf();
}

}  // namespace game
