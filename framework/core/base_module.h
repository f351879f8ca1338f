#pragma once
#include <any>
#include <functional>
#include <vector>

#include "engine/task.h"
#include "framework/core/vexa_behaviour.h"

namespace vexa {

// The start-up parameters a module is given: values of any type.
using ParamList = std::vector<std::any>;

// A node of the module tree: started by its parent, driven by the frame walks, cleaned up with its
// subtree. The operations keep this order; Module<T> implements them.
class BaseModule : public VexaBehaviour {
public:
    virtual engine::Task Init(VexaBehaviour* main_module, ParamList param_list) = 0;
    virtual engine::Task Cleanup() = 0;
    virtual void Reset() = 0;
    virtual void SetEnable(bool enable) = 0;
    virtual bool IsEnabled() const = 0;
    virtual int DelayCall(std::function<void()> callback, float escape_second) = 0;
    virtual bool CancelDelayCall(int id) = 0;
    virtual void Tick(float dt) = 0;
    virtual void SecondsTick(float seconds_dt) = 0;
};

}  // namespace vexa
