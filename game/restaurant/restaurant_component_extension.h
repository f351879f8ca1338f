#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {
class Component;
class Object;
}  // namespace engine

namespace game {

class IRestaurantComponent;

// Small node operations written for the kitchen stations and used by windows everywhere: the
// null-safe show and hide, the tap pulse, the node of an upgrade level, re-parenting, the reset of a
// skeletal animation and an unbiased in-place shuffle.
struct RestaurantComponentExtension {
    // One random byte; false when the source could not give one.
    using ByteSource = std::function<bool(std::uint8_t& byte)>;

    // Shows or hides the component's object; a missing component is ignored.
    static void SetActive(const engine::Component* component, bool active);
    static void SetActive(engine::Object* node, bool active);
    // Shows exactly the child `child_prefix` + `level` among those for levels 0 to 2 and answers it;
    // when there is none for `level`, the highest one there is shown and answered (null without any).
    static engine::Object* RefreshCurrentLevelTransform(engine::Object* node, int level,
                                                        std::string_view child_prefix = "Level");
    // Shows exactly the child "Level" + `level` among those for levels 0 to 2; nothing else changes.
    static void RefreshCurrentLevelActive(engine::Object* node, int level);
    // Moves the node under `parent` keeping where it is in the world; with `reset_mat` it then sits
    // at the parent's origin with scale 1 and no rotation.
    static void ChangeParent(engine::Object* node, engine::Object* parent, bool reset_mat);
    // The tap pulse: to 1.1 times the resting scale in 0.08 s and back in 0.08 s. With `check_tag`,
    // every shown node under `node` (itself included) tagged "DoScale" pulses; a hidden node is skipped
    // with everything under it. A pulse started over a running one starts from the resting scale, so
    // repeated taps never make a node grow.
    static void DoScale(engine::Object* node, bool check_tag);
    static void DoClickScale(IRestaurantComponent& component);
    static void DoDoubleClickScale(IRestaurantComponent& component);
    // The node's skeleton back to its setup pose, its tracks cleared and its starting animation
    // started from the beginning on track 0.
    static void ResetSkeletonAnimation(engine::Object* node);
    // The names of a table cell that lists them separated by commas, empty ones left out.
    static std::vector<std::string> SplitNames(const std::string& text);

    // The system's cryptographic random bytes.
    static ByteSource CryptoByteSource();
    // An unbiased in-place Fisher–Yates shuffle whose draws are bytes from `source` (rejection keeps
    // every place equally likely). The rejection bound exists up to 255 elements: a longer list is
    // refused and left as it is. Both that and a source that fails answer false and are logged; the
    // list then still holds its elements, each once.
    template <class T>
    static bool Shuffle(std::vector<T>& list, const ByteSource& source = CryptoByteSource()) {
        return shuffle_positions(list.size(), source, [&list](std::size_t a, std::size_t b) {
            using std::swap;
            swap(list[a], list[b]);
        });
    }

    static constexpr std::size_t MaxShuffleCount = 255;

private:
    static bool shuffle_positions(std::size_t count, const ByteSource& source,
                                  const std::function<void(std::size_t, std::size_t)>& swap);
};

}  // namespace game
