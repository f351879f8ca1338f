/*
 * Journals module lifecycle hooks and lets a test inject behaviour into init, tick and seconds
 * through callbacks looked up by ClassName(). Probes share one static Script, so its journal
 * interleaves their hooks in call order. Cleanup and reset only journal.
 */
#pragma once
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "framework/core/module.h"

namespace vexa::testing {

// A module whose hooks write to a journal and run what the test's script gives for its class.
class Probe : public Module<BaseModule> {
public:
    struct Script {
        std::vector<std::string> journal;
        std::map<std::string, std::function<engine::Task(Probe&)>> init;
        std::map<std::string, std::function<void(Probe&, float)>> tick;
        std::map<std::string, std::function<void(Probe&, float)>> seconds;
    };
    // Not owned; it must point to a live Script before any hook runs, since every hook writes to
    // its journal.
    static inline Script* script = nullptr;

    template <class ST>
    engine::Task Register(ParamList params = {}) {
        return register_submodule<ST>(std::move(params));
    }
    template <class ST>
    engine::Task RegisterSilently(ParamList params = {}) {
        return silence_register_submodule<ST>(std::move(params));
    }
    template <class ST>
    engine::Task Deregister() {
        return deregister_submodule<ST>();
    }
    BaseModule* Parent() const { return _main_module; }
    ParamList last_params;

protected:
    engine::Task on_init(ParamList params) override {
        // Stored before the callback runs, so an init script can already read it from the probe.
        last_params = params;
        note("init");
        // The callback's task is returned as the init task itself, so a script can stretch a start
        // over several frames.
        if (auto it = script->init.find(ClassName()); it != script->init.end()) return it->second(*this);
        return {};
    }
    engine::Task on_cleanup() override {
        note("cleanup");
        return {};
    }
    void on_reset() override { note("reset"); }
    void on_tick(float dt) override {
        // Noted before the callback, so whatever the callback journals comes after this line.
        note("tick");
        if (auto it = script->tick.find(ClassName()); it != script->tick.end()) it->second(*this, dt);
    }
    void on_seconds_tick(float dt) override {
        note("seconds");
        if (auto it = script->seconds.find(ClassName()); it != script->seconds.end()) it->second(*this, dt);
    }

private:
    void note(const char* what) { script->journal.push_back(ClassName() + "." + what); }
};

// Each N makes a distinct class: P<1> and P<2> can stand for two different modules.
template <int N>
class P : public Probe {};

// A subclass of P<1>, to show that lookups go by exact class.
class P1Child : public P<1> {};

}  // namespace vexa::testing
