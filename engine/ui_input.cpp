#include "engine/ui_input.h"

#include <utility>

#include "engine/log.h"
#include "engine/object.h"
#include "engine/rect_transform.h"
#include "engine/ui_graphic.h"
#include "engine/ui_pointer.h"
#include "engine/ui_raycast.h"

namespace engine {

namespace {

// The nearest component at or above `object` that implements the handler and is live.
template <class Handler>
Component* find_handler(Object* object) {
    for (Object* node = object; node; node = node->Parent()) {
        if (!node->ActiveInHierarchy()) continue;
        if (auto* handler = node->GetComponent<Handler>()) {
            auto* component = dynamic_cast<Component*>(handler);
            if (auto* behaviour = dynamic_cast<Behaviour*>(component); behaviour && !behaviour->Enabled())
                continue;
            return component;
        }
    }
    return nullptr;
}

template <class Handler>
Handler* as(const Ref<Component>& target) {
    return dynamic_cast<Handler*>(target.Get());
}

// Every live input of the process in creation order; inputs leave it as they are freed.
std::vector<UiInput*>& inputs() {
    static std::vector<UiInput*> list;
    return list;
}

}  // namespace

UiInput::~UiInput() { std::erase(inputs(), this); }

UiInput* UiInput::Current(const Engine& engine) {
    for (UiInput* input : inputs())
        if (&input->GetEngine() == &engine && !input->IsDestroyed() && input->IsActiveAndEnabled())
            return input;
    return nullptr;
}

void UiInput::Tap(Vector2 p) { _queue.push_back({Kind::Tap, p, {}, {}, 1}); }
void UiInput::Press(Vector2 p) { _queue.push_back({Kind::Press, p, {}, {}, 1}); }
void UiInput::Release(Vector2 p) { _queue.push_back({Kind::Release, p, {}, {}, 1}); }
void UiInput::Drag(Vector2 from, Vector2 to, int steps) {
    _queue.push_back({Kind::Drag, from, {}, to, steps < 1 ? 1 : steps});
}
void UiInput::TapNode(std::string path) { _queue.push_back({Kind::Tap, {}, std::move(path), {}, 1}); }
void UiInput::PressNode(std::string path) { _queue.push_back({Kind::Press, {}, std::move(path), {}, 1}); }
void UiInput::ReleaseNode(std::string path) { _queue.push_back({Kind::Release, {}, std::move(path), {}, 1}); }

void UiInput::Awake() {
    inputs().push_back(this);
    _hook = GetEngine().AddFrameHook(FramePhase::Input, [this] { deliver(); });
}

void UiInput::OnDestroy() {
    if (_hook) GetEngine().RemoveFrameHook(_hook);
    _hook = 0;
}

bool UiInput::resolve(const Event& event, Vector2& point) const {
    if (event.path.empty()) {
        point = event.point;
        return true;
    }
    Object* node = GetEngine().Find(event.path);
    if (!node) {
        ReportMessage(LogSeverity::Warning, "UiInput: no node at '" + event.path + "'");
        return false;
    }
    if (auto* rect = node->GetComponent<RectTransform>())
        point = rect->WorldRect().Center();
    else
        point = {node->GetTransform().Position().x, node->GetTransform().Position().y};
    return true;
}

void UiInput::deliver() {
    _began.clear();
    // Nearly every frame has nothing queued: it then has nothing to ask of the node either, which the
    // frame has mostly pushed out of the cache since the last, and sets up no frame for the delivery,
    // which is out of line.
    if (!_queue.empty()) deliver_queued();
}

[[gnu::noinline]] void UiInput::deliver_queued() {
    // Input queued by a handler during delivery waits for the next frame.
    std::vector<Event> events = std::exchange(_queue, {});
    if (!IsActiveAndEnabled()) return;
    for (const Event& event : events) {
        Vector2 point;
        if (!resolve(event, point)) continue;
        switch (event.kind) {
            case Kind::Tap: {
                // Nearly every tap's press tells no handler: the release then meets the very tree the
                // press's hit test walked, at the same point, and its answer is that one's.
                PressHit hit;
                press(point, &hit);
                release(point, &hit);
                break;
            }
            case Kind::Press:
                press(point);
                break;
            case Kind::Release:
                release(point);
                break;
            case Kind::Drag:
                drag(point, event.to, event.steps);
                break;
        }
    }
}

void UiInput::press(Vector2 point, PressHit* kept) {
    _began.push_back(point);
    Graphic* hit = RaycastTop(GetEngine(), point);
    Object* object = hit ? &hit->GetObject() : nullptr;
    _last_hit = object;
    _pressed = object;
    _press_position = point;
    _click_eligible = object != nullptr;
    _down_target = find_handler<PointerDownHandler>(object);
    _up_target = find_handler<PointerUpHandler>(object);
    _click_target = find_handler<PointerClickHandler>(object);
    const PointerEventData data{point, point, {}, object};
    if (auto* handler = as<PointerDownHandler>(_down_target))
        handler->OnPointerDown(data);
    else if (kept)
        *kept = {true, hit};
}

void UiInput::release(Vector2 point, const PressHit* kept) {
    Object* pressed = _pressed.Get();
    const PointerEventData data{point, _press_position, {}, pressed};
    Ref<Component> up = std::exchange(_up_target, nullptr);
    Ref<Component> click = std::exchange(_click_target, nullptr);
    _down_target = nullptr;
    _pressed = nullptr;
    const bool eligible = std::exchange(_click_eligible, false);
    if (auto* handler = as<PointerUpHandler>(up)) {
        handler->OnPointerUp(data);
        kept = nullptr;  // it may have changed anything
    }
    if (!eligible || !click) return;
    // A click needs the release over the same handler that took the press.
    Graphic* hit = kept && kept->kept ? kept->top : RaycastTop(GetEngine(), point);
    if (find_handler<PointerClickHandler>(hit ? &hit->GetObject() : nullptr) != click.Get()) return;
    if (auto* handler = as<PointerClickHandler>(click)) handler->OnPointerClick(data);
}

void UiInput::drag(Vector2 from, Vector2 to, int steps) {
    press(from);
    Ref<Component> target = find_handler<DragHandler>(_pressed.Get());
    _click_eligible = false;
    Vector2 at = from;
    const Vector2 step = (to - from) * (1.f / static_cast<float>(steps));
    if (auto* handler = as<DragHandler>(target)) handler->OnBeginDrag({at, from, {}, _pressed.Get()});
    for (int i = 0; i < steps; ++i) {
        const Vector2 previous = at;
        at = i + 1 == steps ? to : from + step * static_cast<float>(i + 1);
        if (auto* handler = as<DragHandler>(target))
            handler->OnDrag({at, from, at - previous, _pressed.Get()});
    }
    if (auto* handler = as<DragHandler>(target)) handler->OnEndDrag({to, from, {}, _pressed.Get()});
    release(to);
}

}  // namespace engine
