/*
 * Builds the tweens for transforms, rects, graphics and plain values, and hands them to the
 * current engine's TweenRunner, which steps them each frame. Tweens towards a fixed end are
 * LerpTweens, which carry a reader and a writer for one property. Those that move by an amount,
 * swing, shake or call a setter give Tween a begin function, which captures the start where one is
 * needed and returns the function run on each step. The kills and queries by object walk the
 * runner with ForEach and, with no current engine, report that nothing runs.
 */
#include "engine/tweens.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <utility>
#include <vector>

#include "engine/canvas.h"
#include "engine/engine.h"
#include "engine/object.h"
#include "engine/random.h"
#include "engine/rect_transform.h"
#include "engine/tween_runner.h"
#include "engine/ui_graphic.h"
#include "engine/ui_image.h"

namespace engine {

namespace {

// t is not clamped, so a value outside 0 to 1 carries on past the ends: lerp(2, 6, 1.5) gives 8.
float lerp(float a, float b, float t) { return a + (b - a) * t; }
Vector3 lerp(Vector3 a, Vector3 b, float t) {
    return {lerp(a.x, b.x, t), lerp(a.y, b.y, t), lerp(a.z, b.z, t)};
}

TweenRunner& runner() { return Engine::Current().GetTweenRunner(); }

TweenRunner* runner_if_any() {
    Engine* engine = Engine::CurrentOrNull();
    return engine ? &engine->GetTweenRunner() : nullptr;
}

bool targets(const Tween& tween, const Object& object) { return tween.Targets(object); }

Color lerp(Color a, Color b, float t) {
    return {lerp(a.r, b.r, t), lerp(a.g, b.g, t), lerp(a.b, b.b, t), lerp(a.a, b.a, t)};
}

int round_to_int(float value) { return static_cast<int>(std::lround(value)); }

Vector2 lerp(Vector2 a, Vector2 b, float t) { return {lerp(a.x, b.x, t), lerp(a.y, b.y, t)}; }

// A tween of one property from the value it has when the tween begins to `to`: `read` takes the
// start value off the target, `write` puts each step's value back. Its own kind of tween, so that
// the start value and the step live in it: most tweens are of this kind, and each would otherwise
// make two functions on the heap besides itself.
template <class Target, class V, class Read, class Write>
class LerpTween final : public Tween {
public:
    // The life comes from the target, which may be a component, while the object is its owner, the
    // one Tweens::Kill and IsTweening are asked about.
    LerpTween(Target& target, const Object& object, V to, float duration, Read read, Write write)
        : Tween(target.Life(), &object, duration, {}), _held(&target), _to(to), _read(read), _write(write) {}

protected:
    void step(float local_time) override {
        if (!_began) {
            _began = true;
            // Read on the first step, not when the tween is made, so changes to the property in
            // between count: a scale set to 2 before then starts the tween from 2.
            _from = _read(*_held);
        }
        const float t = progress(local_time);
        _write(*_held, lerp(_from, _to, t));
        updated();
    }

private:
    Target* _held;
    V _from{};
    V _to;
    bool _began = false;
    // Lambdas without captures take no room here; the writer of a world move does, as it holds its
    // KeptAbove from step to step.
    [[no_unique_address]] Read _read;
    [[no_unique_address]] Write _write;
};

template <class Target, class V, class Read, class Write>
TweenHandle lerp_tween(Target& target, const Object& object, V to, float duration, Read read, Write write) {
    return std::make_shared<LerpTween<Target, V, Read, Write>>(target, object, to, duration, read, write);
}

// The offsets a shake passes through, evenly spaced in time, from the rest point and back to it.
std::vector<Vector3> shake_points(float duration, float strength, int vibrato, float randomness,
                                  bool fade_out, Random& random) {
    // At least one point, even with vibrato or duration at 0: vibrato 10 over 0.5 seconds gives 5,
    // and with the rest point at both ends the list holds 7.
    const int count = std::max(1, round_to_int(static_cast<float>(std::max(0, vibrato)) * duration));
    randomness = std::clamp(randomness, 0.f, 180.f);
    std::vector<Vector3> points{Vector3{}};
    float angle = random.Range(0.f, 360.f);
    for (int i = 0; i < count; ++i) {
        // Half a turn from the last, give or take: at randomness 0 the points go to and fro on one
        // line, at 90 the next lies 90 to 270 degrees on.
        if (i > 0) angle += 180.f + random.Range(-randomness, randomness);
        // With fade_out and a count of 5 the sizes are 5/5, 4/5, 3/5, 2/5 and 1/5 of the strength,
        // and the closing rest point brings 0.
        const float size =
            fade_out ? strength * static_cast<float>(count - i) / static_cast<float>(count) : strength;
        const float radians = angle * std::numbers::pi_v<float> / 180.f;
        points.push_back({std::cos(radians) * size, std::sin(radians) * size, 0.f});
    }
    points.push_back(Vector3{});
    return points;
}

Vector3 along(const std::vector<Vector3>& points, float t) {
    const float at = std::clamp(t, 0.f, 1.f) * static_cast<float>(points.size() - 1);
    // Held to the last segment so that index + 1 exists: with 7 points, t = 1 gives at = 6, index
    // 5 and a fraction of 1, which is the last point.
    const size_t index = std::min(static_cast<size_t>(at), points.size() - 2);
    return lerp(points[index], points[index + 1], at - static_cast<float>(index));
}

}  // namespace

// The runner gets its own handle and the caller the same tween, so options chained on the result
// still reach it before its first step.
TweenHandle Tweens::add(TweenHandle tween) {
    runner().Add(tween);
    return tween;
}

TweenHandle Tweens::ScaleTo(Object& target, float scale, float duration) {
    return ScaleTo(target, Vector3{scale, scale, scale}, duration);
}

TweenHandle Tweens::ScaleTo(Object& target, Vector3 scale, float duration) {
    return add(lerp_tween(
        target, target, scale, duration, [](Object& o) { return o.GetTransform().LocalScale(); },
        [](Object& o, Vector3 v) { o.GetTransform().SetLocalScale(v); }));
}

// The world moves set the target's world position every step: each keeps the transforms above its
// target, which lives while the tween steps.
TweenHandle Tweens::MoveTo(Object& target, Vector3 position, float duration) {
    return add(lerp_tween(
        target, target, position, duration, [](Object& o) { return o.GetTransform().Position(); },
        [above = Transform::KeptAbove{}](Object& o, Vector3 v) mutable {
            o.GetTransform().SetPosition(v, above);
        }));
}

TweenHandle Tweens::MoveX(Object& target, float x, float duration) {
    return add(lerp_tween(
        target, target, x, duration, [](Object& o) { return o.GetTransform().Position().x; },
        [above = Transform::KeptAbove{}](Object& o, float v) mutable {
            // The position is read anew each step, so y and z follow whatever else moves the
            // target, and MoveX and MoveY can run together.
            Vector3 p = o.GetTransform().Position(above);
            p.x = v;
            o.GetTransform().SetPosition(p, above);
        }));
}

TweenHandle Tweens::MoveY(Object& target, float y, float duration) {
    return add(lerp_tween(
        target, target, y, duration, [](Object& o) { return o.GetTransform().Position().y; },
        [above = Transform::KeptAbove{}](Object& o, float v) mutable {
            Vector3 p = o.GetTransform().Position(above);
            p.y = v;
            o.GetTransform().SetPosition(p, above);
        }));
}

TweenHandle Tweens::LocalMoveX(Object& target, float x, float duration) {
    return add(lerp_tween(
        target, target, x, duration, [](Object& o) { return o.GetTransform().LocalPosition().x; },
        [](Object& o, float v) {
            Vector3 p = o.GetTransform().LocalPosition();
            p.x = v;
            o.GetTransform().SetLocalPosition(p);
        }));
}

TweenHandle Tweens::LocalMoveXBy(Object& target, float dx, float duration) {
    Object* object = &target;
    return add(std::make_shared<Tween>(target.Life(), object, duration, [object, dx] {
        // dx counts from here, the position at the begin, which is why this can't be a LerpTween,
        // whose end is fixed when it is made.
        const float from = object->GetTransform().LocalPosition().x;
        return [object, from, dx](float t) {
            Vector3 p = object->GetTransform().LocalPosition();
            p.x = from + dx * t;
            object->GetTransform().SetLocalPosition(p);
        };
    }));
}

TweenHandle Tweens::Width(RectTransform& target, float width, float duration) {
    return add(lerp_tween(
        target, target.GetObject(), width, duration, [](RectTransform& r) { return r.Width(); },
        [](RectTransform& r, float v) { r.SetWidth(v); }));
}

TweenHandle Tweens::RotateZBy(Object& target, float degrees, float duration) {
    Object* object = &target;
    return add(std::make_shared<Tween>(target.Life(), object, duration, [object, degrees] {
        const Quaternion from = object->GetTransform().LocalRotation();
        return [object, from, degrees](float t) {
            // Scales the angle instead of blending two rotations, which would see 360 degrees as
            // no turn: at t = 0.25 a 360 turn stands at 90. Multiplying on the right turns about
            // the local axis.
            object->GetTransform().SetLocalRotation(from *
                                                    Quaternion::AngleAxis(degrees * t, {0.f, 0.f, 1.f}));
        };
    }));
}

TweenHandle Tweens::AnchorMove(RectTransform& target, Vector2 position, float duration) {
    return add(lerp_tween(
        target, target.GetObject(), position, duration, [](RectTransform& r) { return r.AnchoredPosition(); },
        [](RectTransform& r, Vector2 v) { r.SetAnchoredPosition(v); }));
}

TweenHandle Tweens::Fade(CanvasGroup& target, float alpha, float duration) {
    return add(lerp_tween(
        target, target.GetObject(), alpha, duration, [](CanvasGroup& g) { return g.Alpha(); },
        [](CanvasGroup& g, float v) { g.SetAlpha(v); }));
}

TweenHandle Tweens::Fade(Graphic& target, float alpha, float duration) {
    return add(lerp_tween(
        target, target.GetObject(), alpha, duration, [](Graphic& g) { return g.Alpha(); },
        [](Graphic& g, float v) { g.SetAlpha(v); }));
}

// Moves the alpha along with the colour, so a Fade on the same graphic at the same time writes
// over the same channel.
TweenHandle Tweens::ColorTo(Graphic& target, Color color, float duration) {
    return add(lerp_tween(
        target, target.GetObject(), color, duration, [](Graphic& g) { return g.GetColor(); },
        [](Graphic& g, Color v) { g.SetColor(v); }));
}

TweenHandle Tweens::Fill(Image& target, float amount, float duration) {
    return add(lerp_tween(
        target, target.GetObject(), amount, duration, [](Image& i) { return i.FillAmount(); },
        [](Image& i, float v) { i.SetFillAmount(v); }));
}

TweenHandle Tweens::Value(float from, float to, float duration, std::function<void(float)> setter,
                          Object* target) {
    // Without a target the life is null and the tween is tied to no object.
    LifeToken life = target ? target->Life() : nullptr;
    return add(std::make_shared<Tween>(life, target, duration, [from, to, setter = std::move(setter)] {
        return [from, to, setter](float t) {
            if (setter) setter(lerp(from, to, t));
        };
    }));
}

TweenHandle Tweens::ValueInt(int from, int to, float duration, std::function<void(int)> setter,
                             Object* target) {
    LifeToken life = target ? target->Life() : nullptr;
    return add(std::make_shared<Tween>(life, target, duration, [from, to, setter = std::move(setter)] {
        return [from, to, setter](float t) {
            // In double: the ends of the whole int range are exact.
            const double value = from + (static_cast<double>(to) - from) * t;
            if (setter) setter(static_cast<int>(std::lround(value)));
        };
    }));
}

TweenHandle Tweens::PunchScale(Object& target, Vector3 punch, float duration, int vibrato, float elasticity) {
    Object* object = &target;
    const float swings = static_cast<float>(std::max(1, vibrato));
    elasticity = std::clamp(elasticity, 0.f, 1.f);
    auto tween =
        std::make_shared<Tween>(target.Life(), object, duration, [object, punch, swings, elasticity] {
            const Vector3 from = object->GetTransform().LocalScale();
            return [object, from, punch, swings, elasticity](float t) {
                // One half-swing lasts 1 / swings of the time: with 10, t = 0.05 is the first peak
                // at 0.95 of the punch and t = 0.15 the first swing back, at 0.85 times the
                // elasticity. The factor 1 - t reaches 0 at the end, which restores the start
                // scale.
                float wave = std::sin(std::numbers::pi_v<float> * swings * t);
                if (wave < 0.f) wave *= elasticity;
                object->GetTransform().SetLocalScale(from + punch * (wave * (1.f - t)));
            };
        });
    tween->SetEase(Ease::Linear);
    return add(tween);
}

TweenHandle Tweens::ShakePosition(Object& target, float duration, float strength, int vibrato,
                                  float randomness, bool snapping, bool fade_out, Random* random) {
    if (!random) random = &target.GetEngine().Random();
    auto points = shake_points(duration, strength, vibrato, randomness, fade_out, *random);
    Object* object = &target;
    auto tween = std::make_shared<Tween>(
        target.Life(), object, duration, [object, snapping, points = std::move(points)] {
            const Vector3 from = object->GetTransform().LocalPosition();
            return [object, from, snapping, points](float t) {
                Vector3 offset = along(points, t);
                // Rounds the offset, not the position, so a rest point at 0.3 stays the base: an
                // offset of 1.6 puts x at 2.3. Offsets under half a unit vanish.
                if (snapping) offset = {std::round(offset.x), std::round(offset.y), 0.f};
                object->GetTransform().SetLocalPosition(from + offset);
            };
        });
    tween->SetEase(Ease::Linear);
    return add(tween);
}

TweenHandle Tweens::DelayedCall(float seconds, std::function<void()> callback, Object* target) {
    LifeToken life = target ? target->Life() : nullptr;
    // The tween itself lasts no time and changes nothing; the wait is its delay, and the callback
    // is its completion.
    auto tween = std::make_shared<Tween>(life, target, 0.f, Tween::Begin{});
    tween->SetDelay(seconds).SetEase(Ease::Linear).OnComplete(std::move(callback));
    return add(tween);
}

SequenceHandle Tweens::NewSequence() {
    auto sequence = std::make_shared<Sequence>();
    add(sequence);
    return sequence;
}

int Tweens::Kill(const Object& target, bool complete) {
    TweenRunner* tweens = runner_if_any();
    if (!tweens) return 0;
    int killed = 0;
    // ForEach walks a copy and checks each tween as it comes to it, so one ended by an earlier
    // kill's callback is not counted; a sequence counts once, however many of its tweens are on
    // the object.
    tweens->ForEach([&](Tween& tween) {
        if (!targets(tween, target)) return;
        tween.Kill(complete);
        ++killed;
    });
    return killed;
}

bool Tweens::Kill(const TweenHandle& tween, bool complete) {
    if (!tween || !tween->IsActive()) return false;
    tween->Kill(complete);
    return true;
}

void Tweens::SetTimeScale(float scale) { runner().SetTimeScale(scale); }

float Tweens::TimeScale() {
    TweenRunner* tweens = runner_if_any();
    return tweens ? tweens->TimeScale() : 1.f;
}

void Tweens::KillAll() {
    // Tweens that a kill's callbacks start are not in the copied list and keep running.
    if (TweenRunner* tweens = runner_if_any()) tweens->ForEach([](Tween& tween) { tween.Kill(); });
}

int Tweens::ActiveCount() {
    TweenRunner* tweens = runner_if_any();
    if (!tweens) return 0;
    int count = 0;
    tweens->ForEach([&](Tween&) { ++count; });
    return count;
}

bool Tweens::IsTweening(const Object& target) {
    TweenRunner* tweens = runner_if_any();
    if (!tweens) return false;
    bool found = false;
    tweens->ForEach([&](Tween& tween) { found = found || targets(tween, target); });
    return found;
}

}  // namespace engine
