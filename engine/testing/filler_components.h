#pragma once
#include <utility>

#include "engine/component.h"
#include "engine/object.h"

namespace engine::testing {

// Components of many types of their own, for walks that keep an answer per type: enough of them
// that such a walk meets more types than it first has room for.
template <int N>
class Filler : public Component {};

template <int... N>
void AddFiller(Object& object, int which, std::integer_sequence<int, N...>) {
    ((which == N ? (void)object.AddComponent<Filler<N>>() : (void)0), ...);
}

}  // namespace engine::testing
