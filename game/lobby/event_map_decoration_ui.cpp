/*
 * Paints the state of two seasonal maps, pumpkins and lamps, from a pair of level numbers: current
 * separates passed levels from those ahead, and shown names the level whose change is animated.
 * The overloads taking a world look the numbers up and hand them to the overloads that draw.
 * Pumpkins are painted in a fixed order, yellow pass, green pass, then title bar, since later
 * steps override nodes of the last pumpkin set by earlier ones. Delayed steps look their nodes up
 * again by path when they fire. A separate tick shakes a pumpkin now and then.
 */
#include "game/lobby/event_map_decoration_ui.h"

#include <memory>
#include <utility>

#include "engine/animator.h"
#include "engine/object.h"
#include "engine/tweens.h"
#include "engine/ui_graphic.h"
#include "engine/ui_image.h"
#include "game/model/services/game_random.h"
#include "game/model/zarn_festival_level.h"
#include "game/model/zarn_manager.h"
#include "game/model/zarn_restaurant.h"
#include "game/model/zarn_world.h"
#include "platform/format.h"

namespace game {

namespace {

constexpr int kRowLevels = 14;  // pumpkins 1 to 14 stand for levels, 15 is the row's reward

// The event world's first restaurant, found again by world id when a tap arrives: the tree may have
// been rebuilt since the map was drawn.
ZarnRestaurant* first_restaurant(vexa::ServiceRegistry& services, int world_id) {
    ZarnManager* zarn = services.Find<ZarnManager>();
    ZarnWorld* world = zarn ? zarn->GetWorld(world_id) : nullptr;
    return world ? world->FirstRestaurant() : nullptr;
}

}  // namespace

std::string EventMapDecorationUI::PumpkinPath(int k) {
    // The one argument fills both places: 3 gives "Root (3)/Pumpkin (3)".
    return platform::Format("Root ({0})/Pumpkin ({0})", k);
}
std::string EventMapDecorationUI::LampPath(int j) { return platform::Format("Root ({0})/Light", j); }

engine::Object* EventMapDecorationUI::node(const std::string& path) const { return GetObject().Find(path); }

engine::Graphic* EventMapDecorationUI::graphic(const std::string& path) const {
    engine::Object* n = node(path);
    // Only an Image counts. A missing node and a node without one both give null, which callers
    // take as nothing to do.
    return n ? n->GetComponent<engine::Image>() : nullptr;
}

void EventMapDecorationUI::set_alpha(const std::string& path, float alpha) {
    if (engine::Graphic* g = graphic(path)) {
        // A fade still running on this node would overwrite the alpha set below, so it is killed
        // first.
        engine::Tweens::Kill(g->GetObject());
        g->SetAlpha(alpha);
    }
}

void EventMapDecorationUI::set_shown(const std::string& path, bool shown) {
    if (engine::Object* n = node(path)) n->SetActive(shown);
}

// Expects the caller to have set the alpha to 0 already. The path is resolved when the delay ends,
// and nothing happens if the map or the node is gone by then.
void EventMapDecorationUI::fade_in_later(const std::string& path, float delay, float duration) {
    const engine::Ref<EventMapDecorationUI> self(this);
    delay_call(
        [self, path, duration] {
            EventMapDecorationUI* me = self.Get();
            if (engine::Graphic* g = me ? me->graphic(path) : nullptr)
                engine::Tweens::Fade(*g, 1.f, duration);
        },
        delay);
}

void EventMapDecorationUI::jump(const std::string& pumpkin) {
    engine::Object* n = node(pumpkin);
    if (auto* animator = n ? n->GetComponent<engine::Animator>() : nullptr) animator->Play("Jump", 0, 0.f);
}

// ---- festival pumpkins ----

void EventMapDecorationUI::RefreshPumpkin(ZarnWorld& world) {
    ZarnRestaurant* restaurant = world.FirstRestaurant();
    const auto current = restaurant ? restaurant->GetCurrentFestivalLevel() : nullptr;
    const auto shown = restaurant ? restaurant->GetCurrentShowFestivalLevel() : nullptr;
    const int world_id = world.WorldId();
    vexa::ServiceRegistry* services = &Services();
    // Pumpkins go by the config's id, while the lamps use its LevelId. A missing restaurant or
    // level is passed on as AbsentLevel. The tap handler keeps the world's id and not the
    // restaurant, so it looks up the one that exists at that moment.
    RefreshPumpkin(current ? current->GetConfig().id : AbsentLevel,
                   shown ? shown->GetConfig().id : AbsentLevel, [services, world_id] {
                       if (ZarnRestaurant* r = first_restaurant(*services, world_id))
                           r->OpenFestivalLevelWindow();
                   });
}

void EventMapDecorationUI::RefreshPumpkin(int current, int shown, std::function<void()> open) {
    error("id:{0} show:{1}", current, shown);
    register_button("PumpkinTitle", open, /*check_error=*/false);
    for (int k = 1; k <= Pumpkins; ++k) register_button(PumpkinPath(k), open, /*check_error=*/false);
    // The order matters for the last pumpkin: the green pass may hide the yellow picture that the
    // yellow pass has just shown, and the title may replace the green one.
    yellow_pass(current, shown);
    green_pass(current, shown);
    title(current, shown);
}

void EventMapDecorationUI::yellow_pass(int current, int shown) {
    for (int k = 1; k <= Pumpkins; ++k) {
        // The last pumpkin shares index 14 with pumpkin 14, so finishing level 14 animates both:
        // 14 jumps and turns yellow, and 15 gives its reward.
        const int i = k <= kRowLevels ? k : kRowLevels;
        const std::string p = PumpkinPath(k);
        if (i == shown && k < Pumpkins) {
            set_alpha(p + "/Yellow", 0.f);
            jump(p);
            // Waits 0.5 s and fades for 0.5 s, so the pumpkin is fully yellow after 1 s, just when
            // the last pumpkin swaps to its reward.
            fade_in_later(p + "/Yellow", 0.5f, 0.5f);
        } else if (i == shown) {
            // Reached only by the last pumpkin. It shows empty for a second and then changes to
            // the yellow reward.
            set_alpha(p + "/Yellow", 0.f);
            set_shown(p + "/Empty", true);
            set_shown(p + "/YellowReward", false);
            const engine::Ref<EventMapDecorationUI> self(this);
            delay_call(
                [self, p] {
                    if (EventMapDecorationUI* me = self.Get()) {
                        me->set_shown(p + "/Empty", false);
                        me->set_shown(p + "/YellowReward", true);
                    }
                },
                1.f);
            delay_call([this] { play_sound("pumpkin_get_reward"); }, 1.5f);
            return;
        } else if (i < current) {
            // Levels already passed are set straight to full yellow, with no animation. With
            // current 5 and shown 4, pumpkins 1 to 3 take this path, 4 animates, and 5 onwards
            // stay without yellow.
            set_alpha(p + "/Yellow", 1.f);
            if (k == Pumpkins) set_shown(p + "/Yellow", true);
        } else {
            set_alpha(p + "/Yellow", 0.f);
            if (k == Pumpkins) set_shown(p + "/Empty", true);
        }
    }
}

void EventMapDecorationUI::green_pass(int current, int shown) {
    for (int k = 1; k <= Pumpkins; ++k) {
        // The green row continues the count: pumpkin 1 stands for level 15 and pumpkin 14 for
        // level 28. The last pumpkin again shares its neighbour's index, 28.
        const int i = k <= kRowLevels ? kRowLevels + k : 2 * kRowLevels;
        const std::string p = PumpkinPath(k);
        if (i == shown && k < Pumpkins) {
            set_alpha(p + "/Green", 0.f);
            jump(p);
            fade_in_later(p + "/Green", 0.5f, 0.5f);
        } else if (i == shown) {
            set_alpha(p + "/Green", 0.f);
            set_shown(p + "/GreenReward", false);
            // The last pumpkin stays yellow for the second before its green reward appears, so the
            // swap starts from the finished yellow row.
            set_shown(p + "/Yellow", true);
            const engine::Ref<EventMapDecorationUI> self(this);
            delay_call(
                [self, p] {
                    if (EventMapDecorationUI* me = self.Get()) {
                        me->set_shown(p + "/Yellow", false);
                        me->set_shown(p + "/GreenReward", true);
                    }
                },
                1.f);
            delay_call([this] { play_sound("pumpkin_get_reward"); }, 1.5f);
            return;
        } else if (i < current) {
            set_alpha(p + "/Green", 1.f);
            if (k == Pumpkins) {
                // The yellow pass turned this picture on, because its index 14 is also below
                // current. It has to go off here for the green one to replace it.
                set_shown(p + "/Yellow", false);
                set_shown(p + "/Green", true);
            }
        } else if (k == Pumpkins && current > kRowLevels && shown != kRowLevels) {
            // The green row has begun but is not finished, so the last pumpkin rests on yellow.
            // When shown is 14 this branch is skipped, because the yellow pass has just started
            // that pumpkin's reward and its result must stand.
            set_shown(p + "/Yellow", true);
            set_alpha(p + "/Green", 0.f);
        } else {
            set_alpha(p + "/Green", 0.f);
        }
    }
}

void EventMapDecorationUI::title(int current, int shown) {
    // The bar covers the twelve steps after both rows: current 29 gives 0, 30 gives 1/12, and 41
    // gives 12/12, a full bar. At 0 or below the bar is left untouched.
    const float fill = static_cast<float>(current - 2 * kRowLevels - 1) / 12.f;
    if (fill <= 0.f) return;
    engine::Object* bar = node("PumpkinTitle/Green");
    auto* image = bar ? bar->GetComponent<engine::Image>() : nullptr;
    if (!image) return;
    engine::Tweens::Kill(*bar);
    // The bar moves only when current is exactly one past shown. For any other pair it jumps
    // straight to its value.
    if (current != shown + 1) {
        image->SetFillAmount(fill);
        return;
    }
    engine::Tweens::Fill(*image, fill, 1.f)->SetEase(engine::Ease::InOutCirc);
    // With shown at 40 and current at 41 the bar is filling to its end, so the last pumpkin
    // changes from green to its green reward while the bar still moves: the swap comes at 0.6 s of
    // a 1 s fill.
    if (shown != 40) return;
    const std::string p = PumpkinPath(Pumpkins);
    set_shown(p + "/Green", true);
    set_shown(p + "/GreenReward", false);
    delay_call(
        [this, p] {
            set_shown(p + "/Green", false);
            set_shown(p + "/GreenReward", true);
        },
        0.6f);
    delay_call([this] { play_sound("pumpkin_get_reward"); }, 1.f);
}

// ---- Christmas lamps ----

void EventMapDecorationUI::RefreshLamp(ZarnWorld& world) {
    ZarnRestaurant* restaurant = world.FirstRestaurant();
    const auto current = restaurant ? restaurant->GetCurrentFestivalLevel() : nullptr;
    const auto shown = restaurant ? restaurant->GetCurrentShowFestivalLevel() : nullptr;
    const int world_id = world.WorldId();
    vexa::ServiceRegistry* services = &Services();
    // A restaurant without a festival level still draws the lamps, using AbsentLevel for whichever
    // number is missing.
    RefreshLamp(current ? current->GetConfig().LevelId : AbsentLevel,
                shown ? shown->GetConfig().LevelId : AbsentLevel, [services, world_id] {
                    if (ZarnRestaurant* r = first_restaurant(*services, world_id))
                        r->OpenChristmasLevelWindow();
                });
}

void EventMapDecorationUI::RefreshLamp(int current, int shown, std::function<void()> open) {
    // Visits each lamp twice, first as a yellow level and then as a green one, so level Lamps + 2
    // is the green state of lamp 2. Which of the two visits paints a lamp depends on whether
    // current has gone past Lamps.
    for (int i = 1; i <= 2 * Lamps; ++i) {
        const int j = i <= Lamps ? i : i - Lamps;
        const std::string lamp = LampPath(j);
        register_button(lamp, open, /*check_error=*/false);
        // Tested before the phase checks below, so the lamp just finished is animated even when
        // current has already moved into the green phase.
        if (i == shown) {
            set_shown(lamp + "/Empty", false);
            const std::string target = shown <= Lamps ? "/Yellow" : "/Green";
            set_shown(lamp + (shown <= Lamps ? "/Green" : "/Yellow"), false);
            set_shown(lamp + target, true);
            if (engine::Graphic* g = graphic(lamp + target)) {
                engine::Tweens::Kill(g->GetObject());
                // Starts fully transparent, after any running tween is killed, so that the fade
                // has its whole range to cover.
                g->SetColor(engine::Color{1.f, 1.f, 1.f, 0.f});
                engine::Tweens::Fade(*g, 1.f, 0.618f);
            }
            const std::string group = platform::Format("Root ({0})", j);
            const engine::Ref<EventMapDecorationUI> self(this);
            delay_call(
                [self, group] {
                    EventMapDecorationUI* me = self.Get();
                    engine::Object* n = me ? me->node(group) : nullptr;
                    if (!n) return;
                    auto pulse = engine::Tweens::NewSequence();
                    // The three steps take 0.26 + 0.34 + 0.26 = 0.86 s, and two loops 1.72 s.
                    // Ending on scale 1 lets the second loop start smoothly and leaves the lamp at
                    // its normal size.
                    for (const auto& [scale, seconds] :
                         {std::pair{1.3f, 0.26f}, {0.75f, 0.34f}, {1.f, 0.26f}}) {
                        engine::TweenHandle step = engine::Tweens::ScaleTo(*n, scale, seconds);
                        step->SetEase(engine::Ease::OutCubic);
                        pulse->Append(step);
                    }
                    pulse->SetLoops(2);
                },
                0.6f);
        } else if (current <= Lamps) {
            // In the yellow phase the second visit must be skipped, or it would paint over what
            // the first one set.
            if (i > Lamps) continue;
            const bool passed = i < current;
            set_shown(lamp + "/Yellow", passed);
            set_shown(lamp + "/Empty", !passed);
            set_shown(lamp + "/Green", false);
            log(passed ? "i : {0}, case-1" : "i : {0}, case-2", i);
        } else {
            // In the green phase the first visit is skipped instead. A lamp not yet passed in
            // green stays yellow, since the whole yellow row is done: with current at Lamps + 3,
            // lamps 1 and 2 are green unless one is being animated, and the rest yellow.
            if (i <= Lamps) continue;
            const bool passed = i < current;
            set_shown(lamp + "/Empty", false);
            set_shown(lamp + "/Green", passed);
            set_shown(lamp + "/Yellow", !passed);
            log(passed ? "i : {0}, case-3" : "i : {0}, case-4", i);
        }
    }
}

// ---- the festival map's shake ----

void EventMapDecorationUI::OnTick(float dt, int world_id, GameRandom& random) {
    // Time adds up only on ticks for the festival world; ticks for other worlds leave the timer as
    // it stands.
    if (world_id != FestivalWorldId) return;
    _time += dt;
    if (_time <= _time_limit) return;
    // Starts again from zero, dropping any overshoot, and draws a new wait between 2 and 5
    // seconds, so the shakes do not fall into a steady rhythm.
    _time = 0.f;
    _time_limit = random.Range(2.f, 5.f);
    const int k = random.Range(1, kRowLevels + 1);
    // Stored before the node lookup, so it holds the number drawn even if that pumpkin is not in
    // the scene.
    _last_shaken = k;
    if (engine::Object* pumpkin = node(PumpkinPath(k)))
        engine::Tweens::ShakePosition(*pumpkin, 2.f, 10.f, 10, 10.f, false, true);
}

}  // namespace game
