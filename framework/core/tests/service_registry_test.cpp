#include "framework/core/service_registry.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>

#include "framework/core/module.h"
#include "framework/core/service_host.h"
#include "framework/testing/headless_test.h"

namespace vexa::testing {
namespace {

// A service with a do-nothing default, as every game service is declared.
class Greeter {
public:
    virtual ~Greeter() = default;
    virtual std::string Greet() { return "nobody home"; }
};

class NamedGreeter : public Greeter {
public:
    explicit NamedGreeter(std::string name) : _name(std::move(name)) {}
    std::string Greet() override { return _name; }

private:
    std::string _name;
};

// A concrete provider without a stand-in, looked up with Find.
class Wallet {
public:
    int coins = 7;
};

// A subsystem-like module that provides Greeter while it runs.
class GreeterModule : public Module<VexaBehaviour>, public Greeter {
public:
    explicit GreeterModule(std::string name = "module") : _name(std::move(name)) {}
    std::string Greet() override { return _name; }

protected:
    engine::Task on_init(ParamList) override {
        _installation = Services().Install<Greeter>(*this);
        return {};
    }
    engine::Task on_cleanup() override {
        _installation.Remove();
        return {};
    }

private:
    std::string _name;
    ServiceRegistry::Installation _installation;
};

int lines_containing(const engine::MemoryLogSink& sink, const std::string& fragment) {
    int count = 0;
    for (const auto& line : sink.Lines())
        if (line.text.find(fragment) != std::string::npos) ++count;
    return count;
}

class ServiceRegistryTest : public HeadlessTest {};

TEST_F(ServiceRegistryTest, WithNothingInstalledTheDefaultAnswersAndOneWarningIsLogged) {
    ServiceRegistry registry;
    Greeter& first = registry.Get<Greeter>();
    EXPECT_EQ(first.Greet(), "nobody home");
    for (int i = 0; i < 5; ++i) EXPECT_EQ(&registry.Get<Greeter>(), &first) << "one default, kept";
    EXPECT_FALSE(registry.IsInstalled<Greeter>());
    EXPECT_EQ(lines_containing(log, "no Greeter is installed; its do-nothing default answers"), 1);
    for (const auto& line : log.Lines()) {
        if (line.text.find("Greeter") != std::string::npos) {
            EXPECT_EQ(line.severity, engine::LogSeverity::Warning);
        }
    }

    EXPECT_EQ(registry.Find<Wallet>(), nullptr);
    EXPECT_EQ(registry.Find<Wallet>(), nullptr);
    EXPECT_EQ(lines_containing(log, "no Wallet is installed; callers get none"), 1);

    // IsInstalled only asks; once per registry means a second registry reports again.
    ServiceRegistry other;
    EXPECT_FALSE(other.IsInstalled<Greeter>());
    EXPECT_EQ(lines_containing(log, "no Greeter is installed"), 1);
    EXPECT_EQ(other.Get<Greeter>().Greet(), "nobody home");
    EXPECT_NE(&other.Get<Greeter>(), &first);
    EXPECT_EQ(lines_containing(log, "no Greeter is installed"), 2);
}

TEST_F(ServiceRegistryTest, AnInstalledProviderAnswersUntilItsInstallationEnds) {
    ServiceRegistry registry;
    NamedGreeter ann("ann");
    Wallet wallet;
    {
        ServiceRegistry::Installation greeter = registry.Install<Greeter>(ann);
        ServiceRegistry::Installation purse = registry.Install<Wallet>(wallet);
        EXPECT_TRUE(greeter.Active());
        EXPECT_TRUE(registry.IsInstalled<Greeter>());
        EXPECT_EQ(registry.Get<Greeter>().Greet(), "ann");
        EXPECT_EQ(registry.Find<Wallet>(), &wallet);
        EXPECT_FALSE(log.Contains("no Greeter is installed")) << "nothing is missing while installed";
        greeter.Remove();
        EXPECT_FALSE(greeter.Active());
        EXPECT_EQ(registry.Get<Greeter>().Greet(), "nobody home");
        greeter.Remove();  // a second removal is nothing
        EXPECT_EQ(registry.Find<Wallet>(), &wallet);
    }
    EXPECT_EQ(registry.Find<Wallet>(), nullptr) << "a destroyed installation uninstalls";
}

TEST_F(ServiceRegistryTest, TheLatestInstallAnswersAndRemovingItUncoversTheEarlierOne) {
    struct Case {
        const char* name;
        bool remove_first;  // which of the two leaves first
        const char* after_one_leaves;
    };
    const Case cases[] = {
        {"the later leaves: the earlier answers again", false, "ann"},
        {"the earlier leaves: the later still answers", true, "bob"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ServiceRegistry registry;
        NamedGreeter ann("ann"), bob("bob");
        ServiceRegistry::Installation first = registry.Install<Greeter>(ann);
        ServiceRegistry::Installation second = registry.Install<Greeter>(bob);
        EXPECT_EQ(registry.Get<Greeter>().Greet(), "bob");
        (c.remove_first ? first : second).Remove();
        EXPECT_EQ(registry.Get<Greeter>().Greet(), c.after_one_leaves);
        EXPECT_TRUE((c.remove_first ? second : first).Active());
        (c.remove_first ? second : first).Remove();
        EXPECT_FALSE(registry.IsInstalled<Greeter>());
    }
}

TEST_F(ServiceRegistryTest, AMovedInstallationKeepsTheProviderAndOneMayOutliveTheRegistry) {
    NamedGreeter ann("ann");
    std::optional<ServiceRegistry> registry(std::in_place);
    ServiceRegistry::Installation kept;
    {
        ServiceRegistry::Installation made = registry->Install<Greeter>(ann);
        kept = std::move(made);
        EXPECT_FALSE(made.Active());
    }
    EXPECT_TRUE(kept.Active());
    EXPECT_EQ(registry->Get<Greeter>().Greet(), "ann");
    // Assigning over a live installation uninstalls what it held.
    NamedGreeter bob("bob");
    kept = registry->Install<Greeter>(bob);
    EXPECT_EQ(registry->Get<Greeter>().Greet(), "bob");
    kept = registry->Install<Greeter>(ann);
    EXPECT_EQ(registry->Get<Greeter>().Greet(), "ann");
    EXPECT_EQ(registry->Get<Greeter>().Greet(), "ann");
    registry.reset();
    EXPECT_FALSE(kept.Active());
    kept.Remove();  // the registry is gone: nothing to leave, nothing touched
}

TEST_F(ServiceRegistryTest, AModuleInstallsItsServiceWhenItStartsAndRemovesItAtItsCleanUp) {
    EXPECT_FALSE(services.IsInstalled<Greeter>());
    auto& module = StartModule<GreeterModule>();
    EXPECT_TRUE(services.IsInstalled<Greeter>()) << "installed in the fixture's registry, hosted on the root";
    EXPECT_EQ(services.Get<Greeter>().Greet(), "module");
    EXPECT_EQ(&module.Services(), &services);
    // A component anywhere below the host reaches the same registry.
    engine::Object& deep = root.CreateChild("A").CreateChild("B");
    auto& asker = deep.AddComponent<VexaBehaviour>();
    EXPECT_EQ(asker.Services().Get<Greeter>().Greet(), "module");

    engine.StartTask(module, module.Cleanup());
    EXPECT_TRUE(RunUntil([&] { return !services.IsInstalled<Greeter>(); }));
    EXPECT_EQ(asker.Services().Get<Greeter>().Greet(), "nobody home");
}

TEST_F(ServiceRegistryTest, AProviderDestroyedWithoutItsCleanUpLeavesTheRegistry) {
    StartModule<GreeterModule>(ParamList{}, "on the root");
    engine::Object& node = root.CreateChild("Later");
    auto& later = node.AddComponent<GreeterModule>("later");
    engine.StartTask(later, later.Init(nullptr, {}));
    ASSERT_TRUE(RunUntil([&] { return later.IsEnabled(); }));
    EXPECT_EQ(services.Get<Greeter>().Greet(), "later");
    engine.Destroy(node);
    RunFrames(1);
    EXPECT_EQ(services.Get<Greeter>().Greet(), "on the root") << "never a call into the destroyed one";
}

TEST(ServiceRegistryFixture, EveryFixtureHostsAFreshRegistry) {
    // Two fixtures one after the other, as two tests run: what the first installs, the second never sees.
    struct Fixture : HeadlessTest {
        void TestBody() override {}
        using HeadlessTest::root;
        using HeadlessTest::services;
        using HeadlessTest::StartModule;
    };
    {
        Fixture first;
        first.StartModule<GreeterModule>();
        EXPECT_TRUE(first.services.IsInstalled<Greeter>());
    }
    Fixture second;
    EXPECT_FALSE(second.services.IsInstalled<Greeter>());
    auto& asker = second.root.CreateChild("Asker").AddComponent<VexaBehaviour>();
    EXPECT_EQ(&asker.Services(), &second.services);
    EXPECT_EQ(asker.Services().Get<Greeter>().Greet(), "nobody home");
}

TEST_F(ServiceRegistryTest, AComponentOutsideEveryHostedTreeGetsARegistryOfItsOwn) {
    engine::Object& loose = engine.CreateObject("Loose");
    auto& a = loose.AddComponent<VexaBehaviour>();
    auto& b = loose.AddComponent<VexaBehaviour>();
    EXPECT_EQ(FindServices(loose), nullptr);
    EXPECT_NE(&a.Services(), &services);
    EXPECT_EQ(&a.Services(), &a.Services());
    EXPECT_NE(&a.Services(), &b.Services());
    EXPECT_TRUE(log.Contains("is in no tree that hosts services"));
    // Hosted once it moves under the root.
    loose.SetParent(&root);
    EXPECT_EQ(&a.Services(), &services);
}

}  // namespace
}  // namespace vexa::testing
