#pragma once
#include <functional>

#include "engine/fwd.h"
#include "engine/math.h"
#include "engine/tween.h"

namespace engine {

class CanvasGroup;
class Graphic;
class Image;
class RectTransform;

// Starts tweens in the current engine and drives them in its animate phase. Each starts with the
// default ease and no delay; chain SetEase, SetDelay and OnComplete on the result.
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
    static TweenHandle AnchorMove(RectTransform& target, Vector2 position, float duration);
    static TweenHandle Fade(CanvasGroup& target, float alpha, float duration);
    static TweenHandle Fade(Graphic& target, float alpha, float duration);
    static TweenHandle Fill(Image& target, float amount, float duration);
    // Calls `setter` with values from `from` to `to`; killed with `target` when one is given.
    static TweenHandle Value(float from, float to, float duration, std::function<void(float)> setter,
                             Object* target = nullptr);
    // Calls `callback` once `seconds` have passed; killed with `target` when one is given.
    static TweenHandle DelayedCall(float seconds, std::function<void()> callback, Object* target = nullptr);
    static SequenceHandle NewSequence();

    // Kills every running tween on the object or its components (and every sequence holding one);
    // with `complete`, they jump to their ends first.
    static int Kill(const Object& target, bool complete = false);
    static void KillAll();
    // Running tweens and sequences outside sequences.
    static int ActiveCount();
    static bool IsTweening(const Object& target);

private:
    static TweenHandle add(TweenHandle tween);
};

}  // namespace engine
