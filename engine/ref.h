#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>

namespace engine {

// The shared liveness flag of an object or component: it expires when the target is destroyed.
using LifeToken = std::shared_ptr<const bool>;

namespace life_detail {

// Bumped as each token's flag is destroyed, which is when the token expires: its last strong copy went,
// whether that was its owner's or one somebody kept beyond it. Atomic: a token may end on another thread.
inline std::atomic<std::uint64_t> ended{0};

template <class T>
struct CountingAllocator {
    using value_type = T;
    CountingAllocator() = default;
    template <class U>
    CountingAllocator(const CountingAllocator<U>&) {}
    T* allocate(std::size_t n) { return std::allocator<T>{}.allocate(n); }
    void deallocate(T* p, std::size_t n) { std::allocator<T>{}.deallocate(p, n); }
    template <class U>
    void destroy(U* p) {
        p->~U();
        ended.fetch_add(1, std::memory_order_relaxed);
    }
    template <class U>
    bool operator==(const CountingAllocator<U>&) const {
        return true;
    }
};

}  // namespace life_detail

// Every token is made here, so that LivesEnded counts them all as they expire.
inline LifeToken MakeLifeToken() {
    return std::allocate_shared<const bool>(life_detail::CountingAllocator<bool>{}, true);
}

// How many tokens have expired so far. A holder that found its tokens alive may keep that answer while
// this stands: it is asked every frame of every running tween, and each token lives far off in memory.
inline std::uint64_t LivesEnded() { return life_detail::ended.load(std::memory_order_relaxed); }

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
