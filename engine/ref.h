#pragma once
#include <memory>

namespace engine {

// The shared liveness flag of an object or component: it expires when the target is destroyed.
using LifeToken = std::shared_ptr<const bool>;

// A weak handle to an object or component that reads as null once its target is destroyed, so code
// may keep a window, panel or station that a scene change or a close can remove under it.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) : _target(target) {
        if (target) _life = target->Life();
    }
    Ref(T& target) : Ref(&target) {}
    template <class U>
    requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& other) : _target(other.Get()) {
        if (_target) _life = _target->Life();
    }

    T* Get() const { return _life.expired() ? nullptr : _target; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(const Ref& other) const { return Get() == other.Get(); }
    bool operator==(std::nullptr_t) const { return Get() == nullptr; }
    void Reset() { *this = Ref(); }

private:
    T* _target = nullptr;
    std::weak_ptr<const bool> _life;
};

}  // namespace engine
