#include "engine/tweens.h"

#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "engine/canvas.h"
#include "engine/engine.h"
#include "engine/object.h"
#include "engine/rect_transform.h"
#include "engine/ui_graphic.h"
#include "engine/ui_image.h"

namespace engine {

namespace {

float lerp(float a, float b, float t) { return a + (b - a) * t; }
Vector3 lerp(Vector3 a, Vector3 b, float t) {
    return {lerp(a.x, b.x, t), lerp(a.y, b.y, t), lerp(a.z, b.z, t)};
}

// The running tweens of one engine, advanced in its animate phase.
class TweenRunner {
public:
    void Add(TweenHandle tween) { (_advancing ? _incoming : _tweens).push_back(std::move(tween)); }

    void Advance(const TimeState& time) {
        _advancing = true;
        // Index walk: a completion callback may kill others, which only marks them.
        for (size_t i = 0; i < _tweens.size(); ++i) {
            TweenHandle tween = _tweens[i];
            if (!tween->IsActive() || tween->InSequence()) continue;
            tween->Advance(tween->IsUnscaled() ? time.unscaled_delta_time : time.delta_time);
        }
        _advancing = false;
        std::erase_if(_tweens, [](const TweenHandle& t) { return !t->IsActive() || t->InSequence(); });
        for (auto& tween : _incoming) _tweens.push_back(std::move(tween));
        _incoming.clear();
    }

    template <class Fn>
    void ForEach(Fn&& fn) const {
        // Copied: a kill with completion may start new tweens.
        std::vector<TweenHandle> all = _tweens;
        all.insert(all.end(), _incoming.begin(), _incoming.end());
        for (const auto& tween : all)
            if (tween->IsActive() && !tween->InSequence()) fn(*tween);
    }

private:
    std::vector<TweenHandle> _tweens;
    std::vector<TweenHandle> _incoming;  // started while advancing: first moved next frame
    bool _advancing = false;
};

// The engine's hook owns its runner, so the runner goes with the engine; the table only looks it up.
std::map<const Engine*, std::weak_ptr<TweenRunner>>& runners() {
    static std::map<const Engine*, std::weak_ptr<TweenRunner>> table;
    return table;
}

TweenRunner& runner() {
    Engine& engine = Engine::Current();
    auto& entry = runners()[&engine];
    if (auto existing = entry.lock()) return *existing;
    auto made = std::make_shared<TweenRunner>();
    entry = made;
    engine.AddFrameHook(FramePhase::Animate, [made, &engine] { made->Advance(engine.Time()); });
    return *made;
}

TweenRunner* runner_if_any() {
    Engine* engine = Engine::CurrentOrNull();
    if (!engine) return nullptr;
    auto found = runners().find(engine);
    if (found == runners().end()) return nullptr;
    return found->second.lock().get();
}

bool targets(const Tween& tween, const Object& object) { return tween.Targets(object); }

}  // namespace

TweenHandle Tweens::add(TweenHandle tween) {
    runner().Add(tween);
    return tween;
}

TweenHandle Tweens::ScaleTo(Object& target, float scale, float duration) {
    return ScaleTo(target, Vector3{scale, scale, scale}, duration);
}

TweenHandle Tweens::ScaleTo(Object& target, Vector3 scale, float duration) {
    Object* object = &target;
    return add(std::make_shared<Tween>(target.Life(), object, duration, [object, scale] {
        const Vector3 from = object->GetTransform().LocalScale();
        return [object, from, scale](float t) { object->GetTransform().SetLocalScale(lerp(from, scale, t)); };
    }));
}

TweenHandle Tweens::MoveTo(Object& target, Vector3 position, float duration) {
    Object* object = &target;
    return add(std::make_shared<Tween>(target.Life(), object, duration, [object, position] {
        const Vector3 from = object->GetTransform().Position();
        return [object, from, position](float t) {
            object->GetTransform().SetPosition(lerp(from, position, t));
        };
    }));
}

TweenHandle Tweens::MoveX(Object& target, float x, float duration) {
    Object* object = &target;
    return add(std::make_shared<Tween>(target.Life(), object, duration, [object, x] {
        const float from = object->GetTransform().Position().x;
        return [object, from, x](float t) {
            Vector3 p = object->GetTransform().Position();
            p.x = lerp(from, x, t);
            object->GetTransform().SetPosition(p);
        };
    }));
}

TweenHandle Tweens::MoveY(Object& target, float y, float duration) {
    Object* object = &target;
    return add(std::make_shared<Tween>(target.Life(), object, duration, [object, y] {
        const float from = object->GetTransform().Position().y;
        return [object, from, y](float t) {
            Vector3 p = object->GetTransform().Position();
            p.y = lerp(from, y, t);
            object->GetTransform().SetPosition(p);
        };
    }));
}

TweenHandle Tweens::LocalMoveX(Object& target, float x, float duration) {
    Object* object = &target;
    return add(std::make_shared<Tween>(target.Life(), object, duration, [object, x] {
        const float from = object->GetTransform().LocalPosition().x;
        return [object, from, x](float t) {
            Vector3 p = object->GetTransform().LocalPosition();
            p.x = lerp(from, x, t);
            object->GetTransform().SetLocalPosition(p);
        };
    }));
}

TweenHandle Tweens::AnchorMove(RectTransform& target, Vector2 position, float duration) {
    RectTransform* rect = &target;
    return add(std::make_shared<Tween>(target.Life(), &target.GetObject(), duration, [rect, position] {
        const Vector2 from = rect->AnchoredPosition();
        return [rect, from, position](float t) {
            rect->SetAnchoredPosition({lerp(from.x, position.x, t), lerp(from.y, position.y, t)});
        };
    }));
}

TweenHandle Tweens::Fade(CanvasGroup& target, float alpha, float duration) {
    CanvasGroup* group = &target;
    return add(std::make_shared<Tween>(target.Life(), &target.GetObject(), duration, [group, alpha] {
        const float from = group->Alpha();
        return [group, from, alpha](float t) { group->SetAlpha(lerp(from, alpha, t)); };
    }));
}

TweenHandle Tweens::Fade(Graphic& target, float alpha, float duration) {
    Graphic* graphic = &target;
    return add(std::make_shared<Tween>(target.Life(), &target.GetObject(), duration, [graphic, alpha] {
        const float from = graphic->Alpha();
        return [graphic, from, alpha](float t) { graphic->SetAlpha(lerp(from, alpha, t)); };
    }));
}

TweenHandle Tweens::Fill(Image& target, float amount, float duration) {
    Image* image = &target;
    return add(std::make_shared<Tween>(target.Life(), &target.GetObject(), duration, [image, amount] {
        const float from = image->FillAmount();
        return [image, from, amount](float t) { image->SetFillAmount(lerp(from, amount, t)); };
    }));
}

TweenHandle Tweens::Value(float from, float to, float duration, std::function<void(float)> setter,
                          Object* target) {
    LifeToken life = target ? target->Life() : nullptr;
    return add(std::make_shared<Tween>(life, target, duration, [from, to, setter = std::move(setter)] {
        return [from, to, setter](float t) {
            if (setter) setter(lerp(from, to, t));
        };
    }));
}

TweenHandle Tweens::DelayedCall(float seconds, std::function<void()> callback, Object* target) {
    LifeToken life = target ? target->Life() : nullptr;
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
    tweens->ForEach([&](Tween& tween) {
        if (!targets(tween, target)) return;
        tween.Kill(complete);
        ++killed;
    });
    return killed;
}

void Tweens::KillAll() {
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
