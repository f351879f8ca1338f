#pragma once
#include <functional>

namespace game {

// What a give-up warning does with its two ways out: each runs at most one of its two actions,
// once. A warning closed any other way (a tap outside it) goes back, as its continue button does, so
// the give-up it interrupted is never left waiting.
class GiveUpChoice {
public:
    void Set(std::function<void()> exit_action, std::function<void()> continue_action);
    void Exit();
    void Continue();
    void Clear() { Set(nullptr, nullptr); }

private:
    std::function<void()> _exit;
    std::function<void()> _continue;
};

}  // namespace game
