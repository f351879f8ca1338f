#pragma once
#include <atomic>

namespace platform {

// The desktop stand-in of a platform service, made at the first call that asks for it. The services
// are asked for in every frame's poll: a function-local static's first-use guard, inlined with the
// construction behind it, set up a frame in each of those calls, where the pointer kept here is one
// load once the stand-in is made.
template <class Interface, class Desktop>
class DesktopFallback {
public:
    static Interface& Get() {
        if (Interface* made = _made.load(std::memory_order_acquire)) return *made;
        return make();
    }

private:
    [[gnu::noinline]] static Interface& make() {
        static Desktop desktop;
        _made.store(&desktop, std::memory_order_release);
        return desktop;
    }

    static inline std::atomic<Interface*> _made{nullptr};
};

}  // namespace platform
