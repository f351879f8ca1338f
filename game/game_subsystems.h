#pragma once
#include <span>
#include <string_view>

#include "engine/task.h"

namespace vexa {
class SubsystemContainer;
}

namespace game {

// One row of the game subsystems' fixed start order.
struct GameSubsystemRow {
    int Row;                // the place in the fixed order, counted from 1
    std::string_view Name;  // the class the row starts, for the log and the tests
    engine::Task (*Register)(vexa::SubsystemContainer& container);  // the feature's registration function
};

// The game subsystems in their fixed start order, the rows that exist so far.
std::span<const GameSubsystemRow> GameSubsystemRows();

// Registers the rows in the order given, each started before the next is made.
engine::Task RegisterGameSubsystems(vexa::SubsystemContainer* container,
                                    std::span<const GameSubsystemRow> rows);

}  // namespace game
