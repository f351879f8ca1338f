#pragma once
#include <cstdint>

namespace game {

// A station's field that answers kept elsewhere hang on: every write of it, from anywhere and even of
// the value it holds, moves the shared count `Writes` on, so that a keeper tells with one comparison
// whether any such field was written since it worked its answers out. Read, it is its value.
template <class T, std::uint64_t& Writes>
class CountedField {
public:
    CountedField() = default;
    CountedField(T value) : _value(value) {}
    CountedField(const CountedField&) = default;
    CountedField& operator=(const CountedField& other) { return *this = other._value; }
    CountedField& operator=(T value) {
        _value = value;
        ++Writes;
        return *this;
    }
    operator T() const { return _value; }

private:
    T _value{};
};

// What a cooker does with its food, fixed at its set-up from its first formula and its neighbours.
enum class CookComponentType : std::int32_t {
    None = 0,
    // A raw food in; the finished food goes onto a tray by a tap.
    ProcessRawMachine_TrayArea = 1,
    // Raw foods in (a combined cooker); the finished food goes to the guest by a tap.
    ProcessRawMachine_SelfArea = 2,
    // A raw food in; the output belongs to a food source.
    ProcessRawMachine_FoodArea = 3,
    // Nothing in; the food goes into the food sources that lack it, by itself.
    NoInputMachine_FoodArea = 4,
    // Nothing in; the food goes onto trays, by itself.
    NoInputMachine_TrayArea = 5,
    // Nothing in; the food goes to the guest by a tap.
    NoInputMachine_SelfArea = 6,
};

// What a food source offers, from its food's type letters.
enum class FoodComponentType : std::int32_t {
    None = 0,
    // A ready food a tap serves to the guest who ordered it (one unit at a time).
    OrderFood = 1,
    // An ingredient a tap adds to a tray (never runs out).
    ChildFood = 2,
    // A raw food a tap loads into a cooker (never runs out).
    RawFood = 3,
    // A food a cooker made, moved onto a tray by a tap (one unit at a time).
    ProductionFood = 4,
};

// What a full tray does on a tap.
enum class TrayComponentType : std::int32_t {
    None = 0,
    // Serves its dish.
    Normal_ToOrder = 1,
    // Serves its dish; no-input cookers may deliver onto it.
    ProcessByCook_ToOrder = 2,
    // Loads its dish into a cooker as a raw food.
    CombinedRawFood_ToMachine = 3,
};

// The figure that serves the cookers of one animation node (the cook-area row's AnimType).
enum class CookAnimationType : std::int32_t {
    None = 0,
    Bottle = 1,
    Spoon = 2,
    Static = 3,
    BottleAndCup = 4,
    Sandwich = 5,
};

}  // namespace game
