/*
 * Sends reward icons to counters on screen and times the callers' callbacks. Coin, diamond and
 * reward flights look up a target, start one effect through start_effect and queue the callback on
 * a separate timer. CreateFlySprite instead passes on the arrivals the effect reports, and
 * FlyActivation builds on it. FlyActivityCollect runs a collection as a task and waits for its
 * end. Nothing is kept here between calls: the state lives in the effects, the timers and the
 * services.
 */
#include "game/rewards/fly_effect_ui_extension.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "engine/engine.h"
#include "engine/rect_transform.h"
#include "framework/core/logger.h"
#include "framework/core/service_registry.h"
#include "framework/gamedata/config_extension.h"
#include "framework/ui/ui_manager.h"
#include "game/model/game_event_manager.h"
#include "game/model/services/fly_targets.h"
#include "game/model/services/game_random.h"
#include "game/model/zarn_currency_manager.h"
#include "game/rewards/earn_currency_ui.h"
#include "game/rewards/key_collect_ui.h"

namespace game {

namespace {

constexpr const char* kCommonAtlas = "CommonAtlas";

// The result can be null, and each caller has its own fallback for that. Callers read its size and
// position at once and do not keep the pointer.
engine::RectTransform* find_target(vexa::UIManager& ui, FlyTarget kind) {
    vexa::ServiceRegistry& services = ui.Services();
    switch (kind) {
        case FlyTarget::CoinSpinCoin:
            return services.Get<CoinSpinFlyTargets>().CoinIcon(ui);
        case FlyTarget::StoreDiamond:
            return services.Get<StoreFlyTargets>().DiamondIcon(ui);
        case FlyTarget::LobbyCoin:
            return services.Get<LobbyFlyTargets>().CoinCounter(ui);
        case FlyTarget::LobbyDiamond:
            return services.Get<LobbyFlyTargets>().DiamondCounter(ui);
        case FlyTarget::LobbyEnergy:
            return services.Get<LobbyFlyTargets>().EnergyCounter(ui);
        case FlyTarget::LobbyStoreButton:
            return services.Get<LobbyFlyTargets>().StoreButton(ui);
        case FlyTarget::SmallFood:
            return services.Get<LobbyFlyTargets>().SmallFoodCounter(ui);
    }
    return nullptr;
}

// An empty callback starts no timer, which lets FlyReward pass nullptr to the inner flights and
// schedule the callback itself.
void schedule(vexa::UIManager& ui, std::function<void()> callback, float seconds) {
    if (callback) ui.DelayCall(std::move(callback), seconds);
}

// The wallet is optional here: without one the icons still fly. Call this before start_effect, so
// that the wallet knows the amount before an icon can land.
void prepare_fly(vexa::UIManager& ui, CurrencyType type, int count) {
    if (ZarnCurrencyManager* wallet = ui.Services().Find<ZarnCurrencyManager>())
        wallet->PrepareFlyCurrency(type, count);
}

// Callers grant with notification off and leave the counters to the flight; when nothing flies the
// counters must still learn the new balance.
void report_unflown(vexa::UIManager& ui, CurrencyType type) {
    ZarnCurrencyManager* wallet = ui.Services().Find<ZarnCurrencyManager>();
    GameEventManager* events = ui.Services().Find<GameEventManager>();
    // The grant has already been made, so this count is the new total, not the amount earned.
    if (wallet && events) events->OnCurrencyChanged.Emit(type, wallet->GetCurrencyCount(type), 0);
}

// One stagger for each icon after the first, plus the duration: 12 icons and 1 second give 11 x
// 0.03 + 1 = 1.33 seconds. A count below one is treated as one. The time is computed from the
// arguments alone and does not read the effect's own tuning.
float callback_time(int sprites, float duration) {
    return static_cast<float>(std::max(sprites, 1) - 1) * FlyEffectUIExtension::SpriteStagger + duration;
}

// The hook runs between Init and StartAnimation, because a random source has to be in place before
// the animation starts. The effect removes itself later, so use the returned pointer for a null
// check and do not keep it.
EarnCurrencyUI* start_effect(vexa::UIManager& ui, std::shared_ptr<const engine::Sprite> icon,
                             engine::Vector2 size, int sprites, int amount, engine::Vector3 start,
                             engine::Vector3 destination, bool label_shown, engine::Vector3 label_offset,
                             std::function<void(EarnCurrencyUI&)> before_start) {
    auto* effect = ui.CreateRootUI<EarnCurrencyUI>(std::string(EarnCurrencyUI::DefaultPrefabPath),
                                                   vexa::UILayer::CommonUIEffect);
    if (!effect) {
        vexa::Logger::Error("FlyEffectUIExtension: cannot make the effect {0}",
                            EarnCurrencyUI::DefaultPrefabPath);
        return nullptr;
    }
    effect->Init(std::string(EarnCurrencyUI::SpritePrefabPath), std::move(icon), size, sprites, amount, start,
                 destination, label_shown, label_offset);
    if (before_start) before_start(*effect);
    effect->StartAnimation();
    return effect;
}

// Plays one of three numbered arrival sounds at random.
std::function<void(bool)> arrival_sound(EarnCurrencyUI& effect, const char* prefix) {
    // The effect owns this callback, so the pointer cannot outlive it.
    EarnCurrencyUI* self = &effect;
    std::string name = prefix;
    // The number is drawn at each arrival from the effect's own source, so draws given through
    // DrawFrom also choose the sounds.
    return [self, name](bool) { self->PlaySound(name + std::to_string(self->Random().Range(1, 4))); };
}

engine::Vector3 position_of(const engine::RectTransform& target) { return target.GetTransform().Position(); }

}  // namespace

// Integer division adds four icons for every full 12 coins: 11 coins give 0, raised to 2; 30 give
// 4 x 2 = 8; 36 give 12, and larger amounts stay there.
int FlyEffectUIExtension::CoinSpriteCount(int coin_count) { return std::clamp(4 * (coin_count / 12), 2, 12); }

float FlyEffectUIExtension::FlyCoin(vexa::UIManager& ui, engine::Vector3 start, int coin_count,
                                    engine::Vector3 label_offset, float duration,
                                    std::function<void()> callback) {
    engine::RectTransform* target = find_target(ui, FlyTarget::CoinSpinCoin);
    // The coin-spin icon is preferred over the lobby counter; the flight is given up only when
    // both are absent.
    if (!target) target = find_target(ui, FlyTarget::LobbyCoin);
    if (!target) {
        report_unflown(ui, CurrencyType::Coin);
        schedule(ui, std::move(callback), 0.f);
        return 0.f;
    }
    prepare_fly(ui, CurrencyType::Coin, coin_count);
    const int sprites = CoinSpriteCount(coin_count);
    start_effect(ui, ui.FindSprite(kCommonAtlas, "reward_icon_coin1"), target->Size(), sprites, coin_count,
                 start, position_of(*target), true, label_offset, [](EarnCurrencyUI& effect) {
                     effect.SetupArriveDestinationCallback(arrival_sound(effect, "sfx_ui_coin_"));
                 });
    // The timer does not depend on the effect, so the callback still comes when start_effect could
    // not make one.
    const float seconds = callback_time(sprites, duration);
    schedule(ui, std::move(callback), seconds);
    return seconds;
}

float FlyEffectUIExtension::FlyDiamonds(vexa::UIManager& ui, engine::Vector3 start, int diamond_count,
                                        engine::Vector3 label_offset, float duration,
                                        std::function<void()> callback) {
    engine::RectTransform* target = find_target(ui, FlyTarget::StoreDiamond);
    if (!target) target = find_target(ui, FlyTarget::LobbyDiamond);
    return FlyDiamonds(ui, start, target, diamond_count, label_offset, duration, std::move(callback));
}

float FlyEffectUIExtension::FlyDiamonds(vexa::UIManager& ui, engine::Vector3 start,
                                        engine::RectTransform* target, int diamond_count,
                                        engine::Vector3 label_offset, float duration,
                                        std::function<void()> callback, std::shared_ptr<GameRandom> draws) {
    if (!target) {
        report_unflown(ui, CurrencyType::Diamond);
        schedule(ui, std::move(callback), 0.f);
        return 0.f;
    }
    if (diamond_count <= 0) {
        // Nothing to show: an effect without sprites would never end.
        schedule(ui, std::move(callback), 0.f);
        return 0.f;
    }
    prepare_fly(ui, CurrencyType::Diamond, diamond_count);
    // Only the icons are capped; the label gets the full amount. 200 diamonds fly as 50 icons, and
    // the callback comes 49 x 0.03 = 1.47 seconds plus the duration later.
    const int sprites = std::min(diamond_count, MaxDiamondSprites);
    start_effect(ui, ui.FindSprite(kCommonAtlas, "reward_icon_diamond"), target->Size(), sprites,
                 diamond_count, start, position_of(*target), true, label_offset,
                 [draws = std::move(draws)](EarnCurrencyUI& effect) mutable {
                     // Without draws this passes null, and the effect stays on the game's random
                     // source.
                     effect.DrawFrom(std::move(draws));
                     effect.PlaySound("sfx_ui_gems_new");
                     effect.SetupArriveDestinationCallback(arrival_sound(effect, "sfx_ui_gem_"));
                 });
    const float seconds = callback_time(sprites, duration);
    schedule(ui, std::move(callback), seconds);
    return seconds;
}

// Chooses the flight by the row's type. A case that returns has scheduled the callback itself; one
// that breaks has flown nothing and leaves it to the last line, which waits the plain duration. A
// new case must keep to one of the two, or the callback is lost or runs twice.
void FlyEffectUIExtension::FlyReward(vexa::UIManager& ui, engine::Vector3 start,
                                     const vexa::RewardsConfig* row, int count, engine::Vector3 label_offset,
                                     float duration, std::function<void()> callback) {
    if (!row) {
        schedule(ui, std::move(callback), duration);
        return;
    }
    switch (row->Type) {
        case 1:
            // The inner flight runs first, as an argument, and the time it returns becomes the
            // delay. That is 0 when nothing flew, so here the callback does not wait out the
            // duration.
            schedule(ui, std::move(callback), FlyDiamonds(ui, start, count, label_offset, duration, nullptr));
            return;
        case 2:
            schedule(ui, std::move(callback), FlyCoin(ui, start, count, label_offset, duration, nullptr));
            return;
        case 3:
        case 4:
        case 9: {
            engine::RectTransform* target = find_target(ui, FlyTarget::LobbyEnergy);
            if (!target) break;
            // One icon flies whatever the count, with the label hidden, so the callback time has
            // no stagger and equals the duration.
            start_effect(ui, ui.FindSprite(kCommonAtlas, row->Image), target->Size(), 1, count, start,
                         position_of(*target), false, label_offset, nullptr);
            schedule(ui, std::move(callback), callback_time(1, duration));
            return;
        }
        case 5: {
            const bool candy = row->Id == vexa::ConfigExtension::SmallFoodRewardId;
            engine::RectTransform* target =
                find_target(ui, candy ? FlyTarget::SmallFood : FlyTarget::LobbyStoreButton);
            if (!target) break;
            // A count of 25 gives 10 icons, a label, and a callback after 9 x 0.03 = 0.27 seconds
            // plus the duration. A count of zero or less still flies one icon, without a label.
            const int sprites = std::clamp(count, 1, MaxRewardSprites);
            const engine::Vector2 size = candy ? target->Size() : engine::Vector2{80.f, 80.f};
            start_effect(ui, ui.FindSprite(kCommonAtlas, row->Image), size, sprites, count, start,
                         position_of(*target), sprites > 1, label_offset, nullptr);
            schedule(ui, std::move(callback), callback_time(sprites, duration));
            return;
        }
        default:
            break;
    }
    schedule(ui, std::move(callback), duration);
}

void FlyEffectUIExtension::FlyActivation(vexa::UIManager& ui, engine::Vector3 start,
                                         engine::Vector3 target_position, engine::Vector3 label_offset,
                                         int count, float duration, std::function<void()> callback) {
    const int sprites = std::clamp(count, 1, MaxRewardSprites);
    // Copies of the lambda share this one holder, so emptying it in one copy empties it for all,
    // and a second report of a full arrival does nothing.
    auto once = std::make_shared<std::function<void()>>(std::move(callback));
    CreateFlySprite(
        ui, ui.FindSprite("DailyTaskAtlas", "task_icon_fire_1"), {60.f, 60.f}, sprites, start,
        target_position, label_offset, duration,
        [once](bool all) {
            if (!all) return;
            if (auto done = std::exchange(*once, nullptr)) done();
        },
        1.f);
}

// The sprite count is also passed as the amount, so the label stands for the number of icons. The
// returned seconds are computed, while on_arrive follows the effect's real arrivals.
float FlyEffectUIExtension::CreateFlySprite(vexa::UIManager& ui, std::shared_ptr<const engine::Sprite> sprite,
                                            engine::Vector2 sprite_size, int sprite_count,
                                            engine::Vector3 start, engine::Vector3 target_position,
                                            engine::Vector3 label_offset, float duration,
                                            std::function<void(bool)> on_arrive, float /*scale*/) {
    if (sprite_count <= 0) {
        // An effect without sprites would never end: report the whole (empty) flight as arrived.
        if (on_arrive)
            schedule(
                ui, [on_arrive] { on_arrive(true); }, 0.f);
        return 0.f;
    }
    const float seconds = callback_time(sprite_count, duration);
    EarnCurrencyUI* effect =
        start_effect(ui, std::move(sprite), sprite_size, sprite_count, sprite_count, start, target_position,
                     sprite_count > 1, label_offset,
                     [on_arrive](EarnCurrencyUI& e) { e.SetupArriveDestinationCallback(on_arrive); });
    // Without an effect there are no arrivals to hear, so a single call with true stands in for
    // them at the computed end of the flight.
    if (!effect && on_arrive)
        schedule(
            ui, [on_arrive] { on_arrive(true); }, seconds);
    return seconds;
}

engine::Task FlyEffectUIExtension::FlyKeyCollected(vexa::UIManager* ui, engine::Vector3 start,
                                                   engine::Ref<engine::Object> target,
                                                   std::function<void()> scroll_start,
                                                   std::function<void()> collected) {
    co_await FlyActivityCollect(ui, std::string(KeyCollectUI::DefaultPrefabPath), start, std::move(target),
                                std::move(scroll_start), std::move(collected));
}

// The string, target and callbacks are taken by value so that they live in the coroutine's frame;
// references could dangle once it has been suspended.
engine::Task FlyEffectUIExtension::FlyActivityCollect(vexa::UIManager* ui, std::string template_path,
                                                      engine::Vector3 start,
                                                      engine::Ref<engine::Object> target,
                                                      std::function<void()> scroll_start,
                                                      std::function<void()> collected) {
    if (!ui) co_return;
    auto* key = ui->CreateRootUI<KeyCollectUI>(template_path, vexa::UILayer::CommonUIEffect);
    if (!key) {
        vexa::Logger::Error("FlyEffectUIExtension: cannot make the collect effect {0}", template_path);
        co_return;
    }
    key->GetTransform().SetPosition({start.x, start.y, 0.f});
    key->AboveLayer(vexa::UILayer::Common);
    // The collection runs as the effect's own task, so it ends with the effect whatever removes it.
    engine::Engine& engine = key->GetEngine();
    const engine::TaskId id = engine.StartTask(
        *key, key->StartCollect(std::move(target), std::move(scroll_start), std::move(collected)));
    // The wait asks the engine by task id and does not touch key, since the effect may be gone by
    // then.
    co_await engine::WaitUntil{[&engine, id] { return !engine.IsTaskRunning(id); }};
}

}  // namespace game
