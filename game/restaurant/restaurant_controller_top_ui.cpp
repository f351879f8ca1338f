// The HUD's top bar: target and goal bar, clock or guests left, failure trigger, combo bar and the
// event counters.
#include <algorithm>
#include <cmath>
#include <string>

#include "engine/animator.h"
#include "engine/engine.h"
#include "engine/particle_effect.h"
#include "engine/rect_transform.h"
#include "engine/tweens.h"
#include "engine/ui_image.h"
#include "engine/ui_text.h"
#include "engine/ui_toggle.h"
#include "framework/gamedata/config_extension.h"
#include "framework/localize/translator.h"
#include "framework/ui/ui_manager.h"
#include "game/model/restaurant_share_data.h"
#include "game/model/services/activity_services.h"
#include "game/model/zarn_challenge_level.h"
#include "game/model/zarn_utils.h"
#include "game/model/zarn_weekly_rank_level.h"
#include "game/restaurant/customer.h"
#include "game/restaurant/level_event_counter_ui.h"
#include "game/restaurant/restaurant_controller_ui.h"
#include "game/restaurant/restaurant_scene.h"
#include "platform/format.h"

namespace game {

namespace {
constexpr float kProgressTime = 0.5f;
constexpr float kGoalPulseScale = 1.2f;
constexpr float kGoalPulseTime = 0.15f;
constexpr int kTimeWarning = 4;      // whole seconds left below which the bar warns
constexpr int kCustomerWarning = 2;  // guests left below which it warns

void show(engine::Object& self, const char* path, bool active) {
    if (engine::Object* node = self.Find(path)) node->SetActive(active);
}

// Names for the log. There is no default case, so a compiler can warn when a stage is added to the
// enum; the "?" after the switch covers a value outside it.
const char* stage_name(CustomerPatienceStage stage) {
    switch (stage) {
        case CustomerPatienceStage::None:
            return "None";
        case CustomerPatienceStage::Angry:
            return "Angry";
        case CustomerPatienceStage::Upset:
            return "Upset";
        case CustomerPatienceStage::Normal:
            return "Normal";
        case CustomerPatienceStage::Happy:
            return "Happy";
    }
    return "?";
}

// The combo bar for a combo of that length.
int combo_slider_index(int count) {
    // The answer is the one-based number in the ComboSlider_ node names, and it does not rise
    // steadily with the combo: 6 and 7 give bar 5, while 8 and more give bar 4.
    if (count <= 2) return 1;
    if (count == 3) return 2;
    if (count <= 5) return 3;
    if (count <= 7) return 5;
    return 4;
}
}  // namespace

// ---- the goal bar ----

void RestaurantControllerUI::TopUISlider::on_create() {
    _slider = GetObject().GetComponent<engine::Slider>();
    _label = find_component<engine::RichTextLabel>("NumberText", nullptr, false);
}

void RestaurantControllerUI::TopUISlider::set_label(int value, int pass_value) {
    if (engine::RichTextLabel* label = _label.Get())
        label->SetText(platform::Format("{0}/{1}", value, pass_value));
}

// Moves the bar to value / pass_value, at once or as an animation over kProgressTime. The fraction
// is not capped here: 12 of 10 gives 1.2. In the animated case the label is written by the
// callback handed to the animation and not by this method.
void RestaurantControllerUI::TopUISlider::SetValue(int value, int pass_value, bool with_progress) {
    engine::Slider* slider = _slider.Get();
    // A level without a target value counts as reached from the start: no division by zero.
    const float fraction = pass_value > 0 ? static_cast<float>(value) / static_cast<float>(pass_value) : 1.f;
    // An animation still running is stopped first, even for a direct change. Otherwise it would go
    // on writing the slider, and its callback could put an older number back on the label.
    GetEngine().StopAllTasks(*this);
    if (!with_progress || !slider) {
        if (slider) slider->SetValue(fraction);
        set_label(value, pass_value);
        return;
    }
    // The callback runs later, when the bar may already be gone, so it holds a Ref and checks it.
    const engine::Ref<TopUISlider> self(this);
    GetEngine().StartTask(*this, ZarnUtils::DoProgressJump(slider, slider->Value(), fraction, kProgressTime,
                                                           [self, value, pass_value] {
                                                               if (TopUISlider* me = self.Get())
                                                                   me->set_label(value, pass_value);
                                                           }));
}

// ---- the combo bars ----

void RestaurantControllerUI::ComboUI::on_create() {
    _progress_slider = GetObject().GetComponent<engine::Slider>();
    ComboCountText =
        find_component<engine::RichTextLabel>("ComboTimeGroup/BgImage/ComboTimeText", nullptr, false);
}

// ---- the top bar ----

void RestaurantControllerUI::InGameTopUI::on_create() {
    _time_up = find_component<engine::Animator>("TimeUp");
    _time_up_text = find_component<engine::RichTextLabel>("TimeUp/barText", nullptr, false);
    _time_icon_rt = find_component<engine::RectTransform>("Image/LevelType/Time");
    _acceleration_text =
        find_component<engine::RichTextLabel>("Image/LevelType/Time/Acceleration", nullptr, false);
    _customer_icon_rt = find_component<engine::RectTransform>("Image/LevelType/Customer");
    _count_text = find_component<engine::RichTextLabel>("Image/NumberText");
    _slider = create_ui<TopUISlider>("Image/Slider");
    _limit_rt = find_component<engine::RectTransform>("Image/Limit");
    _level_type_rt = find_component<engine::RectTransform>("Image/LevelType");
    _combo_animator = find_component<engine::Animator>("Image/Combo");
    _coin_star = GetObject().Find("Image/Slider/CoinStar");
    // Entry 0 holds ComboSlider_1, so an entry's index plus one is the number that
    // combo_slider_index answers.
    for (size_t i = 0; i < _combo_list.size(); ++i)
        _combo_list[i] = create_ui<ComboUI>("Image/Combo/ComboSlider_" + std::to_string(i + 1));
    // The bars have just been made, so the mark that on_combo_progress compares with the count of
    // ended lives is reset along with them.
    _bars_lives = kBarsNotKept;
}

void RestaurantControllerUI::InGameTopUI::on_destroy() { disconnect(); }

// Each id is matched to its signal by position, so the order here has to be the order of the list
// built in Init. Before the first Init the list is empty and the size check skips the calls.
// Clearing it makes a second call do nothing.
void RestaurantControllerUI::InGameTopUI::disconnect() {
    RestaurantScene* scene = _scene.Get();
    if (scene && _event_ids.size() == 4) {
        scene->OnFoodProvided.Disconnect(_event_ids[0]);
        scene->OnOrderCompleted.Disconnect(_event_ids[1]);
        scene->OnCombo.Disconnect(_event_ids[2]);
        scene->OnComboProgress.Disconnect(_event_ids[3]);
    }
    _event_ids.clear();
}

std::vector<RestaurantControllerUI::ComboUI*> RestaurantControllerUI::InGameTopUI::ComboUIList() const {
    std::vector<ComboUI*> list;
    // A bar that is gone gives a null entry, so the positions in the result still match the bar
    // numbers and callers have to check each pointer.
    for (const auto& combo : _combo_list) list.push_back(combo.Get());
    return list;
}

std::string RestaurantControllerUI::InGameTopUI::LevelPassTypeToImageName(LevelPassType type) {
    switch (type) {
        case LevelPassType::Dish:
            return "levelstart_icon_goal_dish";
        case LevelPassType::Happy:
            return "levelstart_icon_goal_praise";
        case LevelPassType::ComboCoin:
            return "levelstart_icon_goal_combocoins";
        // Coin goals have no case of their own and take this icon, together with any other type
        // not listed above.
        default:
            return "reward_icon_coin1";
    }
}

void RestaurantControllerUI::InGameTopUI::Init(RestaurantScene& scene) {
    // This has to come before _scene changes: disconnect needs the earlier scene to remove the
    // handlers from. Without it, a second Init would overwrite the ids and leave the old handlers
    // connected.
    disconnect();
    _scene = &scene;
    _weeklyRankScore = 0;
    const RestaurantShareData& data = scene.GetRestaurantShareData();
    engine::Object& self = GetObject();

    if (engine::RichTextLabel* acceleration = _acceleration_text.Get()) {
        const bool challenge = data.IsChallengeMode && data.ChallengeLevel();
        acceleration->GetObject().SetActive(challenge);
        // The table value is in hundredths: 150 is shown as "x 1.5".
        if (challenge)
            acceleration->SetText(platform::Format(
                "x {0:F1}", static_cast<double>(data.ChallengeLevel()->GetConfig().Accerlation) / 100.0));
    }
    const bool timed = scene.IsTimeType();
    if (engine::RectTransform* icon = _time_icon_rt.Get()) icon->GetObject().SetActive(timed);
    if (engine::RectTransform* icon = _customer_icon_rt.Get()) icon->GetObject().SetActive(!timed);
    // A timed level shows its full time from the start. One that counts guests shows 0 until the
    // first RealTimeTick writes the real number.
    if (engine::RichTextLabel* count = _count_text.Get())
        count->SetText(timed ? std::to_string(scene.LevelConfig().Timeout) : std::string("0"));

    if (TopUISlider* slider = _slider.Get()) {
        slider->Show();
        _goal_rt = find_component<engine::RectTransform>("target", &slider->GetObject());
        if (engine::RectTransform* goal = _goal_rt.Get()) {
            // PlayGoalScaleAnim starts from this scale and returns to it, so it has to be read
            // while no pulse is running on the icon.
            _originRTScale = goal->GetTransform().LocalScale();
            if (auto* image = goal->GetObject().GetComponent<engine::Image>())
                if (auto sprite = find_sprite("CommonAtlas", LevelPassTypeToImageName(data.PassType), false))
                    image->SetSprite(sprite);
        }
    }
    // At most one of the three marks is shown, since each needs a different failure type; with any
    // other type all three stay hidden.
    show(self, "Image/Limit/angry", data.FailType == LevelFailType::Leave);
    show(self, "Image/Limit/scorch", data.FailType == LevelFailType::Burnt);
    show(self, "Image/Limit/throw", data.FailType == LevelFailType::Drop);

    LevelActivities& activities = Services().Get<LevelActivities>();
    // A counter left from an earlier Init is kept, so no second one is put into the same group.
    // The food rush counter needs a level outside the weekly rank mode and the weekly rank counter
    // needs one inside it, so at most one of them is made here.
    if (!_food_rush_game_ui && !_weeky_rank_game_ui) {
        if (activities.IsFoodRushOpen() && !data.IsWeeklyRankMode) {
            _food_rush_game_ui = create_ui<FoodRushGameUI>(std::string(FoodRushGameUI::DefaultPrefabPath),
                                                           "ActivityGroup/LevelRush");
        } else if (activities.IsWeeklyRankOpen() && data.IsWeeklyRankMode) {
            _weeky_rank_game_ui = create_ui<WeeklyRankGameUI>(
                std::string(WeeklyRankGameUI::DefaultPrefabPath), "ActivityGroup/LevelRush");
            if (WeeklyRankGameUI* counter = _weeky_rank_game_ui.Get()) counter->Refresh(0);
        }
    }

    // The level subscribed first: its values are already counted when these run.
    const engine::Ref<InGameTopUI> me(this);
    // disconnect finds each id by its place in this list, so a signal added or moved here has to
    // be changed there too. The handlers hold a Ref to this bar, and a call that comes after the
    // bar has gone does nothing.
    _event_ids = {
        scene.OnFoodProvided.Connect([me](Customer* customer, int food_id) {
            if (InGameTopUI* top = me.Get()) top->on_food_provided(customer, food_id);
        }),
        scene.OnOrderCompleted.Connect(
            [me](Customer* customer, const std::vector<int>& foods, bool finished) {
                if (InGameTopUI* top = me.Get()) top->on_order_completed(customer, foods, finished);
            }),
        scene.OnCombo.Connect([me](Customer* customer, int count) {
            if (InGameTopUI* top = me.Get()) top->on_combo(customer, count);
        }),
        scene.OnComboProgress.Connect([me](float progress) {
            if (InGameTopUI* top = me.Get()) top->on_combo_progress(progress);
        }),
    };
}

void RestaurantControllerUI::InGameTopUI::Refresh() {
    RestaurantScene* scene = _scene.Get();
    // Nothing is drawn before the scene has started. After that the values come from the shared
    // data and are set without animation.
    if (!scene || !scene->IsStarted()) return;
    const RestaurantShareData& data = scene->GetRestaurantShareData();
    if (engine::Animator* combo = _combo_animator.Get()) combo->Play("ComboIdle");
    if (TopUISlider* slider = _slider.Get()) slider->SetValue(data.CurrentPassValue(), data.PassValue, false);
    // The count of 0 makes on_combo return before its coin branches, so the null customer is not
    // used for a flight and only the combo bars are reset.
    on_combo(nullptr, 0);
    on_combo_progress(0.f);
    if (FoodRushGameUI* counter = _food_rush_game_ui.Get()) counter->Refresh(data.ServeCustomerCount);
}

// The weekly score is a running total kept in this class, so it has to be cleared by hand for a
// new attempt. The goal bar and the food rush counter read the shared data instead and are brought
// up to date by Refresh.
void RestaurantControllerUI::InGameTopUI::Restart() {
    _weeklyRankScore = 0;
    if (WeeklyRankGameUI* counter = _weeky_rank_game_ui.Get()) counter->Refresh(0);
}

void RestaurantControllerUI::InGameTopUI::PlayGoalScaleAnim() {
    engine::RectTransform* goal = _goal_rt.Get();
    if (!goal) return;
    engine::Object& node = goal->GetObject();
    // Landings can follow each other faster than a pulse lasts. The running pulse is ended and the
    // resting scale put back, so that the new one does not start from a half-grown icon. Kill
    // finds the tween because the node is handed to it as its target below.
    engine::Tweens::Kill(node);
    node.GetTransform().SetLocalScale(_originRTScale);
    const engine::Ref<engine::Object> target(&node);
    const engine::Vector3 rest = _originRTScale;
    // One number runs from the resting x scale to kGoalPulseScale and is written to all three
    // axes. There is no shrinking phase: on completion the stored scale is put back in a single
    // step, which also restores axes that differed from x.
    engine::Tweens::Value(
        rest.x, kGoalPulseScale, kGoalPulseTime,
        [target](float s) {
            if (engine::Object* n = target.Get()) n->GetTransform().SetLocalScale({s, s, s});
        },
        &node)
        ->SetEase(engine::Ease::InCubic)
        .OnComplete([target, rest] {
            if (engine::Object* n = target.Get()) n->GetTransform().SetLocalScale(rest);
        });
}

// Runs when a flown icon arrives and reads the goal values at that moment, not those from its
// start. With two icons in the air, the first to land already shows everything counted so far, and
// the second moves the bar only if more has been added.
void RestaurantControllerUI::InGameTopUI::goal_landed(bool with_sound) {
    RestaurantScene* scene = _scene.Get();
    if (!scene) return;
    const RestaurantShareData& data = scene->GetRestaurantShareData();
    if (TopUISlider* slider = _slider.Get()) slider->SetValue(data.CurrentPassValue(), data.PassValue, true);
    if (engine::Object* star = _coin_star.Get()) {
        star->SetActive(true);
        // The star may still be active from an earlier landing, so activating it would not be
        // enough to show the burst again; the effect is replayed explicitly.
        if (auto* particle = star->GetComponent<engine::ParticleEffect>()) particle->Replay();
    }
    if (with_sound) play_sound("sfx_collect_2");
    PlayGoalScaleAnim();
}

void RestaurantControllerUI::InGameTopUI::on_combo(Customer* customer, int count) {
    const int live = combo_slider_index(count);
    for (size_t i = 0; i < _combo_list.size(); ++i)
        if (ComboUI* combo = _combo_list[i].Get()) {
            // The count is written to hidden bars as well, so whichever bar is shown next already
            // carries the right number.
            combo->GetObject().SetActive(static_cast<int>(i) + 1 == live);
            if (engine::RichTextLabel* text = combo->ComboCountText.Get())
                text->SetText(std::to_string(count));
        }
    RestaurantScene* scene = _scene.Get();
    const vexa::GameConfigGroup* tables = scene ? scene->GameConfig() : nullptr;
    const vexa::ComboconfigConfig* row =
        tables ? vexa::ConfigExtension::GetComboConfigByComboCount(*tables, count) : nullptr;
    // A count without a row in the combo table shows the first bar, whatever combo_slider_index
    // chose above. This also holds when there is no scene to take the tables from.
    if (!row)
        for (size_t i = 0; i < _combo_list.size(); ++i)
            if (ComboUI* combo = _combo_list[i].Get()) combo->GetObject().SetActive(i == 0);
    if (count <= 0 || !scene) return;
    const RestaurantShareData& data = scene->GetRestaurantShareData();
    // On a coin goal the bar moves at once, without waiting for a flight. On a combo coin goal a
    // coin flies from the guest, but only when this combo earns something.
    if (data.PassType == LevelPassType::Coin) {
        if (TopUISlider* slider = _slider.Get())
            slider->SetValue(data.CurrentPassValue(), data.PassValue, true);
    } else if (data.PassType == LevelPassType::ComboCoin && scene->CalculateComboCoin(row) > 0) {
        Services().Get<RestaurantPlayfield>().FlyCoin(customer, nullptr);
    }
}

void RestaurantControllerUI::InGameTopUI::on_combo_progress(float progress) {
    // Every bar takes the time left on every frame of a combo. A bar's two handles can only go when
    // some life ends, which few frames see: the sliders found are kept while no life has ended.
    if (_bars_lives != engine::LivesEnded()) keep_bars();
    // keep_bars writes into the same entries, so when it runs in the middle of this loop, the bars
    // still to come are read as renewed pointers or as null.
    for (engine::Slider* slider : _bars) {
        if (!slider) continue;
        // Nobody listens to them: a bar that no one hears takes its value without the notice, which
        // would find nobody to tell.
        if (slider->OnValueChanged().Empty()) {
            slider->SetValueWithoutNotify(progress);
            continue;
        }
        slider->SetValue(progress);
        // A listener may have ended a bar that is still to come.
        if (_bars_lives != engine::LivesEnded()) keep_bars();
    }
}

// Plain pointers are kept here in place of Refs, and the count of ended lives is stored with them.
// While that count stays the same, none of the sliders can have gone; once it differs, the
// pointers must not be used before this has run again. A missing bar is stored as null.
void RestaurantControllerUI::InGameTopUI::keep_bars() {
    _bars_lives = engine::LivesEnded();
    for (size_t i = 0; i < _combo_list.size(); ++i) {
        ComboUI* ui = _combo_list[i].Get();
        _bars[i] = ui ? ui->ProgressSlider() : nullptr;
    }
}

void RestaurantControllerUI::InGameTopUI::on_food_provided(Customer* customer, int) {
    RestaurantScene* scene = _scene.Get();
    // Only dish goals count single foods. The other goal types are handled when the whole order is
    // complete, in on_order_completed.
    if (!scene || scene->GetRestaurantShareData().PassType != LevelPassType::Dish) return;
    play_sound("sfx_get_dish");
    const engine::Ref<InGameTopUI> me(this);
    // The goal bar does not move yet: goal_landed does that when the dish arrives, if this bar
    // still exists by then.
    Services().Get<RestaurantPlayfield>().FlyDish(customer, [me] {
        if (InGameTopUI* top = me.Get()) top->goal_landed(true);
    });
    // The score is raised before the reward flies, so the counter shows the new total when the
    // reward lands.
    _weeklyRankScore += ZarnWeeklyRankLevel::DishScore;
    try_fly_weekly_rank_reward(customer);
}

// Sends off the flights for a finished order according to the goal type. Dish goals have no branch
// here, because on_food_provided has already dealt with each food. The food rush part at the end
// does not depend on the goal type.
void RestaurantControllerUI::InGameTopUI::on_order_completed(Customer* customer,
                                                             const std::vector<int>& food_ids, bool) {
    RestaurantScene* scene = _scene.Get();
    if (!scene) return;
    const RestaurantShareData& data = scene->GetRestaurantShareData();
    RestaurantPlayfield& playfield = Services().Get<RestaurantPlayfield>();
    const engine::Ref<InGameTopUI> me(this);
    if (data.PassType == LevelPassType::Happy) {
        // Without a customer the stage is None, so no like flies and the score stays as it was.
        const CustomerPatienceStage stage = customer ? customer->PatienceStage : CustomerPatienceStage::None;
        log("on_order_completed customer.PatienceStage: {0}", stage_name(stage));
        if (stage == CustomerPatienceStage::Happy) {
            play_sound("sfx_get_like");
            playfield.FlyLike(customer, [me] {
                if (InGameTopUI* top = me.Get()) top->goal_landed(true);
            });
            _weeklyRankScore += ZarnWeeklyRankLevel::HappyScore;
        }
        try_fly_weekly_rank_reward(customer);
    } else if (data.PassType == LevelPassType::Coin) {
        log("on_order_completed food_id_list.Count: {0}", static_cast<int>(food_ids.size()));
        // An order that ends without any food flies no coin. When one does fly, goal_landed gets
        // false and leaves out its collecting sound.
        if (!food_ids.empty())
            playfield.FlyCoin(customer, [me] {
                if (InGameTopUI* top = me.Get()) top->goal_landed(false);
            });
        // Assigned, not added: on coin goals the weekly score is the goal value itself, while dish
        // and happy goals add fixed points to it.
        _weeklyRankScore = data.CurrentPassValue();
        try_fly_weekly_rank_reward(customer);
    }
    FoodRushGameUI* rush = _food_rush_game_ui.Get();
    engine::RectTransform* target = rush ? rush->Target() : nullptr;
    // A flight starts only while the counter is behind the guests served, for example at 3 when 4
    // have been served. A null target means that there is no food rush counter or that it has
    // nowhere to fly to.
    if (target && rush->GetCount() < data.ServeCustomerCount) {
        const engine::Ref<FoodRushGameUI> counter(rush);
        const engine::Ref<RestaurantScene> level(scene);
        playfield.FlyActivity(customer, "Effect/FlyFoodRush", target->GetTransform().Position(),
                              [counter, level] {
                                  FoodRushGameUI* c = counter.Get();
                                  RestaurantScene* s = level.Get();
                                  // The flight can outlast both the counter and the level, and the
                                  // number to show is read from the level on arrival, so both have
                                  // to be there still.
                                  if (!c || !s) return;
                                  c->PlayScaleAnim();
                                  c->Refresh(s->GetRestaurantShareData().ServeCustomerCount);
                              });
    }
}

// Does nothing without a weekly rank counter, so the handlers can call it without asking for the
// mode first.
void RestaurantControllerUI::InGameTopUI::try_fly_weekly_rank_reward(Customer* customer) {
    WeeklyRankGameUI* counter = _weeky_rank_game_ui.Get();
    engine::RectTransform* target = counter ? counter->Target() : nullptr;
    if (!target) return;
    const engine::Ref<InGameTopUI> me(this);
    Services().Get<RestaurantPlayfield>().FlyActivity(
        customer, "Effect/FlyWeeklyRank", target->GetTransform().Position(), [me] {
            InGameTopUI* top = me.Get();
            WeeklyRankGameUI* c = top ? top->_weeky_rank_game_ui.Get() : nullptr;
            if (!c) return;
            c->PlayScaleAnim();
            // The score is read on arrival and not captured at the start, so a reward that lands
            // late cannot put an older total back on the counter.
            c->Refresh(top->_weeklyRankScore);
        });
}

void RestaurantControllerUI::InGameTopUI::RealTimeTick(float) {
    RestaurantScene* scene = _scene.Get();
    if (!scene) return;
    const bool timed = scene->IsTimeType();
    const int left = timed ? scene->GetLeftTimeSeconds() : _customers.From(Services()).GetLeftCustomerCount();
    // Both limits are exclusive: the warning starts at 3 whole seconds left, or at the last guest.
    // It uses the number before it is raised to 0 for display, so a clock below zero still warns.
    const bool warn = timed ? left < kTimeWarning : left < kCustomerWarning;
    // A clock that ran out while the last dish is still in the air reads 0, not a negative time.
    if (engine::RichTextLabel* count = _count_text.Get()) show_count(*count, std::max(left, 0));
    refresh_close_animation(warn, timed);
}

void RestaurantControllerUI::InGameTopUI::show_count(engine::RichTextLabel& label, int count) {
    // Written every frame and changed about once a second: while the label still shows the text of
    // the same count, writing it again would change nothing, and it is not spelled out again.
    if (count == _shown_count && label.GetText() == _shown_count_text) return;
    // Init writes the label without touching these two fields. The comparison with the label's own
    // text notices that, so the right count is written again even when the number itself has not
    // changed.
    _shown_count = count;
    _shown_count_text = std::to_string(count);
    label.SetText(_shown_count_text);
}

void RestaurantControllerUI::InGameTopUI::refresh_close_animation(bool warn, bool timed) {
    engine::Animator* bar = _time_up.Get();
    // Whether the node is shown serves as the memory of the last state. Text, animation and sound
    // therefore run once per change, although this is called on each tick.
    if (!bar || bar->GetObject().ActiveSelf() == warn) return;
    if (warn) {
        // The node is shown before its animation is played, and in the other branch it is hidden
        // only after Play, so both calls reach an active animator.
        bar->GetObject().SetActive(true);
        if (engine::RichTextLabel* text = _time_up_text.Get())
            text->SetText(Services().Get<vexa::Translator>().Translate(
                timed ? "&key.UI_cookingtask_time_up" : "&key.UI_cookingtask_closed", {}));
        bar->Play("TimeUp_over");
        play_sound("sfx_time_is_up");
    } else {
        // This branch is reached when the number rises above the limit again, for instance when
        // time is added to the clock. The next drop below the limit then warns anew, with its
        // sound.
        bar->Play("TimeUp_normal");
        bar->GetObject().SetActive(false);
    }
}

}  // namespace game
