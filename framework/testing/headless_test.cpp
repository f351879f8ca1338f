#include "framework/testing/headless_test.h"

#include "engine/time.h"
#include "framework/core/service_host.h"

namespace vexa::testing {

namespace {
// Drives the modules a test handed over, the way the entry behaviour drives the framework root.
class ModuleDriver : public engine::Behaviour {
public:
    std::vector<engine::Ref<ModuleCore>> modules;
    void Update() override {
        for (auto& module : modules)
            if (ModuleCore* m = module.Get()) m->TickDrive(engine::Time::DeltaTime());
    }
};

// Hosts the fixture's registry on the root, in the place the entry behaviour takes in the program.
class FixtureServiceHost : public engine::Component, public ServiceHost {
public:
    explicit FixtureServiceHost(ServiceRegistry& services) : _services(services) {}
    ServiceRegistry& HostedServices() override { return _services; }

private:
    ServiceRegistry& _services;
};
}  // namespace

HeadlessTest::Globals::Globals() : level(Logger::Level()) {
    engine::SetLogSink(&sink);
    platform::SetCurrentClock(&clock);
    Logger::SetLevel(Logger::LogLevel::Log);
    Logger::RouteEngineMessages();
}

HeadlessTest::Globals::~Globals() {
    Logger::SetLevel(level);
    engine::SetMessageReporter(nullptr);
    platform::SetCurrentClock(nullptr);
    engine::SetLogSink(nullptr);
}

HeadlessTest::HeadlessTest() : root(engine.CreateObject("Root")) {
    root.AddComponent<FixtureServiceHost>(services);
}

void HeadlessTest::RunFrames(int n, float dt) {
    for (int i = 0; i < n; ++i) engine.RunFrame(dt);
}

bool HeadlessTest::RunUntil(const std::function<bool()>& done, int max_frames, float dt) {
    for (int i = 0; i < max_frames; ++i) {
        if (done()) return true;
        engine.RunFrame(dt);
    }
    return done();
}

void HeadlessTest::drive(ModuleCore& module) {
    auto* driver = root.GetComponent<ModuleDriver>();
    if (!driver) driver = &root.AddComponent<ModuleDriver>();
    driver->modules.emplace_back(module);
}

}  // namespace vexa::testing
