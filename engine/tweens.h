#pragma once
#include <functional>

#include "engine/fwd.h"
#include "engine/math.h"
#include "engine/tween.h"

namespace engine {

class CanvasGroup;
class Graphic;
class Image;
class Random;
class RectTransform;
struct Color;

// Starts tweens in the current engine, whose frame drives them after its animations. Each starts
// with the default ease (punches and shakes: linear, their own curve decays) and no delay; chain
// SetEase, SetDelay and OnComplete on the result. Every tween's frame time is multiplied by the global time
// scale, those on unscaled time too: unscaled only frees a tween from the engine's time scale.
class Tweens {
public:
    static TweenHandle ScaleTo(Object& target, float scale, float duration);
    static TweenHandle ScaleTo(Object& target, Vector3 scale, float duration);
    // World position; the X and Y forms keep the other coordinates.
    static TweenHandle MoveTo(Object& target, Vector3 position, float duration);
    static TweenHandle MoveX(Object& target, float x, float duration);
    static TweenHandle MoveY(Object& target, float y, float duration);
    // Local x, keeping y and z.
    static TweenHandle LocalMoveX(Object& target, float x, float duration);
    // Local x by `dx` from where it is when the delay ends.
    static TweenHandle LocalMoveXBy(Object& target, float dx, float duration);
    static TweenHandle AnchorMove(RectTransform& target, Vector2 position, float duration);
    // The rect's width whatever its anchors (see RectTransform::SetWidth).
    static TweenHandle Width(RectTransform& target, float width, float duration);
    // Turns the local rotation about its own z axis by `degrees` (any amount: 360 is a full turn,
    // not none), from the rotation when the delay ends.
    static TweenHandle RotateZBy(Object& target, float degrees, float duration);
    static TweenHandle Fade(CanvasGroup& target, float alpha, float duration);
    static TweenHandle Fade(Graphic& target, float alpha, float duration);
    static TweenHandle ColorTo(Graphic& target, Color color, float duration);
    static TweenHandle Fill(Image& target, float amount, float duration);
    // Calls `setter` with values from `from` to `to`; killed with `target` when one is given.
    static TweenHandle Value(float from, float to, float duration, std::function<void(float)> setter,
                             Object* target = nullptr);
    // The same with whole numbers, rounded to the nearest (halves away from zero): a count-up.
    static TweenHandle ValueInt(int from, int to, float duration, std::function<void(int)> setter,
                                Object* target = nullptr);
    // Swings the local scale out by `punch` and back, `vibrato` half-swings whose size falls to
    // nothing by the end, where the scale is back where it was. `elasticity` 0..1 sizes the swings
    // to the other side (0: none, 1: as far as the punch).
    static TweenHandle PunchScale(Object& target, Vector3 punch, float duration, int vibrato = 10,
                                  float elasticity = 1.f);
    // Shakes the local position in x and y through about `vibrato` points per second, each
    // `strength` from the rest point (falling to nothing by the end with `fade_out`), each turning
    // 180 degrees from the last give or take up to `randomness` degrees (0..180); `snapping` rounds
    // the offsets to whole units. Ends where it started. The points are drawn when the shake is made, from
    // `random` when given, else from the target's engine's source.
    static TweenHandle ShakePosition(Object& target, float duration, float strength, int vibrato = 10,
                                     float randomness = 90.f, bool snapping = false, bool fade_out = true,
                                     Random* random = nullptr);
    // Calls `callback` once `seconds` have passed; killed with `target` when one is given.
    static TweenHandle DelayedCall(float seconds, std::function<void()> callback, Object* target = nullptr);
    static SequenceHandle NewSequence();

    // Kills every running tween on the object or its components (and every sequence holding one);
    // with `complete`, they jump to their ends first.
    static int Kill(const Object& target, bool complete = false);
    // Kills that tween (null: nothing); answers whether it was still running.
    static bool Kill(const TweenHandle& tween, bool complete = false);
    static void KillAll();
    // The global time scale of the current engine's tweens, 1 until set; below 0 counts as 0.
    static void SetTimeScale(float scale);
    static float TimeScale();
    // Running tweens and sequences outside sequences.
    static int ActiveCount();
    static bool IsTweening(const Object& target);

private:
    static TweenHandle add(TweenHandle tween);
};

}  // namespace engine
