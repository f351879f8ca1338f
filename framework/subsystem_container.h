#pragma once
#include "framework/core/module.h"
#include "framework/framework.h"

namespace vexa {

// Holds the game's subsystems as its children: starts them one after another in registration order,
// ticks them in that order, and finds them by exact class.
class SubsystemContainer : public Module<Framework> {
public:
    vexa::Framework* Framework() const { return _main_module; }

    // Registers T and finishes when its start has finished.
    template <class T>
    engine::Task RegisterSubsystem(ParamList param_list = {}) {
        return register_submodule<T>(std::move(param_list));
    }
    template <class T>
    engine::Task DeregisterSubsystem() {
        return deregister_submodule<T>();
    }
    // The subsystem registered under exactly class T, or null.
    template <class T>
    T* Subsystem() const {
        return submodule<T>();
    }
    template <class T>
    bool TryGetSubsystem(T*& subsystem) const {
        subsystem = Subsystem<T>();
        return subsystem != nullptr;
    }
};

// The base of every game subsystem; through its container it reaches the framework root.
class Subsystem : public Module<SubsystemContainer> {
public:
    SubsystemContainer* Container() const { return _main_module; }
    vexa::Framework* Framework() const { return _main_module ? _main_module->Framework() : nullptr; }
};

}  // namespace vexa
