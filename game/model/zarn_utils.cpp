/*
 * Provides helpers for formatting times and numbers, parsing id ranges, testing screen shape and
 * running timed interface animations. The progress animations share one step calculation, then set
 * a value and wait in a loop. The coroutines hold engine references and resolve them again after
 * each wait, because the target can be destroyed in between.
 */
#include "game/model/zarn_utils.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <vector>

#include "engine/animator.h"
#include "engine/device.h"
#include "engine/engine.h"
#include "engine/tweens.h"
#include "engine/ui_text.h"
#include "engine/ui_toggle.h"
#include "framework/config/config.h"
#include "framework/core/logger.h"
#include "platform/format.h"

namespace game {

namespace {
void replace_all(std::string& text, std::string_view token, std::string_view with) {
    // The search resumes after the inserted text, so a replacement that contains the token cannot
    // loop forever.
    for (size_t at = text.find(token); at != std::string::npos; at = text.find(token, at + with.size()))
        text.replace(at, token.size(), with);
}

// Replaces the long token (with a leading zero when asked) or else the short one; answers whether
// either was there.
bool fill(std::string& text, std::string_view long_token, std::string_view short_token, int value,
          bool zero) {
    const std::string digits = std::to_string(value);
    // The long token has to be tried first, because the short one is its prefix: replacing "%d"
    // inside "%dd" would leave a stray d.
    if (text.find(long_token) != std::string::npos) {
        replace_all(text, long_token, zero ? "0" + digits : digits);
        return true;
    }
    if (text.find(short_token) != std::string::npos) {
        replace_all(text, short_token, digits);
        return true;
    }
    return false;
}
}  // namespace

std::string ZarnUtils::GetTimeString(std::string_view format, int seconds) {
    std::string text(format);
    const int days = seconds / 86400;
    int hours = seconds / 3600;
    int minutes = seconds / 60;
    int secs = seconds;
    // The milliseconds wrap like the 32-bit product they are, computed without signed overflow.
    int millis = static_cast<int>(static_cast<std::uint32_t>(seconds) * 1000u);
    // A unit is reduced only when the next larger one was shown; otherwise it carries the full
    // amount. For 3725 seconds "%mm:%ss" gives "62:05", while "%hh:%mm:%ss" gives "01:02:05". The
    // order from days down to seconds must stay.
    if (fill(text, "%dd", "%d", days, seconds <= 863999)) hours %= 24;
    if (fill(text, "%hh", "%h", hours, hours <= 9)) minutes %= 60;
    if (fill(text, "%mm", "%m", minutes, minutes <= 9)) secs %= 60;
    if (fill(text, "%ss", "%s", secs, secs <= 9)) millis %= 1000;
    replace_all(text, "%ms", std::to_string(millis));
    return text;
}

std::string ZarnUtils::PlayerIDToString(std::uint64_t player_id) {
    // The offset is part of the shown text, so code that turns the text back into an id has to
    // subtract it. The sum is unsigned and wraps.
    return platform::Format("{0:x}", player_id + 11715540u);
}

bool ZarnUtils::ParseStartEndValue(std::string_view value, int& start, int& end) {
    // The parts are views into this copy, so it has to outlive the parsing.
    std::string text(value);
    std::erase(text, '[');
    std::erase(text, ']');
    std::vector<std::string_view> parts;
    std::string_view rest = text;
    for (size_t comma; (comma = rest.find(',')) != std::string_view::npos; rest.remove_prefix(comma + 1))
        parts.push_back(rest.substr(0, comma));
    // The text after the last comma is added separately, so "[1011,1053]" gives the parts 1011 and
    // 1053.
    parts.push_back(rest);
    if (vexa::Config::TryReadInt(parts, 0, start) && vexa::Config::TryReadInt(parts, 1, end)) return true;
    // The first number may already have been written when the second fails, so both are reset.
    start = end = 0;
    vexa::Logger::Warning("ZarnUtils.ParseStartEndValue: not a range: {0}", value);
    return false;
}

bool ZarnUtils::IsWideScreenDevice() {
    const engine::Screen& screen = engine::Engine::Current().GetScreen();
    // True for the squarer shapes: 4:3 is about 1.33 and passes, 16:9 is about 1.78 and does not.
    // The height test avoids dividing by zero.
    return screen.height > 0 && static_cast<float>(screen.width) / static_cast<float>(screen.height) <= 1.5f;
}

bool ZarnUtils::IsLE_16_10() {
    const engine::Screen& screen = engine::Engine::Current().GetScreen();
    // Using the longer and shorter sides makes the result independent of orientation. The limit
    // lies slightly above 1.6, so 1920 by 1200 passes despite float rounding.
    const float longer = static_cast<float>(std::max(screen.width, screen.height));
    const float shorter = static_cast<float>(std::min(screen.width, screen.height));
    return shorter > 0.f && longer / shorter <= 1.605f;
}

namespace {

// The shared stepping of the progress animations: `set(value, is_last)` shows a step and answers
// false once its target is gone.
struct ProgressSteps {
    int count = 0;
    float step_time = 0.f;
    float step_value = 0.f;
};

ProgressSteps progress_steps(float from, float to, float time) {
    ProgressSteps steps;
    // Thirty steps per second: 0.5 s gives 15 steps, and going from 0 to 30 then adds 2 per step.
    steps.count = static_cast<int>(time * 30.f);
    if (steps.count > 0) {
        steps.step_time = time / static_cast<float>(steps.count);
        steps.step_value = (to - from) / static_cast<float>(steps.count);
    } else {
        // Too short for one step: the final value at once, then the whole (tiny) time as the wait.
        steps.step_time = std::max(0.f, time);
    }
    return steps;
}

template <class Label>
engine::Task progress_text(engine::Ref<Label> label, float from, float to, float time,
                           std::function<void()> cb) {
    const ProgressSteps steps = progress_steps(from, to, time);
    // The loop includes the count itself, so 15 steps show 16 values, from the start value to the
    // exact end value.
    for (int i = 0; i <= steps.count; ++i) {
        Label* target = label.Get();
        // If the label is gone the animation stops without running the callback.
        if (!target) co_return;
        if (i < steps.count) {
            // Intermediate values are cut to whole numbers; only the final one can show a
            // fraction.
            target->SetText(
                std::to_string(static_cast<int>(from + steps.step_value * static_cast<float>(i))));
        } else {
            target->SetText(ZarnUtils::FloatToText(to));
            // The callback runs as soon as the final value is shown, before the last wait.
            if (cb) cb();
        }
        co_await engine::WaitSeconds{steps.step_time};
    }
}

}  // namespace

int ZarnUtils::ShownNumber(const engine::RichTextLabel* label) {
    if (!label) return 0;
    const std::string& value = label->GetText();
    int number = 0;
    const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), number);
    // The whole text must be one integer. An empty text, "12a" or "1.5" gives 0, as does a number
    // too large for int.
    return error == std::errc() && end == value.data() + value.size() ? number : 0;
}

std::string ZarnUtils::FloatToText(float value) {
    char buffer[64];
    // Writes the shortest text that reads back as the same float, so 3.0 becomes "3" and 12.5
    // stays "12.5".
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

engine::Task ZarnUtils::DoProgressJump(engine::Ref<engine::Slider> slider, float from, float to, float time,
                                       std::function<void()> cb) {
    const ProgressSteps steps = progress_steps(from, to, time);
    for (int i = 0; i <= steps.count; ++i) {
        engine::Slider* target = slider.Get();
        if (!target) co_return;
        if (i < steps.count) {
            target->SetValue(from + steps.step_value * static_cast<float>(i));
        } else {
            // Sets the target itself rather than a sum of steps, so rounding errors do not remain
            // on the slider.
            target->SetValue(to);
            if (cb) cb();
        }
        co_await engine::WaitSeconds{steps.step_time};
    }
}

engine::Task ZarnUtils::DoProgressText(engine::Ref<engine::Text> label, float from, float to, float time,
                                       std::function<void()> cb) {
    return progress_text(std::move(label), from, to, time, std::move(cb));
}

engine::Task ZarnUtils::DoProgressText(engine::Ref<engine::RichTextLabel> label, float from, float to,
                                       float time, std::function<void()> cb) {
    return progress_text(std::move(label), from, to, time, std::move(cb));
}

float ZarnUtils::GetAnimationTime(const engine::Animator* controller, std::string_view animation_name) {
    // A missing controller or unknown clip yields one second, so callers that wait on the result
    // still get a usable delay.
    if (!controller) return 1.f;
    for (const engine::AnimationClipData& clip : controller->Clips())
        if (clip.name == animation_name) return clip.length;
    return 1.f;
}

// The names are taken by value because the coroutine still needs them after its wait, when the
// caller's strings may be gone. If the controller is already gone at the start, the callback does
// not run.
engine::Task ZarnUtils::PlayAnimation(engine::Ref<engine::Animator> controller, std::string animation_name,
                                      std::string end_animation_name, std::function<void()> callback,
                                      float magic_time) {
    engine::Animator* animator = controller.Get();
    if (!animator) co_return;
    animator->Play(animation_name);
    // With nothing to do afterwards there is no reason to wait.
    if (end_animation_name.empty() && !callback) co_return;
    // A magic_time of 0 means the clip's own length; another value replaces it.
    const float wait = magic_time == 0.f ? GetAnimationTime(animator, animation_name) : magic_time;
    co_await engine::WaitSeconds{wait};
    // The controller may have gone with its window meanwhile; the callback still runs.
    if (!end_animation_name.empty())
        if (engine::Animator* after = controller.Get()) after->Play(end_animation_name);
    if (callback) callback();
}

void ZarnUtils::TweenBuyBoost(engine::Object& transform) {
    auto punch = engine::Tweens::NewSequence();
    punch->Append(engine::Tweens::ScaleTo(transform, 1.2f, 0.1f));
    // Returns to a scale of 1, not to the starting scale, so this suits objects that rest at 1.
    punch->Append(engine::Tweens::ScaleTo(transform, 1.f, 0.05f));
}

}  // namespace game
