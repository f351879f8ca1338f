#pragma once
#include <tuple>

#include "engine/ref.h"

namespace game {

// Which of a few classes one object is of, cast again only for another object: for a caller that asks
// every frame which scene is up, while one scene stays up for thousands of frames. A living object keeps
// its class, and the kept handle tells it from a later object made where it lay.
template <class Base, class... Kinds>
class KeptCasts {
public:
    // What dynamic_cast<K*>(object) answers.
    template <class K>
    K* As(Base* object) {
        if (!object) return nullptr;
        if (object != _seen.Get()) [[unlikely]] {
            _seen = engine::Ref<Base>(object);
            _as = {dynamic_cast<Kinds*>(object)...};
        }
        return std::get<K*>(_as);
    }

private:
    engine::Ref<Base> _seen;
    std::tuple<Kinds*...> _as{};
};

}  // namespace game
