#pragma once
#include "engine/fwd.h"
#include "engine/ref.h"

namespace engine {

// Anything attached to an object. The object owns it; it is created by Object::AddComponent and
// destroyed with its object or by Destroy(component) at the end of a frame.
class Component {
public:
    Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;
    virtual ~Component() = default;

    Object& GetObject() const { return *_object; }
    Transform& GetTransform() const;
    Engine& GetEngine() const;
    const LifeToken& Life() const { return _life; }
    bool IsDestroyed() const { return _destroyed; }

    // Hooks. Awake runs as soon as the component is attached; OnDestroy before it is freed.
    virtual void Awake() {}
    virtual void OnDestroy() {}

private:
    friend class Object;
    friend class Engine;
    Object* _object = nullptr;
    LifeToken _life = std::make_shared<const bool>(true);
    bool _destroyed = false;  // marked: it goes at the end of the frame
};

// A component the frame drives: it has an enabled flag and per-frame hooks, called only while it
// is enabled and its object is active in the hierarchy.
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

private:
    friend class Engine;
    friend class Object;
    bool _enabled = true;
    bool _started = false;
    bool _enable_notified = false;  // OnEnable was the last of OnEnable/OnDisable delivered
    int _engine_slot = -1;          // position in the engine's behaviour list
};

}  // namespace engine
