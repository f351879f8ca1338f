#pragma once
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/component_fields.h"
#include "engine/engine.h"
#include "engine/math.h"
#include "engine/ref.h"

namespace engine {

class Graphic;

// The UI's input dispatcher: taps, presses, releases and drags at screen points or on nodes are
// queued and delivered at the start of the next frame to the top-most raycast target, through the
// pointer handler interfaces. While it is disabled, queued input is dropped. Tests and the program's
// touch source feed it the same way.
class UiInput : public Behaviour {
public:
    void Tap(Vector2 screen_point);
    void Press(Vector2 screen_point);
    void Release(Vector2 screen_point);
    // A press, moves in `steps` equal parts and a release; a drag never counts as a click.
    void Drag(Vector2 from, Vector2 to, int steps = 4);
    // The same at the centre of a node's rect, found from the engine's roots ("UI/Window/Close") when
    // the input is delivered; the touch still goes to whatever is top-most there.
    void TapNode(std::string path);
    void PressNode(std::string path);
    void ReleaseNode(std::string path);

    int QueuedCount() const { return static_cast<int>(_queue.size()); }
    // The screen points of the touches that began in this frame's delivery (presses, taps and the
    // starts of drags), in the order they were delivered; empty in a frame without any.
    const std::vector<Vector2>& TouchesBeganThisFrame() const { return _began; }
    // The first enabled input on an active object of the engine, in creation order; null when none.
    static UiInput* Current(const Engine& engine);
    // The object the pointer went down on, while it is held.
    Object* PressedObject() const { return _pressed.Get(); }
    // The object the last delivered press or tap hit; null when it hit nothing.
    Object* LastHit() const { return _last_hit.Get(); }

    void Awake() override;
    void OnDestroy() override;
    ~UiInput() override;
    // A copy starts with nothing queued and nothing held.
    static void VisitFields(FieldVisitor<UiInput> auto&) {}

private:
    enum class Kind { Tap, Press, Release, Drag };
    struct Event {
        Kind kind;
        Vector2 point;
        std::string path;  // when set, the point is the node's centre at delivery
        Vector2 to;
        int steps = 1;
    };
    void deliver();
    void deliver_queued();
    bool resolve(const Event& event, Vector2& point) const;
    // What a press's hit test answered, kept for a release at the same point only while nothing has
    // run since that could change the tree: no handler was told of the press.
    struct PressHit {
        bool kept = false;
        Graphic* top = nullptr;
    };
    void press(Vector2 point, PressHit* hit = nullptr);
    void release(Vector2 point, const PressHit* hit = nullptr);
    void drag(Vector2 from, Vector2 to, int steps);

    std::vector<Event> _queue;
    std::vector<Vector2> _began;
    Engine::HookId _hook = 0;
    Ref<Object> _pressed;
    Ref<Object> _last_hit;
    Ref<Component> _down_target;
    Ref<Component> _up_target;
    Ref<Component> _click_target;
    Vector2 _press_position;
    bool _click_eligible = false;
};

}  // namespace engine
