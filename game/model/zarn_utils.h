#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "engine/ref.h"
#include "engine/task.h"

namespace engine {
class Animator;
class Object;
class RichTextLabel;
class Slider;
class Text;
}  // namespace engine

namespace game {

// An 8-bit-per-channel colour kept as float channels in 0..1.
struct NamedColor {
    float r, g, b, a;
};

// Static helpers shared by the windows of many subsystems: countdown texts, the player id as players
// see it, level ranges of the round table, screen-shape tests and small step-wise animations.
class ZarnUtils {
public:
    static constexpr NamedColor Color_CoinNotEnough{255 / 255.f, 101 / 255.f, 101 / 255.f, 1.f};
    static constexpr NamedColor Color_TabViewCloseText{1.f, 1.f, 1.f, 1.f};
    static constexpr NamedColor Color_TabViewCloseShadow{123 / 255.f, 72 / 255.f, 39 / 255.f, 1.f};
    static constexpr NamedColor Color_TabViewOpenText{166 / 255.f, 80 / 255.f, 26 / 255.f, 1.f};
    static constexpr NamedColor Color_TabViewOpenShadow{1.f, 191 / 255.f, 40 / 255.f, 1.f};
    static constexpr NamedColor Color_ButtonGreenText{40 / 255.f, 68 / 255.f, 22 / 255.f, 1.f};
    static constexpr NamedColor Color_ButtonGreenShadow{151 / 255.f, 212 / 255.f, 74 / 255.f, 1.f};
    static constexpr NamedColor Color_ButtonGrayText{38 / 255.f, 59 / 255.f, 83 / 255.f, 1.f};
    static constexpr NamedColor Color_ButtonGrayShadow{162 / 255.f, 183 / 255.f, 207 / 255.f, 1.f};

    // Fills "%dd"/"%d", "%hh"/"%h", "%mm"/"%m", "%ss"/"%s" and "%ms" in turn; a unit is reduced
    // modulo the next larger one only when that one is in the pattern ("%mm:%ss" shows all minutes).
    static std::string GetTimeString(std::string_view format, int seconds);
    // The id plus a fixed offset, in lower-case hexadecimal.
    static std::string PlayerIDToString(std::uint64_t player_id);
    // "[1011,1053]" or "1011,1053" gives 1011 and 1053; false (both 0) for a text that holds no such
    // pair.
    static bool ParseStartEndValue(std::string_view value, int& start, int& end);
    // The sublevel number of a sublevel id.
    static int GetStarLevel(int level_id) { return level_id % 10; }
    // Width over height at most 1.5.
    static bool IsWideScreenDevice();
    // The longer side over the shorter at most 1.605: 16:10 or squarer.
    static bool IsLE_16_10();

    // Steps a slider (or a label's number) from `from` to `to` at 30 steps a second and calls `cb` at
    // the final step, which shows `to` exactly. The task ends early, without calling back, once its
    // target is destroyed; run it with the window that shows the target as its owner.
    static engine::Task DoProgressJump(engine::Ref<engine::Slider> slider, float from, float to, float time,
                                       std::function<void()> cb);
    static engine::Task DoProgressText(engine::Ref<engine::Text> label, float from, float to, float time,
                                       std::function<void()> cb);
    static engine::Task DoProgressText(engine::Ref<engine::RichTextLabel> label, float from, float to,
                                       float time, std::function<void()> cb);
    // The length of the controller's first clip named exactly `animation_name`; 1 when there is none.
    static float GetAnimationTime(const engine::Animator* controller, std::string_view animation_name);
    // Plays `animation_name`, waits `magic_time` (its clip length when 0), then plays
    // `end_animation_name` when given and calls back. Without a controller nothing plays or calls back.
    static engine::Task PlayAnimation(engine::Ref<engine::Animator> controller, std::string animation_name,
                                      std::string end_animation_name, std::function<void()> callback,
                                      float magic_time);
    // The scale punch of a bought boost: up to 1.2 in 0.1 s, back to 1 in 0.05 s.
    static void TweenBuyBoost(engine::Object& transform);
    // A float as the labels show it: shortest form, no trailing zeros ("100", "12.5").
    static std::string FloatToText(float value);
    // A label's text as a whole number, 0 when it is none (or there is no label): where a counter
    // that counts up stands.
    static int ShownNumber(const engine::RichTextLabel* label);
};

}  // namespace game
