/*
 * Holds two alternative actions and runs at most one: both are emptied first, so the action may
 * call Set anew and a repeated Exit or Continue does nothing.
 */
#include "game/events/mini/give_up_choice.h"

#include <utility>

namespace game {

void GiveUpChoice::Set(std::function<void()> exit_action, std::function<void()> continue_action) {
    _exit = std::move(exit_action);
    _continue = std::move(continue_action);
}

void GiveUpChoice::Exit() {
    std::function<void()> action = std::exchange(_exit, nullptr);
    _continue = nullptr;
    if (action) action();
}

void GiveUpChoice::Continue() {
    std::function<void()> action = std::exchange(_continue, nullptr);
    _exit = nullptr;
    if (action) action();
}

}  // namespace game
