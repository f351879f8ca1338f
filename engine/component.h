#pragma once
#include <cstddef>
#include <type_traits>

#include "engine/fwd.h"
#include "engine/node_block.h"
#include "engine/ref.h"

namespace engine {

class CopyMap;
class TemplateProperties;

// What the engine does with a component type that lists its fields (see component_fields.h): adds one
// for a copy, reads a template's properties into it, copies a component's fields to its copy, and
// turns the copy's references to the copies of what they pointed at.
struct ComponentType {
    Component& (*add_copy)(Object& target);
    void (*read)(Component& component, const TemplateProperties& properties);
    void (*copy)(const Component& source, Component& copy);
    void (*remap)(Component& copy, const CopyMap& map);
    std::size_t size;  // of the component type, for a copy sizing its block
};

namespace fields_detail {
// Stand-ins for visitors of a field list, for the checks below.
template <class T>
struct Exact {
    using Component = T;
    static constexpr bool kProbe = false;
};
template <class T>
struct Probe {
    using Component = T;
    static constexpr bool kProbe = true;
};
template <class T>
const ComponentType* type_of();  // component_fields.h
}  // namespace fields_detail

// T lists its own fields.
template <class T>
concept HasFieldList = requires(fields_detail::Exact<T>& v) {
    T::VisitFields(v);
};
// T or a base class of it lists fields.
template <class T>
concept InheritsFieldList = requires(fields_detail::Probe<T>& v) {
    T::VisitFields(v);
};

// Anything attached to an object. The object owns it; it is created by Object::AddComponent and
// destroyed with its object or by Destroy(component) at the end of a frame.
class Component {
public:
    Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;
    virtual ~Component() = default;
    // Components are placed in the block of the copy that makes them, when there is one
    // (node_block.h); the virtual destructor hands back the size of the whole component.
    static void* operator new(std::size_t size) { return node_memory::Allocate(size); }
    static void operator delete(void* place, std::size_t size) noexcept { node_memory::Free(place, size); }

    Object& GetObject() const { return *_object; }
    Transform& GetTransform() const;
    Engine& GetEngine() const;
    // Made when first asked for, as an object's (see Object::Life).
    const LifeToken& Life() const {
        if (!_life) make_life();
        return _life;
    }
    bool IsDestroyed() const { return _destroyed; }
    // What its type's field list makes (template reading, copying); null for a type that lists no
    // fields, which copies of a subtree leave out.
    const ComponentType* TypeFields() const { return _type; }
    // The component as a behaviour, or null; known from its type since it was added.
    Behaviour* AsBehaviour() { return as_behaviour(); }
    const Behaviour* AsBehaviour() const;

    // Hooks. Awake runs as soon as the component is attached; OnDestroy before it is freed.
    virtual void Awake() {}
    virtual void OnDestroy() {}

private:
    friend class Object;
    friend class Engine;
    Object* _object = nullptr;
    const ComponentType* _type = nullptr;
    mutable LifeToken _life;
    bool _destroyed = false;  // marked: it goes at the end of the frame
    // Set when added, from the type: a behaviour is found without asking the language at run time
    // (a failed dynamic_cast walks every base of the type), which adding and freeing thousands of
    // template objects would otherwise do once per component each.
    bool _is_behaviour = false;
    // Its type defines OnDestroy, known when it is added. Together with a life token (the owner of
    // tasks) and an enabled notice to take back, it is what the destroy walk comes to a component
    // for: its object counts them (Object::_destroy_visits). In the base's padding: a behaviour
    // stays the size it was.
    bool _destroy_hook = false;
    Behaviour* as_behaviour();
    // How many of those three it has: its share of its object's count.
    int destroy_visits() const;
    void make_life() const;
};

// A component the frame drives: it has an enabled flag and per-frame hooks, called only while it
// is enabled and its object is active in the hierarchy. Start, Update and LateUpdate are opt-in: the
// frame walks only behaviours whose type defines one of them (found when the behaviour is added), so
// a behaviour without them costs the frame nothing.
class Behaviour : public Component {
public:
    bool Enabled() const { return _enabled; }
    void SetEnabled(bool enabled);
    bool IsActiveAndEnabled() const;

    virtual void OnEnable() {}
    virtual void OnDisable() {}
    virtual void Start() {}  // once, before the first Update
    virtual void Update() {}
    virtual void LateUpdate() {}

    // The per-frame hooks a behaviour type defines.
    enum FrameHook : unsigned char { kStart = 1, kUpdate = 2, kLateUpdate = 4 };
    template <class T>
    static constexpr unsigned char FrameHooksOf();

private:
    friend class AnimationClock;
    friend class Component;  // destroy_visits
    friend class Engine;
    friend class LayoutRunner;
    friend class Object;
    // Whether the frame calls it at all: its type defines a frame hook.
    bool in_frame() const { return _frame_hooks != 0; }
    // Whether OnEnable or OnDisable is due: the last one delivered no longer says what it is.
    bool enable_notice_due() const { return (IsActiveAndEnabled() && !IsDestroyed()) != _enable_notified; }
    bool _enabled = true;
    bool _started = false;
    bool _enable_notified = false;   // OnEnable was the last of OnEnable/OnDisable delivered
    unsigned char _frame_hooks = 0;  // FrameHook bits of its type
    // The frame services it joined, which walk only the behaviours last told they are enabled and
    // so hear each of its notices.
    enum NoticeListener : unsigned char { kAnimationClock = 1, kLayoutRunner = 2 };
    unsigned char _notice_listeners = 0;
    int _engine_slot = -1;  // position in the engine's list of frame-driven behaviours
};

// Every component type has one Component base, so a behaviour's is its Behaviour's and the cast is exact.
inline Behaviour* Component::as_behaviour() {
    return _is_behaviour ? static_cast<Behaviour*>(this) : nullptr;
}
inline const Behaviour* Component::AsBehaviour() const {
    return _is_behaviour ? static_cast<const Behaviour*>(this) : nullptr;
}
inline int Component::destroy_visits() const {
    return int{_destroy_hook} + int{_life != nullptr} +
           int{_is_behaviour && static_cast<const Behaviour*>(this)->_enable_notified};
}

namespace detail {
// The class a hook of type void() was declared in; deduction picks the no-argument one of overloads.
template <class C>
C* hook_owner(void (C::*)());

// The hook was declared by a class that is not Behaviour itself.
template <class Owner>
constexpr bool declared_below_behaviour() {
    return !std::is_same_v<Owner, Behaviour*>;
}

// Whether T, or a class between Behaviour and T, declares the hook. One that cannot be looked at from
// here (declared private or protected) is taken as defined: calling it costs less than missing it.
template <class T>
constexpr bool defines_start() {
    if constexpr (requires { hook_owner(&T::Start); })
        return declared_below_behaviour<decltype(hook_owner(&T::Start))>();
    else
        return true;
}
template <class T>
constexpr bool defines_update() {
    if constexpr (requires { hook_owner(&T::Update); })
        return declared_below_behaviour<decltype(hook_owner(&T::Update))>();
    else
        return true;
}
// Whether T, or a class between Component and T, declares OnDestroy; as above, one that cannot be
// looked at from here is taken as declared.
template <class T>
constexpr bool defines_on_destroy() {
    if constexpr (requires { hook_owner(&T::OnDestroy); })
        return !std::is_same_v<decltype(hook_owner(&T::OnDestroy)), Component*>;
    else
        return true;
}
template <class T>
constexpr bool defines_late_update() {
    if constexpr (requires { hook_owner(&T::LateUpdate); })
        return declared_below_behaviour<decltype(hook_owner(&T::LateUpdate))>();
    else
        return true;
}
}  // namespace detail

template <class T>
constexpr unsigned char Behaviour::FrameHooksOf() {
    static_assert(std::is_base_of_v<Behaviour, T>);
    return static_cast<unsigned char>((detail::defines_start<T>() ? kStart : 0) |
                                      (detail::defines_update<T>() ? kUpdate : 0) |
                                      (detail::defines_late_update<T>() ? kLateUpdate : 0));
}

}  // namespace engine
